// The GPU road: the one-view race's road rebuilt at k times the size by a fragment
// shader on the GPU renderer, from the race renderer's per-line facts and its road
// pictures, keeping the plain picture wherever the race drew something other than road.
// Every fetch is an integer texel fetch and every step integer arithmetic, the CPU's HD
// picture's own, so the two agree pixel for pixel.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screens/gl_state.h"
#include "screens/gpu_road.h"
#include "screens/presenter.h"

namespace {

// The plain picture is 256 by 224. These numbers and the texel positions below are written out
// again as literals in the shader, so a change here needs the same change there.
constexpr int k_width = 256;
constexpr int k_lines = 224;
constexpr int k_row_texels = 16;
constexpr int k_colour_texels = 32;
constexpr int k_backdrop_texel = 16;
constexpr int k_brightness_texel = 17;
constexpr int k_probe_k = 3;

// The state of the one GPU road. build fills in the GL names, ensure_target the target, and
// gpu_road_draw the generation of the pictures last uploaded. tried with renderer remembers that
// the setup has run for that renderer, whether it worked or not; enabled is the caller's switch
// and outlives a shutdown.
struct GpuRoad {
  bool tried, ready, enabled = true;
  SDL_Renderer* renderer;
  GLuint program, vao, ubo;
  GLuint rows, mask, pictures, colours;   // texture units 1-4; the plain picture is on unit 0
  GLint uniform_plain;
  SDL_Texture* target;
  int target_k;
  bool pictures_loaded;
  uint32_t generation;
};
GpuRoad s_road;

// No vertex buffer is read: vertex numbers 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1),
// which as a strip of two triangles cover the whole viewport.
const char k_vertex_source[] = R"(#version 330
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The row record of a line (16 texels): texel 0 bit 0 a road line, bit 1 a layer with
// 16x16 tiles, bits 2 and 3 which layer; texels 1, 2 each layer's column and row + 512;
// texels 3, 4 each layer's column step and row step, both + 512; texels 5-8 palette 2's
// colours 1-4, texels 9-12 palette 3's. The colours texture holds palette 7 (0-15), the
// backdrop (16) and the brightness factor (17).
const char k_fragment_source[] = R"(#version 330
layout(std140) uniform Road {
  int k;
  int width;
  int height;
  int unused;
};
uniform usampler2D rows;
uniform usampler2D mask;
uniform usampler2D pictures;
uniform usampler2D colours;
uniform sampler2D plain;
out vec4 colour;

uint cell(int l, int r, int e, int X, uint head) {
  uint pos = texelFetch(rows, ivec2(1 + l, r), 0).r;
  uint step = texelFetch(rows, ivec2(3 + l, r), 0).r;
  bool large = (head & (4u << uint(l))) != 0u;
  int column = int(pos & 65535u), row = int(pos >> 16u) - 512;
  int dc = int(step & 65535u) - 512, dr = int(step >> 16u) - 512;
  int period = large ? 1024 : 512;
  int col = ((column * k + e * dc + period * k * 4 + X) / k) & (large ? 1023 : 511);
  int rw = ((row * k + e * dr) / k) & (large ? 511 : 255);
  uvec2 bytes = texelFetch(pictures, ivec2(col, large ? rw : 512 + rw), 0).rg;
  return l == 0 ? bytes.r : bytes.g;
}

void main() {
  int X = int(gl_FragCoord.x), R = int(gl_FragCoord.y);
  int r = R / k, e = R - r * k, x = X / k;
  uint head = texelFetch(rows, ivec2(0, r), 0).r;
  if ((head & 1u) == 0u || texelFetch(mask, ivec2(x, r), 0).r != 0u) {
    colour = texelFetch(plain, ivec2(x, r), 0);
    return;
  }
  uint b0 = cell(0, r, e, X, head), b1 = cell(1, r, e, X, head);
  uint c0 = b0 & 15u, c1 = b1 & 15u;
  bool p0 = (b0 & 128u) != 0u, p1 = (b1 & 128u) != 0u;
  uint argb;
  uint front = 2u;
  if (c0 != 0u && (p0 || !p1 || c1 == 0u)) front = 0u;
  else if (c1 != 0u) front = 1u;
  if (front == 2u) {
    argb = texelFetch(colours, ivec2(16, 0), 0).r;
  } else {
    uint b = front == 0u ? b0 : b1;
    uint palette = (b >> 4u) & 7u, c = b & 15u;
    if (palette == 2u) argb = texelFetch(rows, ivec2(4 + int(c), r), 0).r;
    else if (palette == 3u) argb = texelFetch(rows, ivec2(8 + int(c), r), 0).r;
    else argb = texelFetch(colours, ivec2(int(c), 0), 0).r;
  }
  uint factor = texelFetch(colours, ivec2(17, 0), 0).r;
  uvec3 rgb = uvec3((argb >> 16u) & 255u, (argb >> 8u) & 255u, argb & 255u);
  if (factor < 65536u) rgb = (rgb * factor) >> 16u;
  colour = vec4(vec3(rgb) / 255.0, 1.0);
}
)";

