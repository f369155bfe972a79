// The GPU presenter: SDL's OpenGL renderer, with each picture filter as a GLSL 3.30
// program run on the renderer's own context. SDL keeps drawing everything else (its
// textures, the read-back, the menu), so each filtered drawing is fenced in: SDL's queue
// is flushed first, the picture is reached through SDL's own texture binding, and every
// piece of GL state SDL caches is put back before SDL draws again.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "screens/gl_state.h"
#include "screens/presenter.h"

namespace {

// The position is the filter number used throughout, including FILTER in the fragment source. The
// names also serve messages and the match against s_broken.
const char* const k_filter_names[4] = {"sharp", "smooth", "scanlines", "crt"};

// The arrays are indexed by filter. An all-zero value means no GPU renderer, which is what release
// and the public calls test for.
struct GpuPresenter {
  SDL_Renderer* renderer;  // the GPU renderer, null when there is none
  GLuint programs[4];
  // Uniform locations are kept per filter because each linked program assigns its own.
  GLint top_down[4], tex_scale[4], sampler[4];
  GLuint ubo, vao;
  char in_use[192];
};
GpuPresenter s_gpu;
// May differ from s_gpu.renderer, as when the classic renderer draws; gpu_present_in_use compares
// the two.
SDL_Renderer* s_noted;
const char* s_broken;   // tests: the filter whose shader is made not to compile  // the renderer the run draws with, whichever made it

// The uniform block every filter reads (std140, 32 bytes).
struct FilterBlock {
  // Field order must follow the GLSL block: the pairs sit at bytes 0, 8 and 24, with `k` at 16 and
  // `curvature` at 20. The size check below would not notice two fields swapped.
  float source_w, source_h;
  float rect_w, rect_h;
  int32_t k;
  float curvature;
  float picture_h, picture_w;
};
static_assert(sizeof(FilterBlock) == 32);

// No vertex data is needed: gl_VertexID 0 to 3 gives corners (0,0), (1,0), (0,1), (1,1), a strip
// covering the viewport. uv.y 0 is the picture's top, so it maps to y = 1 in the window and y = -1
// in a texture target.
const char k_vertex_source[] = R"(#version 330
// 1: the target's first row is the picture's top row (a texture target); 0: the window.
uniform float top_down;
out vec2 uv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  uv = corner;
  float y = top_down > 0.5 ? corner.y * 2.0 - 1.0 : 1.0 - corner.y * 2.0;
  gl_Position = vec4(corner.x * 2.0 - 1.0, y, 0.0, 1.0);
}
)";

// One source for the four filters, chosen by FILTER. The scanline rows and the aperture
// mask are those of the classic presenter, so both presenters give the same looks.
const char k_fragment_source[] = R"(
layout(std140) uniform Filter {
  vec2 source_size;
  vec2 rect_size;
  int k;
  float curvature;
  vec2 picture_hw;
};
uniform sampler2D picture;
uniform vec2 tex_scale;
in vec2 uv;
out vec4 colour;

vec3 nearest(vec2 at) {
  ivec2 texel = clamp(ivec2(floor(at * source_size)), ivec2(0), ivec2(source_size) - 1);
  return texelFetch(picture, texel, 0).rgb;
}
vec3 linear(vec2 at) { return texture(picture, at * tex_scale).rgb; }

// The scanline strip's alpha for a window row of one game line (0-255).
float line_alpha(int row, int strength) {
  if (k < 2) return 0.0;
  int b = k == 2 ? 1 : k / 3;
  int j = row - (k - b) + 1;
  if (j >= 1) return float(j * strength / b);
  if (k > 3 && row == k - b - 1) return float(strength / 4);
  return 0.0;
}

