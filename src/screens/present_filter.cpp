// The picture filters drawn with plain 2D renderer operations, for any SDL renderer:
// a nearest or linear copy of the picture into the game rectangle, with the scanline
// strip and the aperture mask laid over it for "scanlines" and "crt".
#include <SDL.h>

#include "screens/presenter.h"

SDL_Texture* g_lines;  // 1 x k, black with alpha: one game line's window rows
SDL_Texture* g_mask;   // 3 x 1: the reddish, greenish and bluish columns
SDL_Renderer* g_owner; // the renderer both textures belong to

namespace {

int s_lines_k, s_lines_strength;

constexpr int k_strength_scanlines = 120;
constexpr int k_strength_crt = 150;
constexpr uint8_t k_glow_alpha = 56;
constexpr uint32_t k_mask_pixels[3] = {0xFFFFC8C8u, 0xFFC8FFC8u, 0xFFC8C8FFu};

void drop_textures() {
  if (g_lines) SDL_DestroyTexture(g_lines);
  if (g_mask) SDL_DestroyTexture(g_mask);
  g_lines = g_mask = nullptr;
  s_lines_k = s_lines_strength = 0;
}

// Textures of another renderer are no use here (and that renderer may be gone).
void own(SDL_Renderer* renderer) {
  if (g_owner == renderer) return;
  g_lines = g_mask = nullptr;  // left to their renderer, which destroys them with itself
  s_lines_k = s_lines_strength = 0;
  g_owner = renderer;
}

SDL_Texture* mask_for(SDL_Renderer* renderer) {
  own(renderer);
  if (g_mask) return g_mask;
  g_mask = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 3, 1);
  if (!g_mask) return nullptr;
  SDL_UpdateTexture(g_mask, nullptr, k_mask_pixels, int(sizeof k_mask_pixels));
  SDL_SetTextureBlendMode(g_mask, SDL_BLENDMODE_MOD);
  SDL_SetTextureScaleMode(g_mask, SDL_ScaleModeNearest);
  return g_mask;
}

// The strip repeated down the rectangle, one copy per game line: what tiling it at
// scale 1 from the rectangle's top gives, the last copy cut at the rectangle's bottom.
void tile_rows(SDL_Renderer* renderer, SDL_Texture* strip, int k, const SDL_Rect* rect) {
  for (int y = 0; y < rect->h; y += k) {
    int h = rect->h - y < k ? rect->h - y : k;
    SDL_Rect src{0, 0, 1, h};
    SDL_Rect dst{rect->x, rect->y + y, rect->w, h};
    SDL_RenderCopy(renderer, strip, &src, &dst);
  }
}

void tile_columns(SDL_Renderer* renderer, SDL_Texture* mask, const SDL_Rect* rect) {
  for (int x = 0; x < rect->w; x += 3) {
    int w = rect->w - x < 3 ? rect->w - x : 3;
    SDL_Rect src{0, 0, w, 1};
    SDL_Rect dst{rect->x + x, rect->y, w, rect->h};
    SDL_RenderCopy(renderer, mask, &src, &dst);
  }
}

void scanlines(SDL_Renderer* renderer, int k, int strength, const SDL_Rect* rect) {
  if (k < 2) return;
  if (SDL_Texture* strip = lines_for(renderer, k, strength)) tile_rows(renderer, strip, k, rect);
}

}  // namespace

int present_filter_k(int rect_height) {
  int k = (rect_height + 112) / 224;
  return k < 1 ? 1 : k;
}

void lines_alpha(int k, int strength, uint8_t* alpha) {
  for (int row = 0; row < k; row++) alpha[row] = 0;
  if (k < 2) return;
  int b = k == 2 ? 1 : k / 3;
  for (int j = 1; j <= b; j++) alpha[k - b + j - 1] = uint8_t(j * strength / b);
  if (k > 3) alpha[k - b - 1] = uint8_t(strength / 4);
}

SDL_Texture* lines_for(SDL_Renderer* renderer, int k, int strength) {
  own(renderer);
  if (g_lines && s_lines_k == k && s_lines_strength == strength) return g_lines;
  if (g_lines) SDL_DestroyTexture(g_lines);
  g_lines = nullptr;
  s_lines_k = s_lines_strength = 0;
  if (k < 1 || k > k_filter_k_max) return nullptr;
  uint8_t alpha[k_filter_k_max];
  lines_alpha(k, strength, alpha);
  uint32_t pixels[k_filter_k_max];
  for (int row = 0; row < k; row++) pixels[row] = uint32_t(alpha[row]) << 24;
  g_lines = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, k);
  if (!g_lines) return nullptr;
  SDL_UpdateTexture(g_lines, nullptr, pixels, 4);
  SDL_SetTextureBlendMode(g_lines, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(g_lines, SDL_ScaleModeNearest);
  s_lines_k = k;
  s_lines_strength = strength;
  return g_lines;
}

void present_filter_draw(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect, int filter) {
  int k = present_filter_k(rect->h);
  // Beyond what any window shows: the strip would be larger than its fixed room.
  if (k > k_filter_k_max) k = k_filter_k_max;
  SDL_SetTextureScaleMode(texture, filter == k_filter_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopy(renderer, texture, nullptr, rect);
  if (filter == k_filter_crt) {
    SDL_BlendMode blend;
    uint8_t alpha;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureAlphaMod(texture, &alpha);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    SDL_SetTextureAlphaMod(texture, k_glow_alpha);
    SDL_RenderCopy(renderer, texture, nullptr, rect);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureAlphaMod(texture, alpha);
    scanlines(renderer, k, k_strength_crt, rect);
    if (k > 2) {
      if (SDL_Texture* mask = mask_for(renderer)) tile_columns(renderer, mask, rect);
    }
  } else if (filter == k_filter_scanlines) {
    scanlines(renderer, k, k_strength_scanlines, rect);
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
}

void present_filter_shutdown() {
  drop_textures();
  g_owner = nullptr;
}
