#pragma once
// What the contour overlays measure at every mapped point: the distance to
// the nearest reference dot of the indicatrix and to the nearest marked
// vertex of the view's net. The renderer draws the contours of both fields.

#include "projection/sphere/sphere_math.h"

struct MappedPoint;
struct MappingScratch;
struct ProjectionView;

// The squared distance from the turned direction to the first reference dot
// nearer than 0.15, searched from the dot the job hit last, into the record's
// dotDistance; 0.0225 (0.15 squared) when none is that near.
void NearestReferenceDot(const ProjectionView& view, const Vec3F& direction, MappedPoint& record,
                         MappingScratch* scratch);

// The disc of the net (a marked vertex with its radius) nearest to the 3-D
// point hit on the record's face, among the two discs of the cluster of the
// face's group that belong to that group: vertexDistance = its squared
// distance less its radius squared, vertexFlag set when one was found and
// the hit does not lie above its rim plane.
void NearestNetVertex(const ProjectionView& view, const double hit[3], MappedPoint& record);
