// The road coprocessor's arithmetic: limit packing, the road projection and the road
// windows. Every road line of every race frame goes through here, so the loops are
// kept to additions and the branches to clamps.
#include "game/coproc.h"

#include <algorithm>

#include "host/state_section.h"
#include "game/platform.h"

// The two rounding words the chip kept between commands.
ZV_SAVED_BSS uint16_t g_coproc_round[2];

// An unsigned scale times a signed value, back to the value's scale (>> 15).
static inline int32_t scaled(uint16_t z, int32_t v) { return int32_t((int64_t(z) * v) >> 15); }

// Sign-extends the four-bit field of a packed limit word that starts at bit `shift`.
static inline int32_t nibble(uint16_t w, int shift) { return int32_t(int16_t(uint16_t(w << (12 - shift)))) >> 12; }

// The low word goes in unsigned, so its top bit cannot spill into the high half: lo -1 with hi 1
// gives 0x0001FFFF.
static inline int32_t join32(int16_t lo, int16_t hi) {
  return int32_t(uint32_t(uint16_t(lo)) | uint32_t(uint16_t(hi)) << 16);
}

// Both words are read as signed, so 0xFFFF times 2 gives -2.
int32_t coproc_multiply(uint16_t a, uint16_t b) { return int32_t(int16_t(a)) * int16_t(b); }

// Packs four limits into signed four-bit fields, the first in the top bits, which is the form
// coproc_edges unpacks.
uint16_t coproc_row(const int16_t limits[4]) {
  // v x 1364 >> 16 is v / 48.05: the road is measured in 48-unit steps here.
  uint16_t packed = 0;
  for (int i = 0; i < 4; i++) {
    // The shift rounds down, so 48 gives 0, 49 gives 1 and -1 gives -1. Limits from -384 to 384
    // fit the field's -8..7; beyond that the mask wraps them.
    int32_t q = (int32_t(limits[i]) * 1364) >> 16;
    packed = uint16_t(packed | (uint32_t(q) & 15) << (12 - 4 * i));
  }
  return packed;
}

// Moves each limit from w0 toward w1, with t = 0x8000 as the whole way. Fields 1 and 3 at t =
// 0x4000 become 48 and 144, and give 96.
void coproc_edges(uint16_t t, uint16_t w0, uint16_t w1, int16_t out[4]) {
  for (int i = 0; i < 4; i++) {
    int shift = 12 - 4 * i;
    int32_t e = nibble(w0, shift) * 48;
    int32_t f = nibble(w1, shift) * 48;
    out[i] = int16_t(e + (((f - e) * int32_t(t)) >> 15));
  }
  // The last two results stay behind as rounding words, and the next coproc_road_start or
  // coproc_road2_start picks them up, so the order of these calls changes the first lines drawn.
  g_coproc_round[0] = uint16_t(out[2]);
  g_coproc_round[1] = uint16_t(out[3]);
}

// Loads what both roads share. The second road's block has only 11 words, so the rest of p is
// zeroed rather than read past its end.
static void road_fill(CoprocRoad* s, const int16_t* block, int words) {
  for (int i = 0; i < 15; i++) s->p[i] = i < words ? block[i] : 0;
  s->p2b = block[2];
  s->top = block[2];
  s->prev_line = block[1];
  // This is the sum coproc_road_lines forms as cx, taken at scale 0x8000 with block[1] as the
  // line, so the first row interpolates from a matching start.
  s->prev_x = int32_t(block[4]) + block[2] - block[5] - block[1];
  s->prev_shift = int32_t(block[7]) + block[8];
  s->line_ptr = uint16_t(block[9]);
  s->count = 0;
}

void coproc_road_begin(CoprocRoad* s, const int16_t block[15], uint16_t a, uint16_t b) {
  road_fill(s, block, 15);
  s->x = join32(block[6], block[7]);
  s->dx = join32(block[13], block[14]);
  s->y = int32_t(uint32_t(uint16_t(block[1])) << 16);
  s->dy = join32(block[11], block[12]);
  // The line interpolation has 14 fraction bits, so a 16-bit rounding word is quartered: 0x8000
  // becomes 0x2000, one half.
  s->round_a = uint16_t(a >> 2);
  s->round_b = uint16_t(b >> 2);
  s->first = 0;
}