// Must round as the shader does: each channel is multiplied and cut down, not rounded. With factor
// 0xB000 (45056), a channel of 200 gives 9011200 >> 16 = 137. A factor of 65536 or more leaves the
// colour as it is, apart from making it opaque.
uint32_t scaled(uint32_t argb, uint32_t factor) {
  if (factor >= 65536) return argb | 0xFF000000u;
  uint32_t r = (((argb >> 16) & 0xFF) * factor) >> 16;
  uint32_t g = (((argb >> 8) & 0xFF) * factor) >> 16;
  uint32_t b = ((argb & 0xFF) * factor) >> 16;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// Writes the records that the shader's cell and main unpack, so the two layouts have to change
// together.
void pack_rows(const GpuRoadFacts& f, uint32_t* rows) {
  for (int y = 0; y < k_lines; y++) {
    const GpuRoadLine& line = f.lines[y];
    uint32_t* t = rows + y * k_row_texels;
    // Clearing first means that a line without road has bit 0 of its head clear, which sends the
    // shader to the plain picture for the whole line.
    for (int i = 0; i < k_row_texels; i++) t[i] = 0;
    if (!line.road) continue;
    // The two layers' size bits sit side by side so that the shader can test 4 << l for layer l.
    t[0] = 1u | (line.large[0] || line.large[1] ? 2u : 0u) | (line.large[0] ? 4u : 0u) | (line.large[1] ? 8u : 0u);
    for (int l = 0; l < 2; l++) {
      // Column goes in the low half, row in the high half. The shader takes the 512 off the row
      // again but not off the column: row 5 is stored as 517.
      t[1 + l] = uint32_t(line.column[l] & 1023) | uint32_t((line.row[l] & 511) + 512) << 16;
      // The bias keeps negative steps from spreading sign bits into the other half. A step of -3
      // is stored as 509, and the shader's 509 - 512 gives -3 back.
      t[3 + l] = uint32_t(line.column_step[l] + 512) | uint32_t(line.row_step[l] + 512) << 16;
      // Here l counts palettes, not layers: 0 is palette 2 and 1 is palette 3. Colour number c + 1
      // lands at texel 5 + 4l + c, so the shader reads 4 + c or 8 + c with its colour number of 1
      // to 4.
      for (int c = 0; c < 4; c++) t[5 + 4 * l + c] = line.band[l][c] | 0xFF000000u;
    }
  }
}

void pack_colours(const GpuRoadFacts& f, uint32_t* colours) {
  for (int i = 0; i < k_colour_texels; i++) colours[i] = 0;
  for (int c = 0; c < 16; c++) colours[c] = f.horizon[c] | 0xFF000000u;
  colours[k_backdrop_texel] = f.backdrop | 0xFF000000u;
  // The factor is a number, not a colour, so it gets no alpha bits; with them it would exceed
  // 65536 and turn the dimming off.
  colours[k_brightness_texel] = f.brightness;
}

// Allocates storage without contents and leaves the texture bound on whichever unit is active.
GLuint make_texture(GLenum internal, int w, int h, GLenum format, GLenum type) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Integer textures sample only with nearest filtering and no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w, h, 0, format, type, nullptr);
  return t;
}

