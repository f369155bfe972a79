// The refresh's picture, from choosing its renderer to presenting the window, and the
// picture test outputs.
#include "screens/present.h"

#include <SDL.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/shared_ram.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "screens/presenter.h"
#include "screens/screens.h"
#include "services/settings.h"

// The reference pictures of --compare are PNG files, read with libpng, and so are
// pictures for people, written with stb_image_write.
#include <png.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

ZV_SAVED_BSS uint32_t g_fb[k_picture_pixels];
SDL_Texture* g_present_tex;
uint32_t* g_hd;
int g_hd_k;
SDL_Texture* g_hd_tex;
const char* g_screen_shown = "none";
bool g_texture_shown;

namespace {

SDL_Renderer* s_renderer;
SDL_Texture* s_texture;
PresentWindow s_window;

bool s_shot_on;
uint32_t s_shot_refresh;
std::string s_shot_path;
bool s_shots_on;
uint32_t s_shots_first, s_shots_last, s_shots_every = 1;
std::string s_shots_folder;
bool s_compare_on;
uint32_t s_compare_refresh;
std::string s_compare_path;
int s_hd_check;
int s_gpu_road_check;

// ---- the screen order --------------------------------------------------------------

// Ending and credits first (their screens reuse the general refresh routine the others
// test for), the pre-race screen before the intro, the shop before the ticker.
const ScreenRenderer* const k_screen_order[] = {
    &k_race_start_screen, &k_ending_screen, &k_credits_screen, &k_race_start_screen_after_nmi,
    &k_intro_screen,      &k_title_screen,  &k_results_screen, &k_champ_screen,
    &k_shop_screen,       &k_ticker_screen, &k_race_screen,    &k_menu_screen,
};
constexpr int k_screen_count = int(sizeof k_screen_order / sizeof k_screen_order[0]);
const ScreenRenderer* const* s_screens = k_screen_order;
int s_screen_count = k_screen_count;

// ---- HD screens --------------------------------------------------------------------

// The HD self-check's running count for a screen, found by the screen's name.
struct HdCheckCount {
  const char* name;
  uint32_t checked;
  uint32_t good;
  double ms;
};
std::vector<HdCheckCount> s_hd_counts;

HdCheckCount& hd_count(const char* name) {
  for (HdCheckCount& c : s_hd_counts)
    if (std::strcmp(c.name, name) == 0) return c;
  return s_hd_counts.emplace_back(HdCheckCount{name, 0, 0, 0});
}

const ScreenRenderer* s_drawn;   // the renderer that drew this refresh

double ms_since(uint64_t start) {
  return double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

// The HD renderer at K must give the picture back: its pixel (Kx, Ky) is the picture's
// pixel (x, y), alpha included.
void hd_check(const ScreenRenderer& screen, const char* name) {
  static std::vector<uint32_t> hd;
  const int k = s_hd_check;
  hd.assign(size_t(k) * size_t(k) * k_picture_pixels, 0);
  HdCheckCount& count = hd_count(name);
  uint64_t start = SDL_GetPerformanceCounter();
  int drew = screen.draw_hd(g_fb, hd.data(), k);
  count.ms += ms_since(start);
  if (!drew) return;
  unsigned differ = 0;
  for (int y = 0; y < k_picture_height; y++)
    for (int x = 0; x < k_picture_width; x++)
      if (hd[size_t(k * y) * size_t(k * k_picture_width) + size_t(k * x)] != g_fb[y * k_picture_width + x]) differ++;
  if (differ) std::printf("hd check mismatch: frame %lu, %u pixels\n", (unsigned long)port_frame_number(), differ);
  else count.good++;
  if (++count.checked == screen.hd_check_frames) {
    std::printf("hd check: %lu %s frames at %dx give the picture back\n", (unsigned long)count.good, count.name, k);
    std::printf("hd check time: %s at %dx, %.2f ms a picture\n", count.name, k, count.ms / count.checked);
  }
  std::fflush(stdout);
}

// ---- the GPU road check --------------------------------------------------------------

struct GpuRoadCheck {
  uint32_t frames, by_shader, by_cpu;
  unsigned long differ;
  unsigned largest;
  double ms;
} s_gpu;

void gpu_road_line(const char* total) {
  std::printf("gpu road check%s: %lu race frames at %dx: %lu by the shader, %lu by the CPU, %lu pixels differ "
              "(largest channel difference %u), %.2f ms a picture drawn and read back\n",
              total, (unsigned long)s_gpu.frames, s_gpu_road_check, (unsigned long)s_gpu.by_shader,
              (unsigned long)s_gpu.by_cpu, s_gpu.differ, s_gpu.largest, s_gpu.frames ? s_gpu.ms / s_gpu.frames : 0.0);
  std::fflush(stdout);
}

// The race at K by the CPU and by the GPU road, the GPU's picture read back and compared
// channel by channel.
void gpu_road_check() {
  const int k = s_gpu_road_check;
  const size_t n = size_t(k) * size_t(k) * k_picture_pixels;
  static std::vector<uint32_t> cpu, gpu;
  cpu.assign(n, 0);
  gpu.assign(n, 0);
  unsigned long frame = port_frame_number();
  int drew = s_drawn->draw_hd(g_fb, cpu.data(), k);
  uint64_t start = SDL_GetPerformanceCounter();
  SDL_Texture* target = drew && s_renderer ? gpu_road_draw(s_renderer, s_texture, k) : nullptr;
  if (!target) {
    std::printf("gpu road check: frame %lu by the CPU: %s\n", frame, race_screen_gpu_declined());
    s_gpu.by_cpu++;
  } else {
    SDL_Texture* before = SDL_GetRenderTarget(s_renderer);
    SDL_SetRenderTarget(s_renderer, target);
    int read = SDL_RenderReadPixels(s_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, gpu.data(), k * 4 * k_picture_width);
    SDL_SetRenderTarget(s_renderer, before);
    if (read != 0) {
      std::printf("gpu road check: frame %lu, no read-back (%s)\n", frame, SDL_GetError());
      s_gpu.by_cpu++;
    } else {
      unsigned long differ = 0;
      for (size_t i = 0; i < n; i++) {
        if (cpu[i] == gpu[i]) continue;
        differ++;
        for (int shift = 0; shift < 32; shift += 8) {
          unsigned d = unsigned(std::abs(int(cpu[i] >> shift & 0xFF) - int(gpu[i] >> shift & 0xFF)));
          if (d > s_gpu.largest) s_gpu.largest = d;
        }
      }
      if (differ) std::printf("gpu road check mismatch: frame %lu, %lu pixels\n", frame, differ);
      s_gpu.differ += differ;
      s_gpu.by_shader++;
    }
  }
  s_gpu.ms += ms_since(start);
  if (++s_gpu.frames == 300) gpu_road_line("");
  std::fflush(stdout);
}

// ---- the HD picture ------------------------------------------------------------------

void free_hd() {
  if (g_hd_tex) SDL_DestroyTexture(g_hd_tex);
  g_hd_tex = nullptr;
  std::free(g_hd);
  g_hd = nullptr;
  g_hd_k = 0;
}

bool ensure_hd(int k) {
  if (g_hd && g_hd_tex && g_hd_k == k) return true;
  free_hd();
  g_hd = static_cast<uint32_t*>(std::malloc(size_t(k) * size_t(k) * k_picture_pixels * sizeof(uint32_t)));
  if (g_hd)
    g_hd_tex = SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, k * k_picture_width,
                                 k * k_picture_height);
  if (!g_hd || !g_hd_tex) {
    free_hd();
    return false;
  }
  SDL_SetTextureScaleMode(g_hd_tex, SDL_ScaleModeNearest);
  g_hd_k = k;
  return true;
}

// Step 5: with the USA cartridge, an internal scale above 1 and a game rectangle, the
// screen's sharper picture at k.
void draw_hd_picture(const char* name, const ScreenRenderer* hd) {
  if (!hd || !s_renderer || g_rom_release != k_release_usa) return;
  SDL_Rect rect;
  if (!s_window.game_rect || !s_window.game_rect(&rect)) return;
  int k = present_hd_factor(settings_current()->internal_scale, rect.h);
  if (k <= 1) return;
  if (std::strcmp(name, "race") == 0) {
    if (SDL_Texture* target = gpu_road_draw(s_renderer, s_texture, k)) {
      g_present_tex = target;
      return;
    }
  }
  if (!ensure_hd(k)) return;
  if (hd->draw_hd(g_fb, g_hd, k)) {
    SDL_UpdateTexture(g_hd_tex, nullptr, g_hd, k * 4 * k_picture_width);
    g_present_tex = g_hd_tex;
  }
}

// ---- test outputs --------------------------------------------------------------------

// Reads the window back and counts the game pixels whose block in it differs.
void window_check() {
  if (!s_renderer) {
    std::printf("window check: unavailable (%s)\n", "no renderer");
    return;
  }
  SDL_Rect rect;
  bool own_rect = s_window.game_rect && s_window.game_rect(&rect);
  int sx, sy, at_x, at_y;
  if (own_rect) {
    sx = rect.w / k_picture_width;
    sy = rect.h / k_picture_height;
    at_x = rect.x;
    at_y = rect.y;
  } else {
    // The picture fills the logical 256x224 view; reading it back gives that view at the
    // window's scale.
    SDL_Rect view;
    float fx = 1, fy = 1;
    SDL_RenderGetViewport(s_renderer, &view);
    SDL_RenderGetScale(s_renderer, &fx, &fy);
    sx = int(fx);
    sy = int(fy);
    at_x = int(float(view.x) * fx);
    at_y = int(float(view.y) * fy);
  }
  if (sx < 1 || sy < 1) {
    std::printf("window check: unavailable (%s)\n", "the window is smaller than the picture");
    return;
  }
  int w = sx * k_picture_width, h = sy * k_picture_height;
  std::vector<uint32_t> window(size_t(w) * size_t(h));
  if (SDL_RenderReadPixels(s_renderer, own_rect ? &rect : nullptr, SDL_PIXELFORMAT_ARGB8888, window.data(), w * 4) !=
      0) {
    std::printf("window check: unavailable (%s)\n", SDL_GetError());
    return;
  }
  int mismatched = 0;
  for (int y = 0; y < k_picture_height; y++)
    for (int x = 0; x < k_picture_width; x++) {
      uint32_t want = g_texture_shown ? g_fb[y * k_picture_width + x] & 0xFFFFFF : 0;
      bool differs = false;
      for (int dy = 0; dy < sy && !differs; dy++)
        for (int dx = 0; dx < sx && !differs; dx++)
          differs = (window[size_t(y * sy + dy) * size_t(w) + size_t(x * sx + dx)] & 0xFFFFFF) != want;
      mismatched += differs;
    }
  std::printf("window check: scale %dx%d at (%d,%d), %d mismatched game pixels\n", sx, sy, at_x, at_y, mismatched);
}

void shot(uint32_t frame) {
  std::printf("frame %lu picture hash %016llx brightness %u drawn %s\n", (unsigned long)frame,
              (unsigned long long)present_picture_hash(g_fb), unsigned(shared_ram::screen_fade.brightness().hi() & 0x0F), g_screen_shown);
  window_check();
  std::fflush(stdout);
  if (s_shot_path != "-") write_picture_bmp(s_shot_path.c_str());
}

void compare(uint32_t frame) {
  static uint8_t reference[k_picture_pixels * 3];
  int read = present_read_png(s_compare_path.c_str(), reference, k_picture_width, k_picture_height);
  if (read == k_png_other_size) port_fatal("--compare: the reference picture is not 256x224");
  if (read != k_png_read) port_fatal("--compare: cannot read the reference picture");
  const uint8_t* mask = std::strcmp(g_screen_shown, "race") == 0 ? race_screen_drawn_mask() : nullptr;
  unsigned long compared = 0, differ = 0;
  int first_x = -1, first_y = -1;
  for (int i = 0; i < k_picture_pixels; i++) {
    if (mask && !mask[i]) continue;
    compared++;
    uint32_t p = g_fb[i];
    const uint8_t* r = reference + 3 * i;
    if (uint8_t(p >> 16) == r[0] && uint8_t(p >> 8) == r[1] && uint8_t(p) == r[2]) continue;
    if (differ++ == 0) {
      first_x = i % k_picture_width;
      first_y = i / k_picture_width;
    }
  }
  std::printf("frame %lu drawn %s compared %lu of %d pixels with the reference: %lu differ", (unsigned long)frame,
              g_screen_shown, compared, k_picture_pixels, differ);
  if (differ) std::printf(" (first at %d,%d)", first_x, first_y);
  std::printf("\n");
  std::fflush(stdout);
}

void test_outputs() {
  uint32_t frame = port_frame_number();
  if (s_shot_on && frame == s_shot_refresh) shot(frame);
  if (s_shots_on && frame >= s_shots_first && frame <= s_shots_last && (frame - s_shots_first) % s_shots_every == 0) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s/port_%05lu.bmp", s_shots_folder.c_str(), (unsigned long)frame);
    write_picture_bmp(path);
  }
  if (s_compare_on && frame == s_compare_refresh) compare(frame);
}

