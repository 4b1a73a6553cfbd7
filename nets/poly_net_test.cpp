#include "nets/poly_net.h"

#include <gtest/gtest.h>

TEST(PolyNetTest, Placeholder) {}