// Replaces the whole texture and leaves it bound on the active unit. render relies on that
// binding: it selects the unit first and does not bind again before drawing.
void upload(GLuint texture, int w, int h, GLenum format, GLenum type, const void* data) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, type, data);
}

// Works on a half-built state too, since names still at zero are skipped, and zeroing them
// afterwards makes a second call harmless. The renderer's context must still exist. tried,
// renderer and enabled are kept, so a failed setup is remembered.
void release() {
  if (s_road.program) glDeleteProgram(s_road.program);
  if (s_road.vao) glDeleteVertexArrays(1, &s_road.vao);
  if (s_road.ubo) glDeleteBuffers(1, &s_road.ubo);
  GLuint textures[4] = {s_road.rows, s_road.mask, s_road.pictures, s_road.colours};
  for (GLuint t : textures)
    if (t) glDeleteTextures(1, &t);
  if (s_road.target) SDL_DestroyTexture(s_road.target);
  s_road.program = s_road.vao = s_road.ubo = 0;
  s_road.rows = s_road.mask = s_road.pictures = s_road.colours = 0;
  s_road.target = nullptr;
  s_road.target_k = 0;
  s_road.pictures_loaded = false;
}

// Returns false in every case, so a caller can report and give up in one statement.
bool fail(const char* step, const std::string& why) {
  std::fprintf(stderr, "GPU road: %s failed (%s); the CPU draws the larger road\n", step, why.c_str());
  return false;
}

// Makes the program, the four data textures, the vertex array and the uniform buffer. Objects go
// into s_road as they are made, so after a failure gpu_road_init frees whatever exists through
// release.
bool build() {
  std::string error;
  const char* vertex_parts[1] = {k_vertex_source};
  const char* fragment_parts[1] = {k_fragment_source};
  GLuint vertex = gl_compile(GL_VERTEX_SHADER, vertex_parts, 1, &error);
  if (!vertex) return fail("the road shader", error);
  GLuint fragment = gl_compile(GL_FRAGMENT_SHADER, fragment_parts, 1, &error);
  if (!fragment) {
    glDeleteShader(vertex);
    return fail("the road shader", error);
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader just marks it: GL keeps it until the program goes, so this is
  // right whether or not the link worked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  GLuint block = linked ? glGetUniformBlockIndex(program, "Road") : GL_INVALID_INDEX;
  if (!linked || block == GL_INVALID_INDEX) {
    std::string log = linked ? "no uniform block" : gl_shader_log(program, true);
    glDeleteProgram(program);
    return fail("the road's render state", log);
  }
  // From here the program belongs to s_road, and a later failure leaves it for release to delete.
  s_road.program = program;
  // Binding point 1 is the one render attaches the uniform buffer to.
  glUniformBlockBinding(program, block, 1);
  // Samplers are set on the program in use, and this context is shared with SDL's renderer, so the
  // program that was current is put back afterwards.
  GLint program_before = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program_before);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "rows"), 1);
  glUniform1i(glGetUniformLocation(program, "mask"), 2);
  glUniform1i(glGetUniformLocation(program, "pictures"), 3);
  glUniform1i(glGetUniformLocation(program, "colours"), 4);
  s_road.uniform_plain = glGetUniformLocation(program, "plain");
  glUniform1i(s_road.uniform_plain, 0);
  glUseProgram(GLuint(program_before));

  // make_texture binds on the active unit; working on unit 1 leaves the binding of unit 0 alone.
  glActiveTexture(GL_TEXTURE1);
  s_road.rows = make_texture(GL_R32UI, k_row_texels, k_lines, GL_RED_INTEGER, GL_UNSIGNED_INT);
  s_road.mask = make_texture(GL_R8UI, k_width, k_lines, GL_RED_INTEGER, GL_UNSIGNED_BYTE);
  // Two bytes per texel: on a little-endian machine the low byte of each 16-bit cell, BG1's,
  // arrives as red and BG2's as green, which is how the shader tells the layers apart.
  s_road.pictures = make_texture(GL_RG8UI, k_road_pictures_w, k_road_pictures_h, GL_RG_INTEGER, GL_UNSIGNED_BYTE);
  s_road.colours = make_texture(GL_R32UI, k_colour_texels, 1, GL_RED_INTEGER, GL_UNSIGNED_INT);
  glGenVertexArrays(1, &s_road.vao);
  glGenBuffers(1, &s_road.ubo);
  glBindBuffer(GL_UNIFORM_BUFFER, s_road.ubo);
  // Sixteen bytes are the four ints of the shader's std140 block.
  glBufferData(GL_UNIFORM_BUFFER, 16, nullptr, GL_STREAM_DRAW);
  // GL keeps an error until it is asked for, so one check here covers all the creation calls
  // above.
  GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    char code[32];
    std::snprintf(code, sizeof code, "GL error 0x%04X", unsigned(status));
    return fail("the road's textures", code);
  }
  return true;
}

