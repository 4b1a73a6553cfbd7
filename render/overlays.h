#pragma once
// Overlays of the rendered cells and the colour operators they and the cell
// renderer share. Colours are straight RGBA floats.
//
// The line drawing of the overlays (graticule, contour and edge lines) is
// not built yet: the cell renderer skips those passes.

// dst = src over dst, in place; nothing for a transparent src.
void CompositeOver(const float src[4], float dst[4]);
// src over dst as if dst were opaque: dst's colour moves toward src by src's
// alpha and dst keeps its own alpha.
void CompositeOverOpaque(const float src[4], float dst[4]);
// The alpha-weighted mix of a and b with b's share w.
void MixRGBA(float out[4], const float a[4], const float b[4], float w);
