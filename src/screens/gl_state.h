// What the GPU presenter and the GPU road share on SDL's OpenGL renderer: compiling
// their GLSL stages, and the GL state SDL's renderer caches, taken before one of our
// programs draws and put back after, so SDL's next drawing finds what it left.
#pragma once
#include <epoxy/gl.h>

#include <string>

struct GlSaved {
  GLint program, viewport[4], scissor_box[4], active_texture, array_buffer, uniform_buffer, vao;
  GLint unpack_buffer, unpack_alignment, unpack_row_length;
  GLint textures[5];   // the 2D texture bound on units 0-4
  GLint blend_src_rgb, blend_dst_rgb, blend_src_alpha, blend_dst_alpha, blend_eq_rgb, blend_eq_alpha;
  GLboolean blend, scissor, cull, depth;
};
// `units`: how many texture units (from unit 0) to take and put back the bindings of;
// unit 0's binding is SDL's to keep through SDL_GL_BindTexture, so callers that bind the
// picture there leave it out by starting their own units at 1.
GlSaved gl_save(int units = 0);
void gl_restore(const GlSaved& saved, int units = 0);

// One shader stage from its source parts; 0 with the driver's log in `error`.
GLuint gl_compile(GLenum kind, const char* const* parts, int count, std::string* error);
// The shader's or program's log on one line ("no log" when empty).
std::string gl_shader_log(GLuint object, bool program);
