#pragma once
// Push-pull hole filling: every transparent pixel of an RGBA image's level 0
// is filled with colour spread in from the visible pixels around it, through
// the image's own mip levels. The visible colour is averaged down the
// pyramid weighted by alpha (push), then pulled back up into the holes from
// ever coarser levels (pull). Afterwards level 0 is opaque everywhere; levels
// 1..L hold the intermediates and are no proper pyramid. Host's thread.

#include <cstdint>

#include "render/imaging/tiled_image.h"

// For PixelType 3, 4 or 9; other types are left as they are.
void FillHoles(TiledImage* image);

// Push: level n + 1 from level n, pixel (x, y) the alpha- and tent-weighted
// mean of the 3 x 3 block of level n around (2x, 2y), opaque as soon as one of
// them is visible.
void FillHolesReduceLevel(TiledImage* image, int32_t n);

// Pull: the holes of level n take the colour of level n + 1 at their place,
// and level n becomes opaque.
void FillHolesExpandLevel(TiledImage* image, int32_t n);