void fill_black() {
  for (uint32_t& p : g_fb) p = 0xFF000000u;
}

void clear_window() {
  if (!s_renderer) return;
  SDL_SetRenderDrawColor(s_renderer, 0, 0, 0, 255);
  SDL_RenderClear(s_renderer);
}

// Asks the renderers in order; the first whose test succeeds draws into g_fb. Returns
// non-zero when a picture was drawn; `name` gets the screen's name ("none").
int pick_and_draw_screen(int pre_race, const char** name) {
  s_drawn = nullptr;
  for (int i = 0; i < s_screen_count; i++) {
    const ScreenRenderer& s = *s_screens[i];
    g_guard_screen = s.label ? s.label : "a screen";
    int n = s.active(pre_race);
    if (n < 0) continue;
    const char* screen = s.name ? s.name : menu_screen_name(n);
    g_guard_screen = s.label ? s.label : screen;
    *name = screen;
    s_drawn = &s;
    s.draw(n, g_fb);
    return 1;
  }
  g_guard_screen = "a screen";
  *name = "none";
  return 0;
}

// The same; with another release than the USA one, a renderer meeting a fact measured
// on the USA cartridge only skips its picture (a one-time note) instead of ending the run.
int pick_and_draw_guarded(int pre_race, const char** name) {
  if (g_rom_release == k_release_usa) return pick_and_draw_screen(pre_race, name);
  g_guard_screen = "a screen";
  if (setjmp(g_screen_guard) != 0) {
    // A renderer met a fact of the USA cartridge that this release does not hold.
    g_screen_guard_on = false;
    s_drawn = nullptr;
    *name = "none";
    return 0;
  }
  g_screen_guard_on = true;
  int drawn = pick_and_draw_screen(pre_race, name);
  g_screen_guard_on = false;
  return drawn;
}

