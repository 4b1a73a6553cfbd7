#pragma once
// Footprint samplers: the colour of a source image at a texture position
// (u, v) in 0..1, filtered over the footprint that four derivatives (texture
// units per output pixel) span. The anisotropic sampler takes its mip level
// from the footprint ellipse's minor radius and averages up to maxTaps
// lookups along the major axis; the isotropic sampler reads one texel at the
// level of the footprint's mean extent. Results are normalised RGBA; a
// sample that yields nothing is (0, 0, 0, 0). Pure reads of the image; the
// settings belong to the calling tile.

#include <cstdint>

#include "render/imaging/sampler_settings.h"

struct TiledImage;

// Anisotropic modes: all four derivatives, the x pair missing, the y pair
// missing, point mode.
constexpr int32_t kFootprintFull = 0;
constexpr int32_t kFootprintNoX = 1;
constexpr int32_t kFootprintNoY = 2;
constexpr int32_t kFootprintPoint = 3;

// One lookup at the fractional level level + frac, folded by the image's
// EdgeMode.
void SampleLevelBlend(const TiledImage* image, int32_t level, float frac, float u, float v, float out[4]);
// Folds the derivatives across tiled edges, flags steps across untiled
// ones, and scales them to level-0 pixels.
void FoldDerivatives(FootprintRecord& record);
// The mip level of a footprint's minor radius in level-0 pixels: its log2.
float FootprintLevel(float minorRadius);
// The level the last footprint handed over (settings.lastLevel, taken from
// its radius first when that is still pending).
float LastSampleLevel(SamplerSettings& settings);
// sharpen: the user's sharpening / 100; it shrinks the footprint.
void SampleAnisotropic(float dudx, float dvdx, float dudy, float dvdy, float u, float v, int32_t mode,
                       const TiledImage* image, float out[4], float sharpen, SamplerSettings& settings);
void SampleMip(float dudx, float dvdx, float dudy, float dvdy, float u, float v, int32_t mode,
               const TiledImage* image, float out[4], float sharpen, SamplerSettings& settings);
// Derivatives from a lattice point (u, v) to its neighbours one step back
// along x (uX, vX) and y (uY, vY), sampled at (us, vs); a neighbour whose u
// is exactly -1 is missing.
void SampleFromNeighbours(float uX, float vX, float uY, float vY, float u, float v, float us, float vs,
                          const TiledImage* image, float out[4], float sharpen, SamplerSettings& settings);
void SampleMipFromNeighbours(float uX, float vX, float uY, float vY, float u, float v, float us, float vs,
                             const TiledImage* image, float out[4], float sharpen, SamplerSettings& settings);
