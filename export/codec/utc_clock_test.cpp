/*
 * Checks the date conversion against known dates, against the C runtime's gmtime and across month
 * ends, with the clock fixed to a value the tests choose. The fixture installs FixedClock, which
 * reads gFixedSeconds, so a test sets that variable and then asks for the date. The last test
 * stands outside the fixture and looks at the real calendar clock.
 */
#include "export/codec/utc_clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"

namespace {

int64_t gFixedSeconds = 0;
int64_t FixedClock() { return gFixedSeconds; }

class UtcClockTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMetadataClock(FixedClock); }
  // The clock pointer is shared by the whole process, so a fixed clock left behind would reach
  // later tests.
  void TearDown() override { SetMetadataClock(nullptr); }
};

struct Civil {
  int32_t year, month, day, hour, minute, second;
};

Civil NowAt(int64_t seconds) {
  gFixedSeconds = seconds;
  Civil c{};
  UtcNow(&c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second);
  return c;
}

TEST_F(UtcClockTest, KnownDates) {
  struct Case {
    int64_t seconds;
    Civil expected;
  };
  // Second -1 needs the floor division; 2000 is a century year with a leap day, and the other rows
  // include a last second of a leap day and the start of 2100.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59}},
      {951782400, {2000, 2, 29, 0, 0, 0}},
      {1709251199, {2024, 2, 29, 23, 59, 59}},
      {4102444800, {2100, 1, 1, 0, 0, 0}},
      {1614865506, {2021, 3, 4, 13, 45, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const Civil t = NowAt(c.seconds);
    EXPECT_EQ(t.year, c.expected.year);
    EXPECT_EQ(t.month, c.expected.month);
    EXPECT_EQ(t.day, c.expected.day);
    EXPECT_EQ(t.hour, c.expected.hour);
    EXPECT_EQ(t.minute, c.expected.minute);
    EXPECT_EQ(t.second, c.expected.second);
  }
}

TEST_F(UtcClockTest, AgreesWithTheRuntimesUtcConversion) {
  // Every 9999th day and a few odd seconds over four centuries.
  for (int64_t s = -2208988800; s < 10000000000; s += 86399 * 9999 + 3607) {
    const std::time_t t = static_cast<std::time_t>(s);
    const std::tm* tm = std::gmtime(&t);
    // gmtime answers null for a time it cannot convert, which on some platforms includes those
    // before 1970.
    if (tm == nullptr) continue;
    const Civil c = NowAt(s);
    ASSERT_EQ(c.year, tm->tm_year + 1900) << s;
    ASSERT_EQ(c.month, tm->tm_mon + 1) << s;
    ASSERT_EQ(c.day, tm->tm_mday) << s;
    ASSERT_EQ(c.hour, tm->tm_hour) << s;
    ASSERT_EQ(c.minute, tm->tm_min) << s;
    ASSERT_EQ(c.second, tm->tm_sec) << s;
  }
}

TEST_F(UtcClockTest, DatePlusAnOffset) {
  gFixedSeconds = 1709078400 + 23 * 3600 + 30 * 60;  // 2024-02-28 23:30
  int32_t year = 0, month = 0, day = 0, hourMinute = 0;
  UtcDatePlus(&year, &month, &day, &hourMinute, 0);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20240228);
  EXPECT_EQ(hourMinute, 23 + 65536 * 30);
  // 23:30 plus 45 minutes crosses midnight into the leap day, at 00:15.
  UtcDatePlus(&year, &month, &day, &hourMinute, 45 * 60);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20240229);
  EXPECT_EQ(hourMinute, 0 + 65536 * 15);
  // The offset counts from the fixed time, not from the previous result: two days after 28
  // February is 1 March in a leap year.
  UtcDatePlus(&year, &month, &day, &hourMinute, 2 * 86400);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20240301);
}

TEST(UtcClock, WithoutAFixedClockTheCalendarIsRead) {
  SetMetadataClock(nullptr);
  const int64_t before = CalendarSeconds();
  int32_t year = 0;
  UtcNow(&year, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Freezing the clock at the second read beforehand gives the year to expect through the same
  // conversion.
  gFixedSeconds = before;
  int32_t expected = 0;
  SetMetadataClock(FixedClock);
  UtcNow(&expected, nullptr, nullptr, nullptr, nullptr, nullptr);
  SetMetadataClock(nullptr);
  EXPECT_NEAR(year, expected, 1);  // a new year may begin in between
  uint32_t seconds = 0;
  GetTimeSeconds(&seconds);
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(NowSeconds()), 2.0);
}

}  // namespace
