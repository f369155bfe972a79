// The task switch itself, x86-64 System V. A task that leaves pushes the registers a
// called function must preserve (rbx, rbp, r12-r15, the MXCSR control bits and the x87
// control word) on its own stack, then records its frame pointer, resume address and
// stack pointer (twice) in its context record. Everything else lives on its stack, so
// a stack plus its record is the whole task.
//
// Context record words: 0 frame pointer, 8 resume address, 16 stack pointer,
// 40 stack pointer again (where the live part of the stack begins).

        .text

// Pushes the preserved state and fills the record at rdi. Leaves rsp at the pushed
// block and clobbers rax only.
.macro SAVE_TASK
        pushq   %rbp
        .cfi_adjust_cfa_offset 8
        pushq   %rbx
        .cfi_adjust_cfa_offset 8
        pushq   %r12
        .cfi_adjust_cfa_offset 8
        pushq   %r13
        .cfi_adjust_cfa_offset 8
        pushq   %r14
        .cfi_adjust_cfa_offset 8
        pushq   %r15
        .cfi_adjust_cfa_offset 8
        subq    $16, %rsp
        .cfi_adjust_cfa_offset 16
        // The control words take 6 of these 16 bytes; clear the rest so two runs that
        // did the same work leave byte-identical stacks.
        movq    $0, (%rsp)
        movq    $0, 8(%rsp)
        stmxcsr 8(%rsp)
        fnstcw  (%rsp)
        movq    %rbp, 0(%rdi)
        leaq    coro_resume(%rip), %rax
        movq    %rax, 8(%rdi)
        movq    %rsp, 16(%rdi)
        movq    %rsp, 40(%rdi)
.endm

// void coro_switch_raw(CoroContext* save, const CoroContext* to)
        .globl  coro_switch_raw
        .type   coro_switch_raw, @function
coro_switch_raw:
        .cfi_startproc
        SAVE_TASK
        movq    0(%rsi), %rbp
        movq    16(%rsi), %rsp
        jmpq    *8(%rsi)
        .cfi_endproc
        .size   coro_switch_raw, .-coro_switch_raw

// Where every saved task comes back: restore what SAVE_TASK pushed and return from
// the switch (or start) call that saved it.
        .type   coro_resume, @function
coro_resume:
        .cfi_startproc
        .cfi_adjust_cfa_offset 64
        fldcw   (%rsp)
        ldmxcsr 8(%rsp)
        addq    $16, %rsp
        .cfi_adjust_cfa_offset -16
        popq    %r15
        .cfi_adjust_cfa_offset -8
        popq    %r14
        .cfi_adjust_cfa_offset -8
        popq    %r13
        .cfi_adjust_cfa_offset -8
        popq    %r12
        .cfi_adjust_cfa_offset -8
        popq    %rbx
        .cfi_adjust_cfa_offset -8
        popq    %rbp
        .cfi_adjust_cfa_offset -8
        ret
        .cfi_endproc
        .size   coro_resume, .-coro_resume

// [[noreturn]] void coro_jump_raw(const CoroContext* to)
        .globl  coro_jump_raw
        .type   coro_jump_raw, @function
coro_jump_raw:
        movq    0(%rdi), %rbp
        movq    16(%rdi), %rsp
        jmpq    *8(%rdi)
        .size   coro_jump_raw, .-coro_jump_raw

// void coro_start_raw(CoroContext* save, void* top, void (*fn)(void*), void* arg)
// top is the stack's end; the task begins at (top rounded down to 16) - 32 and runs
// fn(arg) there with every preserved register zero.
        .globl  coro_start_raw
        .type   coro_start_raw, @function
coro_start_raw:
        .cfi_startproc
        SAVE_TASK
        andq    $-16, %rsi
        leaq    -32(%rsi), %rsp
        jmp     coro_task_root
        .cfi_endproc
        .size   coro_start_raw, .-coro_start_raw

// The bottom frame of every task: nothing above it to unwind into.
        .type   coro_task_root, @function
coro_task_root:
        .cfi_startproc
        .cfi_undefined rip
        xorl    %ebx, %ebx
        xorl    %ebp, %ebp
        xorl    %r12d, %r12d
        xorl    %r13d, %r13d
        xorl    %r14d, %r14d
        xorl    %r15d, %r15d
        movq    %rcx, %rdi
        callq   *%rdx
        // Task entries never return: a task ends by jumping away.
        ud2
        .cfi_endproc
        .size   coro_task_root, .-coro_task_root

        .section .note.GNU-stack,"",@progbits