void main() {
  vec2 at = uv;
  if (curvature > 0.0) {
    vec2 c = at * 2.0 - 1.0;
    c *= 1.0 + curvature * dot(c, c);
    at = c * 0.5 + 0.5;
    if (at.x < 0.0 || at.x > 1.0 || at.y < 0.0 || at.y > 1.0) {
      colour = vec4(0.0, 0.0, 0.0, 1.0);
      return;
    }
  }
  ivec2 pixel = ivec2(floor(uv * rect_size));
  int row = k > 0 ? pixel.y % k : 0;
#if FILTER == 1
  vec3 c = linear(at);
#else
  vec3 c = nearest(at);
#endif
#if FILTER == 2
  c *= 1.0 - line_alpha(row, 120) / 255.0;
#elif FILTER == 3
  c = min(c + linear(at) * (56.0 / 255.0), vec3(1.0));
  c *= 1.0 - line_alpha(row, 150) / 255.0;
  if (k > 2) {
    int column = pixel.x % 3;
    vec3 mask = column == 0 ? vec3(1.0, 200.0 / 255.0, 200.0 / 255.0)
              : column == 1 ? vec3(200.0 / 255.0, 1.0, 200.0 / 255.0)
                            : vec3(200.0 / 255.0, 200.0 / 255.0, 1.0);
    c *= mask;
  }
#endif
  colour = vec4(c, 1.0);
}
)";

// Needs the renderer's context still alive and current. It frees only the GL objects and leaves
// the renderer itself to the caller; zeroed names make a second call harmless.
void release() {
  if (!s_gpu.renderer) return;
  for (GLuint& p : s_gpu.programs) {
    if (p) glDeleteProgram(p);
    p = 0;
  }
  if (s_gpu.ubo) glDeleteBuffers(1, &s_gpu.ubo);
  if (s_gpu.vao) glDeleteVertexArrays(1, &s_gpu.vao);
  s_gpu.ubo = s_gpu.vao = 0;
}

// A filter's program: the shared vertex stage and the fragment stage with its FILTER.
bool build_filter(int filter, GLuint vertex) {
  const char* name = k_filter_names[filter];
  char head[64];
  // GLSL wants #version before any other statement, so it goes in this head and the shared source
  // carries none.
  std::snprintf(head, sizeof head, "#version 330\n#define FILTER %d\n", filter);
  // The third part is invalid GLSL on purpose and is passed only when the test asks for this
  // filter to fail.
  const char* parts[3] = {head, k_fragment_source, "not a statement;\n"};
  bool broken = s_broken && std::strcmp(s_broken, name) == 0;
  std::string error;
  GLuint fragment = gl_compile(GL_FRAGMENT_SHADER, parts, broken ? 3 : 2, &error);
  if (!fragment) {
    std::fprintf(stderr, "GPU renderer: the %s shader failed (%s)\n", name, error.c_str());
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The shader stays attached, so GL frees it together with the program. The vertex stage is
  // shared between filters and stays with start_filters.
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  GLuint block = ok ? glGetUniformBlockIndex(program, "Filter") : GL_INVALID_INDEX;
  if (!ok || block == GL_INVALID_INDEX) {
    std::string log = ok ? "no uniform block" : gl_shader_log(program, true);
    std::fprintf(stderr, "GPU renderer: the %s render state failed (%s)\n", name, log.c_str());
    glDeleteProgram(program);
    return false;
  }
  // Binding point 0 is where run_filter attaches the uniform buffer.
  glUniformBlockBinding(program, block, 0);
  // Stored only once linking and the block lookup succeeded, so a nonzero entry is a usable
  // program. If a later filter fails, release still finds this one.
  s_gpu.programs[filter] = program;
  s_gpu.top_down[filter] = glGetUniformLocation(program, "top_down");
  // Sharp and scanlines never call linear(), so this can be -1 there; glUniform2f ignores that
  // location.
  s_gpu.tex_scale[filter] = glGetUniformLocation(program, "tex_scale");
  s_gpu.sampler[filter] = glGetUniformLocation(program, "picture");
  return true;
}

// The filter's program over the rectangle of the renderer's current target.
bool run_filter(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect, int filter, bool curvature) {
  int texture_w = 0, texture_h = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &texture_w, &texture_h) != 0) return false;
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  // The output height is needed to turn a top-based rectangle into GL's bottom-based viewport: in
  // a window 480 high, y 20 and height 448 give 480 - 20 - 448 = 12.
  int out_w = 0, out_h = 0;
  if (target) SDL_QueryTexture(target, nullptr, nullptr, &out_w, &out_h);
  else SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  if (out_w <= 0 || out_h <= 0 || rect->w <= 0 || rect->h <= 0) return false;

  // Only these two filters sample through texture(), which obeys the scale mode; texelFetch
  // ignores it. Later exits put the mode back to nearest.
  SDL_SetTextureScaleMode(texture, filter == k_filter_smooth || filter == k_filter_crt ? SDL_ScaleModeLinear
                                                                                       : SDL_ScaleModeNearest);
  // SDL batches its drawing. Without the flush, earlier commands could run after the filter and
  // cover it; flushing also changes GL state, so it comes before the save.
  SDL_RenderFlush(renderer);
  GlSaved saved = gl_save();
  // The sampler uniform is set to unit 0, so the picture has to be bound there.
  glActiveTexture(GL_TEXTURE0);
  float scale_w = 1, scale_h = 1;
  if (SDL_GL_BindTexture(texture, &scale_w, &scale_h) != 0) {
    gl_restore(saved);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return false;
  }
  // With curvature 0.045 a corner at c = (1,1) is scaled by 1 + 0.045 * 2 = 1.09, landing at
  // 1.045, outside the picture and so black.
  FilterBlock block{float(texture_w), float(texture_h), float(rect->w), float(rect->h),
                    present_filter_k(rect->h), filter == k_filter_crt && curvature ? 0.045f : 0.0f,
                    224.0f, 256.0f};
  // Leftover blending, clipping, culling or depth testing from SDL could alter or drop the quad.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  // A texture target's first row is the top one; the window's is the bottom one.
  glViewport(rect->x, target ? rect->y : out_h - rect->y - rect->h, rect->w, rect->h);
  glUseProgram(s_gpu.programs[filter]);
  glUniform1f(s_gpu.top_down[filter], target ? 1.0f : 0.0f);
  glUniform2f(s_gpu.tex_scale[filter], scale_w, scale_h);
  glUniform1i(s_gpu.sampler[filter], 0);
  glBindBuffer(GL_UNIFORM_BUFFER, s_gpu.ubo);
  glBufferData(GL_UNIFORM_BUFFER, sizeof block, &block, GL_STREAM_DRAW);
  // This sets the general uniform buffer binding as well as point 0.
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, s_gpu.ubo);
  glBindVertexArray(s_gpu.vao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Comes before gl_restore, so whatever the unbinding touches is covered by the restored state.
  SDL_GL_UnbindTexture(texture);
  gl_restore(saved);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return true;
}