// The road's render into the target at k: the facts' rows, mask and colours uploaded
// (the road pictures too when given), then one pass over every HD pixel.
bool render(const GpuRoadFacts& facts, const uint16_t* pictures, SDL_Texture* plain, SDL_Texture* target, int k) {
  // Static because the two arrays take 70 KB together, which is a lot for a stack. Their contents
  // are rebuilt on every call.
  static uint32_t rows[k_lines * k_row_texels];
  static uint8_t mask[k_width * k_lines];
  uint32_t colours[k_colour_texels];
  pack_rows(facts, rows);
  pack_colours(facts, colours);
  // The sense is turned round: the facts say 1 for road, the texture says 1 for keeping the plain
  // picture. Without a mask every entry is 1 and the whole picture stays plain.
  for (int i = 0; i < k_width * k_lines; i++) mask[i] = facts.road_mask && facts.road_mask[i] ? 0 : 1;

  SDL_Renderer* r = s_road.renderer;
  SDL_Texture* before = SDL_GetRenderTarget(r);
  // SDL selects the framebuffer here. It also queues its own drawing, so the flush has to push
  // that out before the direct GL calls begin.
  if (SDL_SetRenderTarget(r, target) != 0) return false;
  SDL_RenderFlush(r);
  // Five for texture units 0 to 4, the ones this pass uses; gl_restore takes the same count.
  GlSaved saved = gl_save(5);
  glActiveTexture(GL_TEXTURE0);
  float sw, sh;
  // SDL binds to the active unit, hence the switch to unit 0 just before. The returned sizes are
  // not needed, because the shader fetches by whole texel numbers.
  bool bound = SDL_GL_BindTexture(plain, &sw, &sh) == 0;
  if (bound) {
    // The arrays are tightly packed and lie in ordinary memory. With an unpack buffer still bound,
    // GL would take their addresses as offsets into that buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glActiveTexture(GL_TEXTURE1);
    upload(s_road.rows, k_row_texels, k_lines, GL_RED_INTEGER, GL_UNSIGNED_INT, rows);
    glActiveTexture(GL_TEXTURE2);
    upload(s_road.mask, k_width, k_lines, GL_RED_INTEGER, GL_UNSIGNED_BYTE, mask);
    glActiveTexture(GL_TEXTURE3);
    // The pictures are 1.5 MB, so they are sent just when the caller passes them; otherwise the
    // texture keeps its last contents and needs nothing but binding.
    if (pictures) upload(s_road.pictures, k_road_pictures_w, k_road_pictures_h, GL_RG_INTEGER, GL_UNSIGNED_BYTE, pictures);
    else glBindTexture(GL_TEXTURE_2D, s_road.pictures);
    glActiveTexture(GL_TEXTURE4);
    upload(s_road.colours, k_colour_texels, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, colours);
    // The order is that of the shader's block: k, width, height and a filler.
    int32_t block[4] = {k, k_width * k, k_lines * k, 0};
    glBindBuffer(GL_UNIFORM_BUFFER, s_road.ubo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof block, block, GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 1, s_road.ubo);
    // Any of these left on from earlier drawing could blend, clip or drop fragments of a pass that
    // must write every pixel exactly.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // One fragment per HD pixel, so the whole part of gl_FragCoord is the pixel's own column and
    // row.
    glViewport(0, 0, k_width * k, k_lines * k);
    glUseProgram(s_road.program);
    glBindVertexArray(s_road.vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The plain picture was bound on unit 0, so that unit has to be active when it is unbound.
    glActiveTexture(GL_TEXTURE0);
    SDL_GL_UnbindTexture(plain);
  }
  // GL's state goes back before SDL is asked to change the target again.
  gl_restore(saved, 5);
  SDL_SetRenderTarget(r, before);
  return bound;
}

// Keeps the target while k stays the same and replaces it when k changes, which ends the life of a
// texture handed out earlier. After a failed creation target_k is 0 and the next call tries again.
bool ensure_target(int k) {
  if (s_road.target && s_road.target_k == k) return true;
  if (s_road.target) SDL_DestroyTexture(s_road.target);
  s_road.target = SDL_CreateTexture(s_road.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    k_width * k, k_lines * k);
  s_road.target_k = s_road.target ? k : 0;
  if (s_road.target) SDL_SetTextureScaleMode(s_road.target, SDL_ScaleModeNearest);
  return s_road.target != nullptr;
}

// A made-up race picture at k = 3: every kind of line (no road, 8x8 and 16x16 tiles,
// columns wrapping, rows stepping), cells of each palette and priority, the plain
// picture showing through the mask; drawn and read back, it must be the reference.
bool probe() {
  static GpuRoadFacts facts;
  static std::vector<uint16_t> pictures(size_t(k_road_pictures_w) * k_road_pictures_h);
  static std::vector<uint8_t> road(k_width * k_lines);
  std::vector<uint32_t> plain(k_width * k_lines);
  // A fixed seed makes the same picture on each run. This kind of shift-and-xor generator does not
  // reach zero from a nonzero start.
  uint32_t seed = 0x2545F491u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  for (uint16_t& t : pictures) {
    uint16_t v = 0;
    for (int l = 0; l < 2; l++) {
      uint32_t n = next();
      static const uint8_t k_palettes[3] = {2, 3, 7};
      uint8_t palette = k_palettes[n % 3];
      // Palettes 2 and 3 have colours 1 to 4, so their numbers stay within 0 to 4. Beyond 4 the
      // shader would read on through the row record while the reference takes a horizon colour.
      uint8_t c = uint8_t(palette == 7 ? (n >> 4) & 15 : (n >> 4) % 5);
      v = uint16_t(v | uint16_t((c | palette << 4 | ((n >> 9) & 1) << 7) << (8 * l)));
    }
    t = v;
  }
  for (uint32_t& p : plain) p = 0xFF000000u | (next() & 0xFFFFFF);
  // About one pixel in ten is marked as not road, scattered over the picture.
  for (uint8_t& m : road) m = next() % 10 != 0;
  facts.road_mask = road.data();
  for (int c = 0; c < 16; c++) facts.horizon[c] = next() & 0xFFFFFF;
  facts.backdrop = next() & 0xFFFFFF;
  // Below 65536, so the dimming is tested as well.
  facts.brightness = 0xB000;
  for (int y = 0; y < k_lines; y++) {
    GpuRoadLine& line = facts.lines[y];
    line = GpuRoadLine{};
    if (y < 4 || y >= 220 || y % 37 == 0) continue;
    line.road = 1;
    for (int l = 0; l < 2; l++) {
      line.large[l] = uint8_t((y / 8 + l) & 1);
      line.column[l] = uint16_t(next() & 1023);
      line.column_step[l] = int16_t(int(next() % 1024) - 512);
      line.row[l] = uint16_t(next() & 511);
      line.row_step[l] = int16_t(next() % 9);
      for (int c = 0; c < 4; c++) line.band[l][c] = next() & 0xFFFFFF;
    }
  }
  const int k = k_probe_k;
  std::vector<uint32_t> expected(size_t(k * k) * k_width * k_lines), back(expected.size());
  gpu_road_reference(facts, pictures.data(), plain.data(), k, expected.data());
  SDL_Texture* picture = SDL_CreateTexture(s_road.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           k_width, k_lines);
  if (!picture) return fail("the probe's picture", SDL_GetError());
  // The pitch is in bytes, four per pixel.
  SDL_UpdateTexture(picture, nullptr, plain.data(), k_width * 4);
  bool drawn = ensure_target(k) && render(facts, pictures.data(), picture, s_road.target, k);
  bool read = false;
  // render has put the earlier target back, so ours must be selected again for SDL to read from
  // it.
  if (drawn) {
    SDL_Texture* before = SDL_GetRenderTarget(s_road.renderer);
    SDL_SetRenderTarget(s_road.renderer, s_road.target);
    read = SDL_RenderReadPixels(s_road.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, back.data(), k_width * k * 4) == 0;
    SDL_SetRenderTarget(s_road.renderer, before);
  }
  SDL_DestroyTexture(picture);
  s_road.pictures_loaded = false;  // the probe's pictures are not a race's
  if (!drawn) return fail("the probe's drawing", SDL_GetError());
  if (!read) return fail("the probe's read-back", SDL_GetError());
  int differ = 0;
  // Alpha is compared too, which is why the plain picture above was made fully opaque.
  for (size_t i = 0; i < back.size(); i++)
    if (back[i] != expected[i]) differ++;
  if (differ) {
    std::fprintf(stderr, "GPU road: the shader's probe differs in %d pixels\n", differ);
    return false;
  }
  return true;
}

}  // namespace

