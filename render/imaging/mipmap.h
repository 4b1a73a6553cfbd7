#pragma once
// The mip pyramid of a TiledImage: levels 1..L computed from level 0, each
// level from the one below by one fixed 6 x 6 reduction kernel, as one tiled
// job of the tile scheduler per level.
//
// The kernel K is the outer product of (0.25, 4, 16, 16, 4, 0.25) with
// itself, its four corners (0.0625) set to 0: 32 non-zero integer taps that
// sum to 1640. Output pixel (x, y) of level L+1 lays it on source rows
// 2y-2..2y+3 and columns 2x-2..2x+3 of level L, centred between source
// pixels 2x and 2x+1.
//
// The 2:1 reduction (job kind -1000) reads the pixels of level L directly;
// the resampling reduction (kind -1001, for images whose resampleMips is set)
// evaluates the same kernel by bilinear lookups at positions scaled to the
// actual sizes of the two levels, so levels whose size was rounded up are
// sampled where they really lie.

#include <cstdint>

#include "host/plugin_api.h"
#include "render/imaging/tile_scheduler.h"

struct TiledImage;

// The reduction kernel, rows by columns.
extern const int32_t kMipKernel[6][6];

// Computes levels 1..L in ascending order, one level job after the other, then
// marks the pyramid built (mipState 2). False, with mipState unchanged, when a
// level job did not complete (cancelled or failed); the levels from there up
// are then not valid. An image of top level 0 needs no job. Host's thread,
// while no tiled job runs.
bool BuildMipmaps(TiledImage* image);

// Runs the job that computes level L+1 of the image.
JobResult PostMipJob(TiledImage* image, int32_t level);

// The worker's step of a mip job: reduces the job's tile of level L+1. True
// when the kind was -1000 or -1001, false (nothing done) for any other kind.
bool RunMipJob(TileJob* job, int32_t kind);

bool IsMipJob(const TileJob* job);

// Compute the pixels of rect in level L+1 from level L; rect is clamped to
// level L+1 in place. Nothing for L+1 beyond the top level or an empty rect.
void DownsampleLevel(TiledImage* image, int32_t level, VRect* rect);
void DownsampleLevelResampled(TiledImage* image, int32_t level, VRect* rect);
