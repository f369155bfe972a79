// The window's filtered drawing: the GPU presenter when it draws, else the classic one.
#include "screens/presenter.h"

#include <SDL.h>

#include "services/settings.h"

bool present_draw_filtered(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect) {
  if (!renderer || !texture || !rect || rect->w <= 0 || rect->h <= 0) return false;
  const Settings* s = settings_current();
  int filter = s->picture_filter >= 0 && s->picture_filter <= 3 ? s->picture_filter : k_filter_sharp;
  if (gpu_present_draw(renderer, texture, rect, filter, s->crt_curvature)) return true;
  present_filter_draw(renderer, texture, rect, filter);
  return true;
}