// Follows the shader step by step. A change to the arithmetic of one must be made in the other, or
// the probe fails and the GPU road is turned down.
void gpu_road_reference(const GpuRoadFacts& f, const uint16_t* pictures, const uint32_t* plain, int k,
                        uint32_t* out) {
  const int width = k_width * k;
  for (int R = 0; R < k_lines * k; R++) {
    int r = R / k, e = R % k;
    const GpuRoadLine& line = f.lines[r];
    for (int X = 0; X < width; X++) {
      int x = X / k;
      uint32_t* o = out + size_t(R) * size_t(width) + size_t(X);
      // The plain pixel is copied as it stands, without the brightness factor.
      if (!line.road || !f.road_mask || !f.road_mask[r * k_width + x]) {
        *o = plain[r * k_width + x];
        continue;
      }
      uint8_t b[2];
      for (int l = 0; l < 2; l++) {
        bool large = line.large[l];
        int period = large ? 1024 : 512;
        // Four periods are added so that the sum is positive before the division, which would
        // otherwise cut towards zero; the mask removes them again. With small tiles, k = 3, column
        // 2, e = 1, step -7 and X = 0, the sum is 6 - 7 + 6144 = 6143; divided by 3 it is 2047,
        // and masked 511. Without them -1 / 3 would give column 0.
        int col = ((int(line.column[l] & 1023) * k + e * line.column_step[l] + period * k * 4 + X) / k) &
                  (large ? 1023 : 511);
        // Rows step by 0 to 8, so this sum cannot be negative and needs no such addition.
        int rw = ((int(line.row[l] & 511) * k + e * line.row_step[l]) / k) & (large ? 511 : 255);
        uint16_t cell = pictures[size_t(large ? rw : k_road_small_rows_at + rw) * k_road_pictures_w + size_t(col)];
        b[l] = uint8_t(cell >> (8 * l));
      }
      uint8_t c0 = b[0] & 15, c1 = b[1] & 15;
      bool p0 = b[0] & 0x80, p1 = b[1] & 0x80;
      int front = -1;
      // Layer 0 is in front unless it is transparent, or layer 1 has priority, layer 0 has not,
      // and layer 1 has a colour there. If both are transparent, front stays -1 and the backdrop
      // shows.
      if (c0 && (p0 || !p1 || !c1)) front = 0;
      else if (c1) front = 1;
      uint32_t colour;
      if (front < 0) {
        colour = f.backdrop;
      } else {
        uint8_t palette = (b[front] >> 4) & 7, c = b[front] & 15;
        if (palette == 2 && c >= 1 && c <= 4) colour = f.lines[r].band[0][c - 1];
        else if (palette == 3 && c >= 1 && c <= 4) colour = f.lines[r].band[1][c - 1];
        else colour = f.horizon[c];
      }
      *o = scaled(colour, f.brightness);
    }
  }
}

