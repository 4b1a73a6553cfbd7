/*
 * Turns a count of seconds into a UTC date and time by integer arithmetic alone. UtcNow and
 * UtcDatePlus take the seconds from a replaceable clock held in one file-wide pointer and skip
 * each output that is null. GetTimeSeconds does not go through that pointer, so a fixed clock has
 * no effect on it.
 */
#include "export/codec/utc_clock.h"

#include "platform/clock.h"

namespace {

CalendarClock gMetadataClock = nullptr;

int64_t MetadataSeconds() { return gMetadataClock != nullptr ? gMetadataClock() : CalendarSeconds(); }

// Floor division, so that times before 1970 fall on the day before.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

struct CivilTime {
  int64_t year;
  int32_t month, day, hour, minute, second;
};

// Seconds since 1970 as a date of the proleptic Gregorian calendar.
CivilTime ToCivil(int64_t seconds) {
  const int64_t days = FloorDiv(seconds, 86400);
  // The floor keeps this within 0..86399: second -1 is day -1 with 86399 left, 23:59:59.
  const int64_t daySeconds = seconds - days * 86400;
  // Days counted from 1 March of year 0, in 400-year eras of 146097 days.
  const int64_t shifted = days + 719468;
  const int64_t era = FloorDiv(shifted, 146097);
  const int64_t dayOfEra = shifted - era * 146097;
  // The corrections take out leap days, so a cycle's last day stays in its year: day 146096 gives
  // (146096 - 100 + 4 - 1) / 365 = 399.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Starting in March puts the leap day last. Day 306 gives 1532 / 153 = 10, which is January, and
  // day 1.
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CivilTime t;
  t.day = static_cast<int32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  t.month = static_cast<int32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  // January and February still belong to the March-based year that began before them.
  t.year = yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0);
  t.hour = static_cast<int32_t>(daySeconds / 3600);
  t.minute = static_cast<int32_t>(daySeconds / 60 % 60);
  t.second = static_cast<int32_t>(daySeconds % 60);
  return t;
}

}  // namespace

void SetMetadataClock(CalendarClock clock) { gMetadataClock = clock; }

void GetTimeSeconds(uint32_t* out) {
  if (out != nullptr) *out = NowSeconds();
}

void UtcDatePlus(int32_t* year, int32_t* month, int32_t* day, int32_t* hourMinute, int64_t offsetSeconds) {
  const CivilTime t = ToCivil(MetadataSeconds() + offsetSeconds);
  if (year != nullptr) *year = static_cast<int32_t>(t.year);
  if (month != nullptr) *month = t.month;
  if (day != nullptr) *day = t.day;
  if (hourMinute != nullptr) *hourMinute = t.hour + 65536 * t.minute;
}

void UtcNow(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute, int32_t* second) {
  const CivilTime t = ToCivil(MetadataSeconds());
  if (year != nullptr) *year = static_cast<int32_t>(t.year);
  if (month != nullptr) *month = t.month;
  if (day != nullptr) *day = t.day;
  if (hour != nullptr) *hour = t.hour;
  if (minute != nullptr) *minute = t.minute;
  if (second != nullptr) *second = t.second;
}