void coproc_road_start(CoprocRoad* s, const int16_t block[15]) {
  coproc_road_begin(s, block, g_coproc_round[0], g_coproc_round[1]);
  // With first set, the first lines emitted also reset the shared rounding words;
  // coproc_road_begin alone leaves them untouched.
  s->first = 1;
}

// Fills the screen lines between the previous row and this one by interpolating both scrolls.
// Lines run from top toward smaller line numbers, stopping at sy or at the limit p[3].
int coproc_road_lines(CoprocRoad* s, uint16_t z, int16_t sx, int16_t sy, int16_t width, CoprocLine* lines,
                      int cap) {
  const int16_t* p = s->p;
  int32_t top = s->top;
  // With top 100, p[3] 20 and sy 90 this gives 10 lines; a row at sy 110 lies behind nearer road
  // and gives none.
  int32_t lines_new = std::max(top - std::max(int32_t(p[3]), int32_t(sy)), int32_t(0));
  int32_t cx = int32_t(p[4]) + scaled(z, p[10]) + p[2] - p[5] - p[10] - sy;
  int32_t shift = int32_t(sx) + p[8];

  if (lines_new > 0) {
    int32_t m = s->prev_line;
    int32_t span = m - sy;
    // The span is at least one line whenever lines are emitted, because top never
    // lies below the previous row's line; a start block that breaks that is not
    // divided by zero but drawn flat.
    int32_t k = span != 0 ? 0x4000 / span : 0;
    // Adding sy and m takes the line number out of the slope; vbase and i put it back one per
    // line, so the scroll arrives at cx when the span is used up. Unsigned arithmetic lets
    // overflow wrap.
    uint32_t du = uint32_t(k) * uint32_t(cx + sy - s->prev_x - m);
    uint32_t ds = uint32_t(k) * uint32_t(shift - s->prev_shift);
    // Lines of this span that nearer road already covers: with m 110 and top 100, interpolation
    // starts 10 lines in.
    int32_t v = m - std::min(m, top);
    uint32_t u = du * uint32_t(v) + s->round_a;
    uint32_t w = ds * uint32_t(v) + s->round_b;
    uint32_t vbase = uint32_t(v) + uint32_t(s->prev_x) + uint32_t(int32_t(width));
    uint32_t hbase = uint32_t(s->prev_shift);
    uint16_t ptr = s->line_ptr;
    // The cap limits only what is written. The line pointer and the returned count still advance
    // by the full number, so a caller must not read more than cap lines.
    int n = int(std::min(lines_new, int32_t(std::max(cap, 0))));
    for (int i = 0; i < n; i++) {
      lines[i].ptr = ptr;
      lines[i].vscroll = int16_t(vbase + uint32_t(i) + uint32_t(int32_t(u) >> 14));
      int32_t h = int32_t(hbase + uint32_t(int32_t(w) >> 14));
      lines[i].hscroll = int16_t(std::clamp(h, int32_t(-128), int32_t(896)));
      ptr = uint16_t(ptr - 4);
      u += du;
      w += ds;
    }
    s->line_ptr = uint16_t(s->line_ptr - 4 * uint32_t(lines_new));
    // The starting addends serve only the first lines emitted; later rows round by one half.
    s->round_a = 0x2000;
    s->round_b = 0x2000;
    if (s->first) {
      g_coproc_round[0] = 0x8000;
      g_coproc_round[1] = 0x8000;
      s->first = 0;
    }
  }
  // A row hidden behind nearer road still moves the interpolation's far end.
  s->prev_x = cx;
  s->prev_shift = shift;
  s->prev_line = sy;
  // top never rises again, which is what hides farther rows that dip below a crest.
  s->top = int16_t(std::min(top, int32_t(sy)));
  s->count++;
  return int(lines_new);
}

