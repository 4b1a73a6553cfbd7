#pragma once
// The per-point mapping of the lobed outputs: the plane point folded into
// the first of n sectors, opened up by a complex power, mapped by the
// layout's base mapping and closed again by the inverse conformal power on
// the sphere, then turned back into its sector.

#include "projection/sector_layout.h"
#include "projection/sphere/complex.h"
#include "projection/sphere/sphere_math.h"

struct FaceLookup;
struct PolyNet;
struct TiledImage;

// Plane point to unit direction, or outside. netContext is handed unchanged
// to the net lookups of the net kinds. Writes the lookup's sector index (and
// its quadrant for the default kind); lookup and net may be null (the net
// kinds are then outside).
void MapSectorPoint(const Complex& point, bool& outside, Vec3& dir, TiledImage* lut, void* netContext,
                    const SectorLayout& layout, const PolyNet* net, FaceLookup* lookup);
void MapSectorPointF(const Complex& point, bool& outside, Vec3F& dir, TiledImage* lut, void* netContext,
                     const SectorLayout& layout, const PolyNet* net, FaceLookup* lookup);