// The texture to show into the window: filling it without a game rectangle, else into
// the rectangle, through the filtered drawing when that takes it.
void draw_game_texture() {
  if (!s_renderer || !g_present_tex) return;
  SDL_Rect rect;
  if (!s_window.game_rect || !s_window.game_rect(&rect)) {
    SDL_RenderCopy(s_renderer, g_present_tex, nullptr, nullptr);
    return;
  }
  if (s_window.draw_filtered && s_window.draw_filtered(s_renderer, g_present_tex, &rect)) return;
  SDL_RenderCopy(s_renderer, g_present_tex, nullptr, &rect);
}

}  // namespace

void present_attach(SDL_Renderer* renderer, SDL_Texture* texture) {
  s_renderer = renderer;
  s_texture = texture;
  g_present_tex = texture;
}

void present_detach() {
  free_hd();
  s_renderer = nullptr;
  s_texture = nullptr;
  g_present_tex = nullptr;
}

void present_set_window(const PresentWindow& window) { s_window = window; }

void present_frame(int pre_race) {
  const char* name = "none";
  int drawn = pick_and_draw_guarded(pre_race, &name);
  g_screen_shown = name;
  if (!drawn) {
    fill_black();
    clear_window();
    g_texture_shown = false;
  } else {
    uint64_t start = present_timing_now();
    if (s_texture) SDL_UpdateTexture(s_texture, nullptr, g_fb, 4 * k_picture_width);
    g_present_tex = s_texture;
    present_timing_add(0, start);
    const ScreenRenderer* hd = s_drawn && s_drawn->draw_hd ? s_drawn : nullptr;
    if (hd && s_hd_check >= 2) hd_check(*hd, name);
    if (hd && s_gpu_road_check > 1 && std::strcmp(name, "race") == 0) gpu_road_check();
    start = present_timing_now();
    draw_hd_picture(name, hd);
    clear_window();
    draw_game_texture();
    present_timing_add(1, start);
    g_texture_shown = true;
  }
  test_outputs();
  uint64_t start = present_timing_now();
  if (s_window.menu) s_window.menu(port_frame_number());
  present_timing_add(2, start);
  start = present_timing_now();
  if (s_renderer) SDL_RenderPresent(s_renderer);
  present_timing_add(3, start);
  present_timing_frame(port_frame_number());
}

