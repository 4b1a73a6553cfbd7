#pragma once
// The colours of samples that do not show the source (outside the
// projection, net paper, holes, false-colour faces, the brick preview) and
// the shading of sampled colours by output: the two globes lit like a
// glossy ball, the cosine falloff, the folded flaps and the disc spheres.

#include <cstdint>

struct MappedPoint;
struct ProjectionView;

// True when the point takes a special colour instead of a sample; also sets
// point.special to 1 or 0.
bool IsSpecialPoint(MappedPoint& point, const ProjectionView& view);
void SpecialPointColour(const MappedPoint& point, const ProjectionView& view, float out[4]);
// Shades a sampled colour in place by the output and input projection.
void ShadeGlobe(float colour[4], const ProjectionView& view, const MappedPoint& point);
// The plane y of output point v: (v - 1/2) x planeScale x outAspect.
float GlobePixelScale(float v, const ProjectionView& view);

// The 21-entry sky-to-ground colours (entry 0 straight up, 20 straight down)
// at v in -1..1 (1 up), interpolated, 0..1.
void SkyGroundRamp(float v, float out[3]);
// A 21-entry RGB table (0..255) at v in -1..1, entry 0 at v = 1.
void ColourRamp21(float v, const uint8_t table[21][3], float out[3]);
// A 201-entry table at v in -1..1, entry 0 at v = 1, entry 200 at v = -1.
float Ramp201(float v, const float table[201]);
// The light ramps of the globe shading by channel (0 red, 1 green, 2 blue),
// indexed as Ramp201 reads them.
const float* LightRamp(int32_t channel);
// The share of the sky reflected by a glossy ball (refractive index 1.58)
// at the point whose outward normal is n (z toward the viewer).
float FresnelReflectance(const float n[3]);
// The highlight of a light whose direction makes the cosine d with the
// normal: 0.7 when they coincide, none beyond about 8 degrees.
float SpecularHighlight(float d);
