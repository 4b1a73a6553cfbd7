#include "nets/poly_net.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/memory.h"

namespace {

TEST(PolyNetTest, InitLeavesAnUnbuiltNetThatOwnsNothing) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  EXPECT_EQ(net->cacheKey.projectionId, kNetKeyInvalid);
  EXPECT_EQ(net->selectedFace, -1);
  EXPECT_EQ(net->pageVertices, nullptr);
  FreeNetArrays(net.get(), nullptr);  // nothing to free
  FreeNetArrays(nullptr, nullptr);
}

TEST(PolyNetTest, FreeNetArraysFreesOnlyWhatTheNetOwns) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  net->pageVertices = static_cast<PageVertex*>(AllocBlock(sizeof(PageVertex) * 4, &net->arrayHandles[2], nullptr));
  net->triangles = static_cast<NetTriangle*>(AllocBlock(sizeof(NetTriangle) * 2, &net->arrayHandles[3], nullptr));
  net->ownsFaces = 1;
  PageVertex borrowed[2] = {};
  net->vertices2D = nullptr;
  net->vertices3D = nullptr;
  FreeNetArrays(net.get(), nullptr);
  EXPECT_EQ(net->pageVertices, nullptr);
  EXPECT_EQ(net->triangles, nullptr);
  EXPECT_EQ(net->ownsFaces, 0);
  net->pageVertices = borrowed;  // not the net's own: left alone
  FreeNetArrays(net.get(), nullptr);
  EXPECT_EQ(net->pageVertices, borrowed);
}

TEST(PolyNetTest, EnsureNetKeepsTheKeyOfItsLastBuild) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  net->lookupTries = 5;
  EnsureNet(12, net.get(), 0.5f, 0.165f, 0, 0.0f, 1, 0, nullptr, 1);
  EXPECT_EQ(net->cacheKey.projectionId, 12);
  EXPECT_EQ(net->cacheKey.pageAspect, 0.5f);
  EXPECT_EQ(net->lookupTries, 0);
  EXPECT_EQ(net->pageBottom, 0.5f);
  // The same arguments again: the net is left as it is.
  net->pageBottom = 7.0f;
  EnsureNet(12, net.get(), 0.5f, 0.165f, 0, 0.0f, 1, 0, nullptr, 1);
  EXPECT_EQ(net->pageBottom, 7.0f);
  // Another selected face rebuilds.
  net->selectedFace = 3;
  EnsureNet(12, net.get(), 0.5f, 0.165f, 0, 0.0f, 1, 0, nullptr, 1);
  EXPECT_EQ(net->pageBottom, 0.5f);
}

TEST(PolyNetTest, NoOutputHasANetYetAndLookupsMiss) {
  for (int32_t output : {1, 30, 45, 120, 337}) {
    EXPECT_FALSE(HasNetShape(output)) << output;
    EXPECT_FALSE(IsSphericonProjection(output)) << output;
  }
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  FaceLookup lookup{};
  lookup.hit = 1;
  float direction[3] = {};
  uint8_t outside = 0;
  FindNetTriangle(direction, net.get(), nullptr, 0.5f, 0.5f, &outside, &lookup);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(lookup.hit, 0);
  EXPECT_EQ(lookup.hitPoint[0], 1.0);
  GeomNode head;
  InitGeomList(&head);
  EXPECT_EQ(head.next, &head);
  EXPECT_EQ(head.prev, &head);
  EXPECT_EQ(head.sentinel, 1);
  EXPECT_EQ(head.intKey, -1);
}

}  // namespace