void present_show_last(bool picture_changed) {
  if (picture_changed && s_texture) {
    SDL_UpdateTexture(s_texture, nullptr, g_fb, 4 * k_picture_width);
    g_present_tex = s_texture;
    g_texture_shown = true;
  }
  clear_window();
  if (g_texture_shown) draw_game_texture();
  if (s_window.menu) s_window.menu(port_frame_number());
  if (s_renderer) SDL_RenderPresent(s_renderer);
}

void write_picture_bmp(const char* path) {
  uint8_t header[54] = {'B', 'M'};
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; i++) header[at + i] = uint8_t(v >> (8 * i));
  };
  const uint32_t row_bytes = 3 * k_picture_width, data_bytes = row_bytes * k_picture_height;
  put32(2, 54 + data_bytes);   // 172,086
  put32(10, 54);
  put32(14, 40);
  put32(18, k_picture_width);
  put32(22, k_picture_height);
  header[26] = 1;    // planes
  header[28] = 24;   // bits a pixel
  put32(34, data_bytes);
  std::vector<uint8_t> rows(data_bytes);
  for (int y = 0; y < k_picture_height; y++) {
    const uint32_t* line = g_fb + (k_picture_height - 1 - y) * k_picture_width;
    for (int x = 0; x < k_picture_width; x++) {
      uint8_t* p = &rows[size_t(y) * row_bytes + 3 * size_t(x)];
      p[0] = uint8_t(line[x]);
      p[1] = uint8_t(line[x] >> 8);
      p[2] = uint8_t(line[x] >> 16);
    }
  }
  FILE* f = fopen_utf8(path, "wb");
  if (!f) port_fatal("failed to open screenshot path for writing");
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header && std::fwrite(rows.data(), 1, rows.size(), f) == rows.size();
  if (std::fclose(f) != 0 || !ok) port_fatal("failed to write the screenshot");
}

