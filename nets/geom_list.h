#pragma once
// Geometry node lists: the intrusive, circular, doubly linked lists of the
// nets (the sweep entries of a face lookup, and the points, planes, polygon
// vertices and curve segments of the builders). A list's head is itself a
// node with isHead set; it keeps the node count, and every node names the
// head of its list.

#include <cstdint>

#include "nets/net_geometry.h"

struct GeomNode {
  GeomPlane plane;
  double point[3];
  int32_t key;  // -99999 in a new node, -1 in a head
  uint8_t segFirst, segLast, segMiddle;
  int32_t useCount;
  GeomNode* refA;
  GeomNode* refB;
  uint8_t dead;
  uint8_t processed;
  GeomNode* pointRefs[4];
  // Sweep entries of a face lookup.
  float sweepMinX, sweepMaxX;
  int32_t sweepTriangle;  // -1 for a guard
  int32_t sweepDelta;     // +1 start, -1 end, 0 guard
  int32_t sweepSum;
  float sortKey;
  GeomNode* next;
  GeomNode* prev;
  GeomNode* owner;
  GeomNode* neighbours[3];
  uint32_t isHead;
  int32_t count;  // head: the nodes in the list
  uint16_t tag;
};

void InitGeomList(GeomNode* head);
void InitGeomNode(GeomNode* node);
// A new node right after the given record (a head or a node of the list);
// null when no memory is left.
GeomNode* NewGeomNode(GeomNode* after);
GeomNode* NewGeomPointNode(const double point[3], GeomNode* list, int32_t key);
void InsertGeomNodeAfter(GeomNode* node, GeomNode* record);
void UnlinkGeomNode(GeomNode* node);
void FreeGeomNode(GeomNode* node);
void MoveGeomNodeToFront(GeomNode* node);
void MoveGeomNodeToBack(GeomNode* node);
// keepOwner 0: the node sits in the other list's circle but still names its
// old head.
void MoveGeomNodeToList(GeomNode* node, GeomNode* otherList, uint8_t keepOwner);
void SpliceGeomList(GeomNode* fromList, GeomNode* toList, uint8_t updateOwners);
int32_t GeomListCount(const GeomNode* any);
bool IsGeomListEmpty(const GeomNode* any);
GeomNode* FirstGeomNode(const GeomNode* any);
// The circle read without its head.
GeomNode* NextGeomNode(const GeomNode* node);
GeomNode* PrevGeomNode(const GeomNode* node);
// Ascending by sortKey; left unsorted when its work arrays cannot be had.
void SortGeomList(GeomNode* any);
void FreeGeomList(GeomNode* any);
inline void MarkGeomNodeDead(GeomNode* node) { node->dead = 1; }
inline bool IsGeomNodeDead(const GeomNode* node) { return node->dead != 0; }