// The work is done once for a renderer and the answer kept, failure included, so asking often is
// cheap. A different renderer first drops everything made for the old one.
bool gpu_road_init(SDL_Renderer* renderer) {
  if (s_road.tried && s_road.renderer == renderer) return s_road.ready;
  if (s_road.renderer && s_road.renderer != renderer) gpu_road_shutdown();
  // Set before anything can fail, so that a failure is not tried again on each picture.
  s_road.tried = true;
  s_road.renderer = renderer;
  s_road.ready = false;
  if (!gpu_present_is_gpu(renderer)) return false;
  if (!build() || !probe()) {
    release();
    return false;
  }
  s_road.ready = true;
  return true;
}

// Null means there is no GPU road for this picture. The returned texture stays owned by s_road:
// the next draw overwrites it, and a change of k or a shutdown destroys it.
SDL_Texture* gpu_road_draw(SDL_Renderer* renderer, SDL_Texture* picture, int k) {
  if (!renderer || !picture || !s_road.enabled || k < 2 || k > 8) return nullptr;
  if (!gpu_road_init(renderer)) return nullptr;
  static GpuRoadFacts facts;
  if (!race_screen_gpu_facts(&facts, k)) return nullptr;
  const uint16_t* new_pictures = nullptr;
  // The pictures are sent when none are loaded or their generation has moved on.
  if (!s_road.pictures_loaded || facts.generation != s_road.generation) new_pictures = facts.pictures;
  if (!ensure_target(k) || !render(facts, new_pictures, picture, s_road.target, k)) return nullptr;
  // Noted after the draw succeeded; after a failure the same pictures are sent again next time.
  if (new_pictures) {
    s_road.pictures_loaded = true;
    s_road.generation = facts.generation;
  }
  return s_road.target;
}

void gpu_road_set_enabled(bool on) { s_road.enabled = on; }
bool gpu_road_on() { return s_road.enabled; }
// Not a plain query: the first call for a renderer builds the shader and runs the probe.
bool gpu_road_ready(SDL_Renderer* renderer) { return renderer && gpu_road_init(renderer); }

// Before the renderer goes: the program and textures belong to its context.
void gpu_road_shutdown() {
  // A setup that failed has already released its objects.
  if (s_road.renderer && s_road.ready) release();
  bool enabled = s_road.enabled;
  // Clearing tried and renderer lets a later call set everything up afresh; the caller's switch is
  // carried over.
  s_road = GpuRoad{};
  s_road.enabled = enabled;
}