namespace {

// libpng reports a failure by calling this, which must not return; its warnings (an
// ancillary chunk it skipped) change nothing about the picture and are not shown.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

// Far more than the chunks a picture of the game's size carries (a colour profile, a
// few texts), and far less than a crafted file could otherwise make the reader set aside.
constexpr png_alloc_size_t k_png_chunk_bytes = 1 << 20;
constexpr png_uint_32 k_png_kept_chunks = 32;

}  // namespace

int present_read_png(const char* path, uint8_t* rgb, int width, int height) {
  if (!path || !rgb || width <= 0 || height <= 0) return k_png_unreadable;
  FILE* f = fopen_utf8(path, "rb");
  if (!f) return k_png_unreadable;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; y++) rows[size_t(y)] = rgb + size_t(y) * size_t(width) * 3;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    if (png) png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(f);
    return k_png_unreadable;
  }
  volatile int result = k_png_unreadable;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    // The limits go in before the header is read: a picture larger than the one wanted
    // stops at its header, before anything the size of its rows is set aside.
    png_set_user_limits(png, png_uint_32(width), png_uint_32(height));
    png_set_chunk_malloc_max(png, k_png_chunk_bytes);
    png_set_chunk_cache_max(png, k_png_kept_chunks);
    // Only the chunks that make the picture are read; every other one (texts, colour
    // profiles, gamma, which the comparison never used) is passed over unread, so no
    // length it claims is ever set aside.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != png_uint_32(width) || png_get_image_height(png, info) != png_uint_32(height)) {
      result = k_png_other_size;
    } else {
      // Every kind of PNG as 8-bit RGB: palettes and small greys expanded, 16-bit samples
      // cut to their high byte, alpha dropped, grey spread to the three colours.
      png_set_expand(png);
      png_set_strip_16(png);
      png_set_strip_alpha(png);
      png_set_gray_to_rgb(png);
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      if (png_get_rowbytes(png, info) == size_t(width) * 3) {
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        result = k_png_read;
      }
    }
  } else if (png_get_image_width(png, info) != 0 &&
             (png_get_image_width(png, info) != png_uint_32(width) ||
              png_get_image_height(png, info) != png_uint_32(height))) {
    // The header named a size beyond the limits (libpng keeps the size it read).
    result = k_png_other_size;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return result;
}

