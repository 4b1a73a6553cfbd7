/*
 * Checks the lazy tables against their defining equations, known rows and round trips. Each test
 * that uses a table marks its own stack array first: the array starts with indeterminate contents,
 * and only the mark in entry 0 makes the next lookup build it.
 */
#include "projection/lazy_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MollweideTheta, SolvesTheMollweideEquationAndIsOdd) {
  float table[kLazyTableSize];
  MarkLazyTable(table);
  EXPECT_FALSE(IsLazyTableBuilt(table));
  // At phi 0 Newton's first step is already 0, so entry 0 becomes exactly 0 and replaces the mark,
  // which the next check sees.
  EXPECT_EQ(MollweideTheta(0.0f, table), 0.0f);
  EXPECT_TRUE(IsLazyTableBuilt(table));
  for (float phi : {0.1f, 0.5f, 0.9f, 1.2f, 1.4f}) {
    const float theta = MollweideTheta(phi, table);
    EXPECT_NEAR(2 * theta + std::sin(2 * theta), kPiF * std::sin(phi), 2e-3) << phi;
    EXPECT_EQ(MollweideTheta(-phi, table), -theta);
  }
  // The two entries beside pi/2 belong to 199 pi / 399 and 200 pi / 399.
  EXPECT_NEAR(MollweideTheta(kPiF / 2, table), 1.5445f, 5e-4);
}

TEST(RobinsonLookup, PublishedRowsAndThePole) {
  float X;
  EXPECT_FLOAT_EQ(RobinsonLookup(1.0f, X), 1.0f);
  EXPECT_FLOAT_EQ(X, 0.5322f);
  // |t| x 18 = 9 picks the 45 degree row; only the height takes the sign of t, X stays positive.
  EXPECT_NEAR(RobinsonLookup(-0.5f, X), -0.5571f, 1e-6);
  EXPECT_NEAR(X, 0.8962f, 1e-6);
  EXPECT_NEAR(RobinsonLookup(5.0f / 90.0f, X), 0.062f, 1e-6);
  EXPECT_EQ(RobinsonLookup(0.0f, X), 0.0f);
  EXPECT_EQ(X, 1.0f);
  // Halfway between the 40 and 45 degree rows.
  EXPECT_NEAR(RobinsonLookup(42.5f / 90.0f, X), (0.4958f + 0.5571f) / 2, 1e-6);
  EXPECT_NEAR(X, (0.9216f + 0.8962f) / 2, 1e-6);
}

TEST(RobinsonInverse, InvertsTheLookup) {
  float table[kCurveTableSize];
  MarkLazyTable(table);
  EXPECT_NEAR(RobinsonInverse(1.0f, table), 1.0f, 1e-6);
  // The bracket 0 to 0.2 is halved over 20 steps, so the bisection ends at 0.2 / 2^20 and not at
  // 0.
  EXPECT_NEAR(RobinsonInverse(0.0f, table), 0.2f / 1048576.0f, 1e-9);
  for (float t : {0.1f, 0.33f, 0.5f, 0.8f, 0.95f}) {
    float X;
    const float y = RobinsonLookup(t, X);
    EXPECT_NEAR(RobinsonInverse(y, table), t, 2e-3) << t;
    EXPECT_NEAR(RobinsonInverse(-y, table), -t, 2e-3) << t;
    // Bisected directly, without interpolating between entries 1/399 apart, hence the tighter
    // tolerance.
    EXPECT_NEAR(RobinsonLatForY(y), t, 1e-5) << t;
  }
}

TEST(EggArcTable, RunsFromZeroToOneForBothCurves) {
  for (int32_t egg : {0, 1}) {
    float table[kCurveTableSize];
    MarkLazyTable(table);
    EXPECT_EQ(EggArcTable(0.0f, table, 1.3f, egg), 0.0f);
    EXPECT_NEAR(EggArcTable(1.0f, table, 1.3f, egg), 1.0f, 1e-6);
    EXPECT_GT(table[400], 0.0f);
    EXPECT_NEAR(EggParamForArc(0.0f, table, 1.3f, egg), 0.0f, 1.0f / 1048576.0f);
    // Here the first step keeps hi at 1 and each later one raises lo, so t ends at 1 - 2^-20, just
    // the tolerance away.
    EXPECT_NEAR(EggParamForArc(1.0f, table, 1.3f, egg), 1.0f, 1.0f / 1048576.0f);
    const float t = EggParamForArc(0.4f, table, 1.3f, egg);
    EXPECT_NEAR(EggArcTable(t, table, 1.3f, egg), 0.4f, 1e-5);
  }
  // A unit-width ellipse is the half circle: half its arc at its middle.
  float table[kCurveTableSize];
  MarkLazyTable(table);
  EXPECT_NEAR(EggArcTable(0.5f, table, 1.0f, 0), 0.5f, 1e-5);
  EXPECT_NEAR(table[400], kPiF, 1e-4);
}

TEST(EggArcTable, IsNotRebuiltUntilMarkedAgain) {
  float table[kCurveTableSize];
  MarkLazyTable(table);
  const float narrow = EggArcTable(0.25f, table, 0.5f, 1);
  // The new width has no effect: a built table keeps answering for the width and curve it was
  // built with.
  EXPECT_EQ(EggArcTable(0.25f, table, 3.0f, 1), narrow);
  MarkLazyTable(table);
  EXPECT_NE(EggArcTable(0.25f, table, 3.0f, 1), narrow);
}

TEST(EggProfile, EndsOfTheEllipseAndTheEgg) {
  Vec3F p;
  EggProfile(0.0f, p, 2.0f, 0);
  EXPECT_NEAR(p.x, 0.0f, 1e-6);
  EXPECT_NEAR(p.y, -1.0f, 1e-6);
  EggProfile(0.5f, p, 2.0f, 0);
  EXPECT_NEAR(p.x, 2.0f, 1e-6);
  EggProfile(0.0f, p, 1.0f, 1);
  EXPECT_NEAR(p.y, 2.0f * std::pow(1.8, 1.5), 1e-5);
  EXPECT_EQ(p.z, 0.0f);
}

// A value that is not a number must not become an index: every lookup stays
// inside its table and answers with no number.
TEST(LazyTables, AnArgumentThatIsNotANumberStaysInsideTheTables) {
  const float nan = std::nanf("");
  float mollweide[kLazyTableSize];
  MarkLazyTable(mollweide);
  EXPECT_TRUE(std::isnan(MollweideTheta(nan, mollweide)));
  float curve[kCurveTableSize];
  MarkLazyTable(curve);
  EXPECT_TRUE(std::isnan(RobinsonInverse(nan, curve)));
  // The array now holds the Robinson table; without a new mark the egg lookup would read those
  // entries.
  MarkLazyTable(curve);
  EXPECT_TRUE(std::isnan(EggArcTable(nan, curve, 1.0f, 0)));
  float X;
  EXPECT_TRUE(std::isnan(RobinsonLookup(nan, X)));
  EXPECT_TRUE(std::isnan(X));
}

}  // namespace
