/*
 * Keeps circular lists whose head is itself a node of the circle, so linking and unlinking need no
 * end cases. The owner field leads from a node to its head, which holds the count, so calls that
 * take a list accept the head or a node of it. A head must go through InitGeomList before use.
 * Moves are an unlink followed by an insert, which keeps the count in step with the circle.
 */
#include "nets/geom_list.h"

#include <cstring>

#include "platform/memory.h"

namespace {

// The zero fill leaves next, prev and owner null, so the caller must set the links before another
// node is linked to this one.
void SetNodeDefaults(GeomNode* node) {
  std::memset(node, 0, sizeof(GeomNode));
  node->key = -99999;
  node->tag = 0xFFFF;
}

// Links a free node right after record, without touching owners or counts.
void LinkAfter(GeomNode* node, GeomNode* record) {
  node->prev = record;
  node->next = record->next;
  record->next->prev = node;
  record->next = node;
}

void LinkOut(GeomNode* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
  node->next = node->prev = node;
}

GeomNode* HeadOf(const GeomNode* any) { return any->owner; }

}  // namespace

void InitGeomList(GeomNode* head) {
  SetNodeDefaults(head);
  head->key = -1;
  head->isHead = 1;
  head->next = head->prev = head->owner = head;
}

void InitGeomNode(GeomNode* node) {
  SetNodeDefaults(node);
  node->next = node->prev = node->owner = node;
}

GeomNode* NewGeomNode(GeomNode* after) {
  auto* node = static_cast<GeomNode*>(AllocBlock(static_cast<int32_t>(sizeof(GeomNode)), nullptr, nullptr));
  if (node == nullptr) return nullptr;
  SetNodeDefaults(node);
  node->next = node->prev = node;
  InsertGeomNodeAfter(node, after);
  return node;
}

GeomNode* NewGeomPointNode(const double point[3], GeomNode* list, int32_t key) {
  GeomNode* node = NewGeomNode(list);
  if (node == nullptr) return nullptr;
  for (int32_t i = 0; i < 3; ++i) node->point[i] = point[i];
  node->key = key;
  return node;
}

void InsertGeomNodeAfter(GeomNode* node, GeomNode* record) {
  LinkAfter(node, record);
  node->owner = record->owner;
  node->owner->count += 1;
}

void UnlinkGeomNode(GeomNode* node) {
  if (node == nullptr || node->isHead) return;
  node->owner->count -= 1;
  LinkOut(node);
}

void FreeGeomNode(GeomNode* node) {
  if (node == nullptr || node->isHead) return;
  UnlinkGeomNode(node);
  FreeBlock(&node, nullptr, nullptr);
}

void MoveGeomNodeToFront(GeomNode* node) {
  if (node->isHead) return;
  GeomNode* head = node->owner;
  UnlinkGeomNode(node);
  InsertGeomNodeAfter(node, head);
}

void MoveGeomNodeToBack(GeomNode* node) {
  if (node->isHead) return;
  GeomNode* head = node->owner;
  UnlinkGeomNode(node);
  // head->prev is read after the unlink: for a node that was already last it would otherwise be
  // the node itself, which would end up linked to itself outside the circle.
  InsertGeomNodeAfter(node, head->prev);
}

void MoveGeomNodeToList(GeomNode* node, GeomNode* otherList, uint8_t keepOwner) {
  GeomNode* other = HeadOf(otherList);
  if (node->owner == other) return;
  GeomNode* former = node->owner;
  if (!node->isHead) UnlinkGeomNode(node);
  InsertGeomNodeAfter(node, other);
  // The other head has counted the node by now, while an unlink would lower the former head's
  // count, so the owner must be put right, or the node spliced back, before that.
  if (keepOwner == 0) node->owner = former;
}

void SpliceGeomList(GeomNode* fromList, GeomNode* toList, uint8_t updateOwners) {
  GeomNode* from = HeadOf(fromList);
  GeomNode* to = HeadOf(toList);
  if (from->next == from) return;
  // Runs before the relinking, while the circle still ends at from. With updateOwners 0 the nodes
  // should already name the target head, or unlinking them later changes another list's count.
  if (updateOwners)
    for (GeomNode* n = from->next; n != from; n = n->next) n->owner = to;
  GeomNode* first = from->next;
  GeomNode* last = from->prev;
  GeomNode* tail = to->prev;
  tail->next = first;
  first->prev = tail;
  last->next = to;
  to->prev = last;
  to->count += from->count;
  from->count = 0;
  from->next = from->prev = from;
}

int32_t GeomListCount(const GeomNode* any) { return any != nullptr ? HeadOf(any)->count : -1; }

bool IsGeomListEmpty(const GeomNode* any) { return HeadOf(any)->next->isHead != 0; }

// On an empty list this is the head itself, so check isHead before reading it as an entry.
GeomNode* FirstGeomNode(const GeomNode* any) { return HeadOf(any)->next; }

GeomNode* NextGeomNode(const GeomNode* node) { return node->next->isHead ? node->next->next : node->next; }

GeomNode* PrevGeomNode(const GeomNode* node) { return node->prev->isHead ? node->prev->prev : node->prev; }

void SortGeomList(GeomNode* any) {
  if (IsGeomListEmpty(any)) return;
  GeomNode* head = HeadOf(any);
  const int32_t n = head->count;
  auto* keys = static_cast<float*>(AllocBlock(n * static_cast<int32_t>(sizeof(float)), nullptr, nullptr));
  auto* nodes = static_cast<uint64_t*>(AllocBlock(n * static_cast<int32_t>(sizeof(uint64_t)), nullptr, nullptr));
  if (keys != nullptr && nodes != nullptr) {
    int32_t i = 0;
    for (GeomNode* node = head->next; node != head && i < n; node = node->next, ++i) {
      keys[i] = node->sortKey;
      nodes[i] = reinterpret_cast<uintptr_t>(node);
    }
    QuickSortByKey(keys, nodes, 0, i - 1);
    // Sending the nodes to the back in ascending order leaves the whole circle sorted: 3, -1, 2
    // becomes 3, 2, -1, then 3, -1, 2, then -1, 2, 3. Owners and count end as they were.
    for (int32_t k = 0; k < i; ++k) MoveGeomNodeToBack(reinterpret_cast<GeomNode*>(static_cast<uintptr_t>(nodes[k])));
  }
  FreeBlock(&keys, nullptr, nullptr);
  FreeBlock(&nodes, nullptr, nullptr);
}

void FreeGeomList(GeomNode* any) {
  if (any == nullptr) return;
  GeomNode* head = HeadOf(any);
  if (head->count < 1) return;
  GeomNode* node = head->next;
  while (!node->isHead) {
    GeomNode* next = node->next;
    FreeGeomNode(node);
    node = next;
  }
}