// Projects the position reached so far, then adds this row's curve and height change, so they
// first show in the next row.
int coproc_road_row(CoprocRoad* s, uint16_t z, const int16_t* first, const CoprocRoadRow& row, int16_t out[4],
                    CoprocLine* lines, int cap) {
  uint32_t X = uint32_t(s->x);
  uint32_t Y = uint32_t(s->y);
  // coproc_road_lines raises count, so the camera's part is added once, and it stays in the
  // position carried to later rows.
  if (s->count == 0 && first) {
    // The camera's part of the first row, which lies a fraction of a row ahead.
    X += uint32_t(join32(first[1], first[2]));
    Y += uint32_t(int32_t(first[0]) * 256);
  }
  int16_t xh = int16_t(X >> 16);
  int16_t yh = int16_t(Y >> 16);
  int16_t sx = int16_t(scaled(z, xh));
  int16_t sy = int16_t(scaled(z, yh));
  out[0] = xh;
  out[1] = sx;
  out[2] = yh;
  out[3] = sy;
  int n = coproc_road_lines(s, z, sx, sy, row.width, lines, cap);
  // Curve and height change carry 8 fraction bits against 16 here: a curve of 128 adds half a unit
  // per row.
  uint32_t dx = uint32_t(s->dx) + uint32_t(int32_t(row.curve) * 256);
  uint32_t dy = uint32_t(s->dy) + uint32_t(int32_t(row.height_change) * 256);
  s->dx = int32_t(dx);
  s->dy = int32_t(dy);
  s->x = int32_t(dx + X);
  s->y = int32_t(dy + Y);
  return n;
}

void coproc_road_edge(CoprocRoad* s, const CoprocRoadEdge& e) {
  uint32_t dx = uint32_t(s->dx);
  // The jump enters the whole part, and the fraction of dx is taken back out. With dx 2.5, offset
  // 3 and shift_change 4, x gains 6.5 and dx becomes 5.0.
  s->x = int32_t(uint32_t(s->x) + (uint32_t(int32_t(e.offset) + e.shift_change) << 16) - (dx & 0xFFFF));
  s->dx = int32_t(uint32_t(int32_t(e.offset) + (s->dx >> 16)) << 16);
  // Moving the previous row's shift as well makes the road break at this row instead of slanting
  // across the lines up to the next one.
  s->prev_shift = int32_t(uint32_t(s->prev_shift) + uint32_t(scaled(e.z, e.shift_change)));
}

void coproc_road2_start(CoprocRoad* s, const int16_t block[11]) {
  road_fill(s, block, 11);
  s->x = join32(block[6], block[7]);
  // The second road accumulates nothing: coproc_road2_row gets each row's place from the row
  // itself.
  s->dx = 0;
  s->y = int32_t(uint32_t(uint16_t(block[1])) << 16);
  s->dy = 0;
  s->first = 1;
  s->round_a = uint16_t(g_coproc_round[0] >> 2);
  s->round_b = uint16_t(g_coproc_round[1] >> 2);
}

int coproc_road2_row(CoprocRoad* s, const CoprocRoad2Row& row, int16_t out[2], CoprocLine* lines, int cap) {
  int16_t sy = int16_t(row.y0 + scaled(row.z, row.y1));
  int16_t sx = int16_t(row.x0 + scaled(row.z, row.x1));
  out[0] = sx;
  out[1] = sy;
  return coproc_road_lines(s, row.z, sx, sy, row.width, lines, cap);
}

// ---------------------------------------------------------------------------------------
// Road windows

static inline int32_t clamp_byte(int32_t v) { return std::clamp(v, int32_t(0), int32_t(255)); }

// Sets up both windows and returns the starting edge pair of window 1 only, left in the high byte.
uint16_t coproc_window_begin(CoprocWindow* win, const int16_t block[k_win_block_words]) {
  if (block[k_win_road1] != block[k_win_road2])
    platform_unported("$81:8674: the window command with $0242 and $1EF2 unequal (never run; unmeasured)");
  int32_t c = block[k_win_shift];
  win->shift = int16_t(c);
  win->centre = int16_t(127 - c);
  static const int k_words[2][6] = {
      {k_win_line1, k_win_ptr1, k_win_floor1, k_win_base1, k_win_left1, k_win_right1},
      {k_win_line2, k_win_ptr2, k_win_floor2, k_win_base2, k_win_left2, k_win_right2},
  };
  for (int i = 0; i < 2; i++) {
    CoprocWindowEdge& e = win->edge[i];
    e.line = block[k_words[i][0]];
    e.ptr = uint16_t(block[k_words[i][1]]);
    e.floor = block[k_words[i][2]];
    e.base = block[k_words[i][3]];
    // 0x7FFF is just under one, so with c = 0 limits of -100 and 100 become -100 and 99, giving
    // edges 27 and 228. They are stored unclamped so that later slopes stay true off screen.
    e.left = int16_t(scaled(0x7FFF, block[k_words[i][4]]) - c + 127);
    e.right = int16_t(scaled(0x7FFF, block[k_words[i][5]]) - c + 129);
  }
  return uint16_t(clamp_byte(win->edge[0].left) << 8 | clamp_byte(win->edge[0].right));
}