// Sixteen known colours through the filter into a magenta 4 x 4 target: a filter that
// leaves the target as it was does not draw here.
bool probe(int filter) {
  // None of these is magenta, so a copied pixel can't be mistaken for the cleared background.
  static const uint32_t k_colours[16] = {
      0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFF808080,
      0xFF400000, 0xFF004000, 0xFF000040, 0xFFC0C0C0, 0xFF102030, 0xFF302010, 0xFF203010, 0xFF7F7F00};
  SDL_Renderer* r = s_gpu.renderer;
  SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  bool drew = false;
  // The pitch is 16 bytes: four pixels of four bytes.
  if (picture && target && SDL_UpdateTexture(picture, nullptr, k_colours, 16) == 0 &&
      SDL_SetRenderTarget(r, target) == 0) {
    SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
    SDL_RenderClear(r);
    SDL_Rect rect{0, 0, 4, 4};
    uint32_t back[16] = {};
    if (run_filter(r, picture, &rect, filter, false) &&
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, back, 16) == 0) {
      // One changed pixel is enough. Alpha is masked off, so a difference there alone doesn't
      // count as drawing.
      for (uint32_t p : back)
        if ((p & 0xFFFFFF) != 0xFF00FF) drew = true;
    }
    SDL_SetRenderTarget(r, nullptr);
  }
  if (picture) SDL_DestroyTexture(picture);
  if (target) SDL_DestroyTexture(target);
  if (!drew) std::fprintf(stderr, "GPU renderer: the %s filter does not draw on this device\n", k_filter_names[filter]);
  return drew;
}

// The -1 must not reach SDL_CreateRenderer, where it means the first suitable driver rather than
// none.
int opengl_driver() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) return i;
  }
  return -1;
}