bool present_write_picture_png(const char* path, const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (size_t i = 0; i < size_t(width) * size_t(height); i++) {
    rgb[3 * i] = uint8_t(pixels[i] >> 16);
    rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
    rgb[3 * i + 2] = uint8_t(pixels[i]);
  }
  FILE* f = fopen_utf8(path, "wb");
  if (!f) return false;
  struct Sink {
    FILE* f;
    bool ok;
  } sink{f, true};
  int made = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        Sink* s = static_cast<Sink*>(context);
        s->ok = s->ok && std::fwrite(data, 1, size_t(size), s->f) == size_t(size);
      },
      &sink, width, height, 3, rgb.data(), width * 3);
  bool closed = std::fclose(f) == 0;
  return made && sink.ok && closed;
}

int present_hd_factor(int internal_scale, int rect_height) {
  int fit = (rect_height + k_picture_height / 2) / k_picture_height;
  return internal_scale < fit ? internal_scale : fit;
}

uint64_t present_picture_hash(const uint32_t* picture) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int i = 0; i < k_picture_pixels; i++)
    for (int shift : {16, 8, 0}) {
      h ^= uint8_t(picture[i] >> shift);
      h *= 0x100000001B3ull;
    }
  return h;
}

void present_set_shot(uint32_t refresh, const char* path) {
  s_shot_on = path && *path;
  s_shot_refresh = refresh;
  s_shot_path = path ? path : "";
}
void present_set_shots(uint32_t first, uint32_t last, uint32_t every, const char* folder) {
  s_shots_on = folder && *folder;
  s_shots_first = first;
  s_shots_last = last;
  s_shots_every = every ? every : 1;
  s_shots_folder = folder ? folder : "";
}
void present_set_compare(uint32_t refresh, const char* path) {
  s_compare_on = path && *path;
  s_compare_refresh = refresh;
  s_compare_path = path ? path : "";
}
void present_set_hd_check(int factor) { s_hd_check = factor; }
void present_set_gpu_road_check(int factor) { s_gpu_road_check = factor; }
void gpu_road_check_total() {
  if (s_gpu_road_check > 1) gpu_road_line(" total");
}

const ScreenRenderer* const* present_screen_order(int* count) {
  *count = k_screen_count;
  return k_screen_order;
}

void present_use_screens(const ScreenRenderer* const* rows, int count) {
  s_screens = rows ? rows : k_screen_order;
  s_screen_count = rows ? count : k_screen_count;
}