void coproc_window_row(CoprocWindow* win, const int16_t row[k_wrow_words], CoprocWindowLine* buffers[2],
                       int counts[2], int cap) {
  if (row[k_wrow_line1] != row[k_wrow_line2])
    platform_unported("$81:879A: the window command with the two roads' lines unequal (never run; unmeasured)");
  uint16_t z = uint16_t(row[k_wrow_z]);
  for (int i = 0; i < 2; i++) {
    CoprocWindowEdge& e = win->edge[i];
    int32_t g = row[k_wrow_line1 + i];
    int32_t line = e.line;
    int32_t n = line - std::max(int32_t(e.floor), g);
    int32_t o = e.base + scaled(z, row[k_wrow_left]) - row[k_wrow_shift] + 2;
    int32_t f = e.base + scaled(z, row[k_wrow_right]) - row[k_wrow_shift];
    // A hidden row leaves the edge state alone, so the next visible row interpolates from the last
    // one drawn; coproc_road_lines instead moves on to the hidden row.
    if (n <= 0) {
      counts[i] = 0;
      continue;
    }
    int32_t k = 0x4000 / (line - g);  // line - g >= n > 0
    // Doubling k gives the 15 fraction bits that the loop shifts away.
    uint32_t dl = uint32_t(k) * 2 * uint32_t(o - e.left);
    uint32_t dr = uint32_t(k) * 2 * uint32_t(f - e.right);
    uint32_t ul = 0, ur = 0;
    uint16_t ptr = e.ptr;
    int m = int(std::min(n, int32_t(std::max(cap, 0))));
    CoprocWindowLine* out = buffers[i];
    for (int j = 0; j < m; j++) {
      // Past the right edge of the screen the left edge's byte is $FF: nothing shows.
      int32_t left = clamp_byte(e.left + (int32_t(ul) >> 15));
      int32_t right = clamp_byte(e.right + (int32_t(ur) >> 15));
      out[j].ptr = ptr;
      out[j].pair = uint16_t(left << 8 | right);
      ptr = uint16_t(ptr - 4);
      ul += dl;
      ur += dr;
    }
    // As with the road lines, the state moves by all n lines even when cap cut the writing short.
    e.ptr = uint16_t(e.ptr - 4 * uint32_t(n));
    e.line = int16_t(g);
    e.left = int16_t(o);
    e.right = int16_t(f);
    counts[i] = int(n);
  }
}

uint16_t coproc_window_end(CoprocWindow*) { return 0; }

// Blends each five-bit channel from a at t = 0 to c at t = 0x8000. Going from 31 to 0 at 0x4000
// gives 15. Bit 15 of the result is clear.
uint16_t coproc_colour_blend(uint16_t a, uint16_t t, uint16_t c) {
  uint16_t out = 0;
  for (int shift = 0; shift <= 10; shift += 5) {
    int32_t ac = (a >> shift) & 31;
    int32_t cc = (c >> shift) & 31;
    int32_t v = ac - ((int32_t(t) * (ac - cc) + 0x7FFF) >> 15);
    out = uint16_t(out | (v & 31) << shift);
  }
  return out;
}

void coproc_round_get(uint16_t* out_a, uint16_t* out_b) {
  *out_a = g_coproc_round[0];
  *out_b = g_coproc_round[1];
}

// Counterpart of coproc_round_get: putting the saved words back makes the next start round its
// first lines the same way.
void coproc_round_set(uint16_t a, uint16_t b) {
  g_coproc_round[0] = a;
  g_coproc_round[1] = b;
}
