#pragma once
// The thorn layouts: the six faces of the cube, each drawn conformally in one
// cell of a 4 x 4 grid, the grid warped by a power so that the faces taper.
// The plain and the levo layout use different cells. Both need lookup table
// 2 (the conformal cube face) in the lookup image.

#include <cstdint>

#include "projection/sphere/sphere_math.h"

struct TiledImage;

// The cube face of the grid cell under (x, y), the grid of cols x rows unit
// cells centred on the origin; outside in an empty cell and beyond the grid.
void ThornCore(float x, float y, int32_t cols, int32_t rows, Vec3F& dir, bool& outside, TiledImage* lut, bool levo);
// The thorn: the point shifted (when shift is set), reflected, turned and
// scaled, raised to 3/4, turned by 45 degrees, then ThornCore.
void UnprojectThorn(float x, float y, int32_t cols, int32_t rows, Vec3F& dir, bool& outside, TiledImage* lut,
                    bool levo, bool shift);
