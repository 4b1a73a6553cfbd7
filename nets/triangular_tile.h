#pragma once
// The repeating net of the tetra tile: a page point carried into the one
// tile of the net that the lookup searches.

struct FaceLookup;
struct PolyNet;

// (x, y) sheared onto the triangular lattice (y by 2 / sqrt 3, x by half of
// that), then each coordinate wrapped into its range with the repetition
// period: y into the net's page y range, x into the lookup's sweep x range.
// A coordinate whose range is empty is left as sheared.
void WrapTriangularTile(float period, const PolyNet* net, float x, float y, float* X, float* Y,
                        const FaceLookup* lookup);
