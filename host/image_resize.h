#pragma once
// Resizing the document before a run, as a user would in a host's image-size
// dialog: a separable triangle filter, which is bilinear interpolation when
// enlarging and widens to cover every source pixel when reducing (no
// aliasing). Pixel centres map onto pixel centres; the image's edges are
// clamped. Colour is weighted by alpha, so transparent pixels lend no colour
// to their neighbours.

#include <cstdint>

#include "host/image_io.h"

HostImage ResizeImage(const HostImage& source, int32_t width, int32_t height);
