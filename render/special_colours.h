#pragma once
// The colours of samples that do not show the source (outside the
// projection, net paper, holes, false-colour faces, the brick preview) and
// the shading of sampled colours by output.
//
// The globe lighting of outputs 139 and 143 is not built yet; ShadeGlobe
// leaves their colours as sampled.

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
