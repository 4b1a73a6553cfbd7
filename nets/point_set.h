#pragma once
// Point-set solids: a set of points on the unit sphere, laid by a
// shape-specific generator along spirals, arms, arcs and curves; every
// point's cell (the part of its tangent plane nearer to it than to any
// other point) cut into triangles that become the net's 3D faces, their
// corners shared with the neighbouring cells. The faces of a cell carry its
// point, its key and its tag. Pure geometry on the host's thread; every
// loop is bounded by the point count.

#include <cstdint>

#include "nets/geom_list.h"
#include "nets/poly_net.h"

struct PointSetOptions {
  uint8_t clipFlat;        // cut corners above 160 degrees off as sliver triangles
  uint8_t overlapTestOff;  // the net's skipOverlapTest
  uint32_t cutMode;        // the net's cutMode
  uint32_t fanApex;        // 0 longest edge to the next corner, 1 largest |y|, else nearest the y axis
  uint32_t curveMask;      // bits of the curve generators
  int32_t baseShape;       // the solid whose faces carry the traced arcs
  double pull;             // fraction of the way to the unit sphere every cell corner is pulled
  double mergeTol;         // points, cell corners and 3D vertices nearer than this are one
  double clipTol;          // how far beyond a plane a corner lies before it is cut off
  GeomNode* curveSegments;  // where the tracers record their segments; null none
};

void InitPointSetOptions(PointSetOptions& options);
void CopyPointSetOptions(const PointSetOptions& options, PolyNet* net);

void BuildPointSetSolid(PolyNet* net, BufferProcs* bufferProcs, int32_t shapeId);
// Fills an empty point list for shape ids 155 to 164, 191 to 210 and 231 to
// 263 and adjusts the options; other ids add nothing.
void GeneratePointSet(GeomNode* points, PointSetOptions& options, int32_t shapeId);
// The cell polygon of p (its corners in any order) into an empty list.
void BuildCellPolygon(GeomNode* p, GeomNode* points, GeomNode* polygon, double clipTol, double mergeTol);
// The cell polygon as triangles about its centre point.
void PolygonToFaces(GeomNode* polygon, GeomNode* centre, PolyNet* net, const PointSetOptions& options);
// Every point's key becomes the first 3D vertex within 0.002 of it, or -1.
void MatchPointsToVertices(GeomNode* points, const PolyNet* net);

// A point node at the front of the list unless one lies nearer than tol
// (then null).
GeomNode* AddPointIfFar(const Vec3& point, GeomNode* list, int32_t key, double tol);
// The first node nearer than tol (found 1), else a new node (found 0).
GeomNode* FindOrAddPoint(const Vec3& point, GeomNode* list, int32_t key, int32_t& found, double tol);
