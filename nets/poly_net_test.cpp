#include "nets/poly_net.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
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

TEST(PolyNetTest, MapProjectionsHaveNoNet) {
  // Equirectangular and Hammer are drawn by their own formulas.
  for (int32_t output : {1, 11}) {
    EXPECT_FALSE(HasNetShape(output)) << output;
    EXPECT_FALSE(IsSphericonProjection(output)) << output;
  }
}

TEST(PolyNetTest, ThePageOfNewParametersAndAPointOffIt) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  net->errorCode = 5;
  net->cacheKey.projectionId = 12;
  SetNetParams(net.get(), 0.5f, 0.2f);
  EXPECT_EQ(net->pageLeft, 0.0f);
  EXPECT_EQ(net->pageRight, 1.0f);
  EXPECT_EQ(net->pageTop, 0.0f);
  EXPECT_EQ(net->pageBottom, 0.5f);
  EXPECT_EQ(net->pageCentreX, 0.5f);
  EXPECT_EQ(net->tabSize, 0.2f);
  for (int32_t anchor : net->anchorVertex) EXPECT_EQ(anchor, -1);
  EXPECT_EQ(net->errorCode, 0);
  EXPECT_EQ(net->cacheKey.projectionId, kNetKeyInvalid);
  SetNetParams(nullptr, 0.5f, 0.2f);  // ignored
  // Points right of and below the page [0, 1] x [0, 0.5] lie off the net.
  for (const std::array<float, 2> xy : {std::array<float, 2>{1.5f, 0.25f}, std::array<float, 2>{0.5f, 0.75f}}) {
    FaceLookup lookup{};
    lookup.hit = 1;
    lookup.page = 1;
    float direction[3] = {};
    uint8_t outside = 0;
    FindNetTriangle(direction, net.get(), nullptr, xy[0], xy[1], &outside, &lookup);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(lookup.hit, 0);
    EXPECT_EQ(lookup.page, 0);
    EXPECT_EQ(lookup.hitPoint[0], 1.0);
    EXPECT_EQ(lookup.hitPoint[1], 0.0);
    EXPECT_EQ(lookup.hitPoint[2], 0.0);
  }
}

TEST(PolyNetTest, AGeomListHeadStartsEmpty) {
  GeomNode head;
  std::memset(&head, 0x5A, sizeof head);
  InitGeomList(&head);
  EXPECT_EQ(head.next, &head);
  EXPECT_EQ(head.prev, &head);
  EXPECT_EQ(head.sentinel, 1);
  EXPECT_EQ(head.count, 0);
  EXPECT_EQ(head.key, 0.0);
  EXPECT_EQ(head.intKey, -1);
}

}  // namespace