bool start_filters() {
  // The context test comes first because the epoxy version calls need a current context. 33 stands
  // for OpenGL 3.3.
  if (!SDL_GL_GetCurrentContext() || epoxy_gl_version() < 33 || epoxy_glsl_version() < 330) {
    std::fprintf(stderr, "GPU renderer: the device takes no GLSL 3.30 shaders\n");
    return false;
  }
  std::string error;
  const char* vertex_parts[1] = {k_vertex_source};
  GLuint vertex = gl_compile(GL_VERTEX_SHADER, vertex_parts, 1, &error);
  if (!vertex) {
    std::fprintf(stderr, "GPU renderer: the %s shader failed (%s)\n", "vertex", error.c_str());
    return false;
  }
  bool ok = true;
  for (int f = 0; f < 4 && ok; f++) ok = build_filter(f, vertex);
  // The linked programs keep the stage alive while it is attached to them.
  glDeleteShader(vertex);
  if (!ok) return false;
  // SDL's own bindings are noted here and put back after the buffer and vertex array are made.
  GLint vao = 0, buffer = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &buffer);
  glGenVertexArrays(1, &s_gpu.vao);
  glGenBuffers(1, &s_gpu.ubo);
  glBindBuffer(GL_UNIFORM_BUFFER, s_gpu.ubo);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FilterBlock), nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, GLuint(buffer));
  glBindVertexArray(GLuint(vao));
  // Runs last because run_filter needs the programs, the buffer and the vertex array. One filter
  // that fails to draw rejects the whole GPU renderer.
  for (int f = 0; f < 4 && ok; f++) ok = probe(f);
  return ok;
}

}  // namespace

// A null return leaves the window without a renderer from here, so the caller can create the
// classic one. On success the caller owns the renderer and calls gpu_present_shutdown before
// destroying it.
SDL_Renderer* gpu_present_create(SDL_Window* window, int renderer_setting) {
  if (renderer_setting == 2) return nullptr;  // "classic"
  int driver = opengl_driver();
  SDL_Renderer* renderer = driver >= 0 ? SDL_CreateRenderer(window, driver, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "GPU renderer unavailable (%s); the classic renderer draws\n",
                 driver < 0 ? "no OpenGL renderer in this SDL" : SDL_GetError());
    return nullptr;
  }
  // Filled in before start_filters, since probe draws with s_gpu.renderer and release does nothing
  // without it.
  s_gpu = GpuPresenter{};
  s_gpu.renderer = renderer;
  if (!start_filters()) {
    // Must precede SDL_DestroyRenderer, which takes the context the GL objects live in.
    release();
    SDL_DestroyRenderer(renderer);
    s_gpu = GpuPresenter{};
    std::fprintf(stderr, "GPU renderer: its filters could not start; the classic renderer draws\n");
    return nullptr;
  }
  const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::snprintf(s_gpu.in_use, sizeof s_gpu.in_use, "gpu (%s)", device ? device : "unknown");
  return renderer;
}

// False means the filter did not draw, whether the arguments were unfit or run_filter failed, so
// the caller can draw the picture another way.
bool gpu_present_draw(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect, int filter,
                      bool crt_curvature) {
  if (!renderer || renderer != s_gpu.renderer || !texture || !rect || filter < 0 || filter > 3 ||
      !s_gpu.programs[filter])
    return false;
  return run_filter(renderer, texture, rect, filter, crt_curvature);
}

void gpu_present_note_renderer(SDL_Renderer* renderer) { s_noted = renderer; }

// The null test matters: without a GPU renderer s_gpu.renderer is null too, and a null argument
// would compare equal.
bool gpu_present_is_gpu(SDL_Renderer* renderer) { return renderer && renderer == s_gpu.renderer; }

// Keeps the pointer, not a copy, so the string must outlive its use. It takes effect when the
// filters are built, so set it before gpu_present_create.
void gpu_present_test_break(const char* filter) { s_broken = filter; }

const char* gpu_present_in_use() {
  if (s_noted && s_noted == s_gpu.renderer) return s_gpu.in_use;
  // Static so the returned pointer stays valid; a later call may overwrite the text.
  static char name[64];
  SDL_RendererInfo info;
  if (s_noted && SDL_GetRendererInfo(s_noted, &info) == 0) {
    std::snprintf(name, sizeof name, "%s", info.name);
    return name;
  }
  return "none";
}

// Before the renderer goes: the programs belong to its context.
void gpu_present_shutdown() {
  // Has to run before s_gpu is cleared, as the clearing loses the names of the objects to delete.
  release();
  s_gpu = GpuPresenter{};
  s_noted = nullptr;
}
