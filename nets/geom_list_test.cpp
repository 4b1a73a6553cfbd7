/*
 * Checks the node lists through their public calls, with heads on the stack and entries from
 * NewGeomNode, comparing the sort keys read around the circle. One test sorts, wraps around and
 * frees; the other splices two lists and moves a node between them. Each frees its entries before
 * the heads go out of scope.
 */
#include "nets/geom_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> Keys(GeomNode* head) {
  std::vector<float> keys;
  for (GeomNode* n = head->next; !n->isHead; n = n->next) keys.push_back(n->sortKey);
  return keys;
}

// Appends, because head->prev is the last node, or the head itself while the list is empty.
GeomNode* Add(GeomNode* head, float key) {
  GeomNode* n = NewGeomNode(head->prev);
  n->sortKey = key;
  return n;
}

TEST(GeomList, SortAndWalk) {
  GeomNode head;
  InitGeomList(&head);
  SortGeomList(&head);  // empty
  EXPECT_TRUE(IsGeomListEmpty(&head));
  for (float k : {3.0f, -1.0f, 2.0f, 2.0f, 7.5f}) Add(&head, k);
  EXPECT_EQ(GeomListCount(&head), 5);
  SortGeomList(&head);
  EXPECT_EQ(Keys(&head), (std::vector<float>{-1.0f, 2.0f, 2.0f, 3.0f, 7.5f}));
  GeomNode* first = FirstGeomNode(&head);
  EXPECT_EQ(NextGeomNode(head.prev), first);
  EXPECT_EQ(PrevGeomNode(first), head.prev);
  FreeGeomList(&head);
  EXPECT_EQ(GeomListCount(&head), 0);
  EXPECT_EQ(head.next, &head);
}

TEST(GeomList, SpliceAndMove) {
  GeomNode a, b;
  InitGeomList(&a);
  InitGeomList(&b);
  SpliceGeomList(&b, &a, 1);  // an empty source changes nothing
  EXPECT_EQ(GeomListCount(&a), 0);
  Add(&a, 1);
  Add(&a, 2);
  for (float k : {3.0f, 4.0f, 5.0f}) Add(&b, k);
  SpliceGeomList(&b, &a, 1);
  EXPECT_EQ(Keys(&a), (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(GeomListCount(&a), 5);
  EXPECT_TRUE(IsGeomListEmpty(&b));
  EXPECT_EQ(a.prev->owner, &a);
  // A node moved without its owner sits in b's circle, still naming a;
  // splicing back restores a consistent list.
  GeomNode* moved = a.next;
  MoveGeomNodeToList(moved, &b, 0);
  EXPECT_EQ(b.next, moved);
  EXPECT_EQ(moved->owner, &a);
  EXPECT_EQ(GeomListCount(&b), 1);
  // Owners need no update here, since the moved node still names a. The splice appends, so key 1
  // comes back behind 5.
  SpliceGeomList(&b, &a, 0);
  EXPECT_EQ(Keys(&a), (std::vector<float>{2, 3, 4, 5, 1}));
  MoveGeomNodeToFront(a.prev);
  EXPECT_EQ(Keys(&a), (std::vector<float>{1, 2, 3, 4, 5}));
  FreeGeomList(&a);
  EXPECT_EQ(GeomListCount(&a), 0);
}

}  // namespace
