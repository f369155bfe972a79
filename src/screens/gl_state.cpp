/*
 * Wraps foreign GL drawing between gl_save and gl_restore, and builds shader stages with readable
 * errors. gl_save copies the current context's state into a plain struct and gl_restore writes it
 * back, so both must run on the same context, with the drawing between them. gl_compile passes a
 * failed stage through gl_shader_log before deleting it. No state is kept here between calls.
 */
#include "screens/gl_state.h"

namespace {

void enable(GLenum cap, GLboolean on) {
  if (on) glEnable(cap);
  else glDisable(cap);
}

}  // namespace

GlSaved gl_save(int units) {
  GlSaved g{};
  glGetIntegerv(GL_CURRENT_PROGRAM, &g.program);
  glGetIntegerv(GL_VIEWPORT, g.viewport);
  glGetIntegerv(GL_SCISSOR_BOX, g.scissor_box);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &g.active_texture);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &g.array_buffer);
  glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &g.uniform_buffer);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &g.vao);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &g.unpack_buffer);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &g.unpack_alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &g.unpack_row_length);
  glGetIntegerv(GL_BLEND_SRC_RGB, &g.blend_src_rgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &g.blend_dst_rgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &g.blend_src_alpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &g.blend_dst_alpha);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &g.blend_eq_rgb);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &g.blend_eq_alpha);
  // The bound of 5 is the size of `textures`; a larger `units` is cut to it. Texture bindings
  // belong to the active unit, so each has to be selected before it is read.
  for (int u = 0; u < units && u < 5; u++) {
    glActiveTexture(GLenum(GL_TEXTURE0 + u));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &g.textures[u]);
  }
  // The loop moved the active unit; this makes saving leave the context as it was.
  if (units > 0) glActiveTexture(GLenum(g.active_texture));
  g.blend = glIsEnabled(GL_BLEND);
  g.scissor = glIsEnabled(GL_SCISSOR_TEST);
  g.cull = glIsEnabled(GL_CULL_FACE);
  g.depth = glIsEnabled(GL_DEPTH_TEST);
  return g;
}

// Pass the same `units` as to gl_save: entries it did not fill are zero, and restoring them would
// unbind those units' textures.
void gl_restore(const GlSaved& g, int units) {
  glUseProgram(GLuint(g.program));
  glViewport(g.viewport[0], g.viewport[1], g.viewport[2], g.viewport[3]);
  glScissor(g.scissor_box[0], g.scissor_box[1], g.scissor_box[2], g.scissor_box[3]);
  glBindVertexArray(GLuint(g.vao));
  glBindBuffer(GL_ARRAY_BUFFER, GLuint(g.array_buffer));
  glBindBuffer(GL_UNIFORM_BUFFER, GLuint(g.uniform_buffer));
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(g.unpack_buffer));
  glPixelStorei(GL_UNPACK_ALIGNMENT, g.unpack_alignment);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, g.unpack_row_length);
  for (int u = 0; u < units && u < 5; u++) {
    glActiveTexture(GLenum(GL_TEXTURE0 + u));
    glBindTexture(GL_TEXTURE_2D, GLuint(g.textures[u]));
  }
  // Has to follow the loop, which leaves the last unit it touched active.
  glActiveTexture(GLenum(g.active_texture));
  glBlendFuncSeparate(GLenum(g.blend_src_rgb), GLenum(g.blend_dst_rgb), GLenum(g.blend_src_alpha),
                      GLenum(g.blend_dst_alpha));
  glBlendEquationSeparate(GLenum(g.blend_eq_rgb), GLenum(g.blend_eq_alpha));
  enable(GL_BLEND, g.blend);
  enable(GL_SCISSOR_TEST, g.scissor);
  enable(GL_CULL_FACE, g.cull);
  enable(GL_DEPTH_TEST, g.depth);
}

std::string gl_shader_log(GLuint object, bool program) {
  // Holds at most 511 characters, longer logs being cut; the empty start covers a call that writes
  // nothing.
  char text[512] = "";
  if (program) glGetProgramInfoLog(object, sizeof text, nullptr, text);
  else glGetShaderInfoLog(object, sizeof text, nullptr, text);
  std::string s = text;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  // Trailing breaks are already gone, so only inner ones become spaces: "a\nb\n" gives "a b".
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s.empty() ? "no log" : s;
}

// The null lengths mean every part must be null-terminated. The caller owns the returned shader
// and deletes it; `error` is written only on failure and must then point to a string.
GLuint gl_compile(GLenum kind, const char* const* parts, int count, std::string* error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, count, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    *error = gl_shader_log(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
