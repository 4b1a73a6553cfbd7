// Tests only: a net that frees itself, the procedural solid of a shape id
// built into one, and test names made of a case's name.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

#include "nets/poly_net.h"
#include "nets/procedural_solids.h"

struct NetOwner {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  NetOwner() {
    InitNet(net.get());
    SetNetParams(net.get(), 0.75f, 0.165f);
    ResetNet(net.get());
  }
  ~NetOwner() { FreeNetArrays(net.get(), nullptr); }
  NetOwner(const NetOwner&) = delete;
  NetOwner& operator=(const NetOwner&) = delete;
};

inline std::unique_ptr<NetOwner> BuildProceduralShape(int32_t shape, uint8_t fineDetail = 1) {
  auto owner = std::make_unique<NetOwner>();
  EXPECT_TRUE(BuildProceduralSolid(owner->net.get(), shape, nullptr, fineDetail)) << shape;
  return owner;
}

// A parameterised case's name as a test name: every character that is not
// a letter or digit becomes '_'.
template <typename Info>
std::string CaseTestName(const Info& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
