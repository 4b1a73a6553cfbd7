/*
 * Fills a zeroed parameter record, collects the keywords it yields and compares the whole list, so
 * order and extra words count too. KeywordsOf clears its own IptcInfo on each call, so no case
 * sees another's keywords.
 */
#include "export/settings_keywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/parameter_record.h"
#include "projection/projection_names.h"

namespace {

std::vector<std::string> KeywordsOf(const ParameterRecord& params) {
  IptcInfo info;
  ClearIptcKeywords(&info);
  AddSettingsKeywords(&info, &params);
  std::vector<std::string> out;
  for (int32_t i = 0; i < info.keywordCount; ++i) out.push_back(info.keywords[i]);
  return out;
}

TEST(SettingsKeywords, TheSettingsThatChooseKeywords) {
  ParameterRecord params;
  std::memset(&params, 0, sizeof params);
  params.exportKind = 3;
  params.output = 2;
  params.glue = 5;
  params.grid = 2;
  params.grid2 = 1;
  params.anamorphosis = 1;
  params.brickPlates = 1;
  std::vector<std::string> expected = {OutputProjectionName(2)};
  // A projection without a family name is expected to add no keyword for it, not an empty one.
  if (ProjectionFamilyName(2)[0] != '\0') expected.push_back(ProjectionFamilyName(2));
  for (const char* k : {"grid", "graticule", "anamorphic"}) expected.push_back(k);
  expected.push_back(BlendModeName(5));
  EXPECT_EQ(KeywordsOf(params), expected);

  // The graticule keywords follow the older grid choice, not the spacing.
  params.grid = 0;
  params.grid2 = 5;
  params.anamorphosis = 0;
  params.glue = 1;
  params.exportKind = 0;
  // Output is still 2, yet exportKind 0 yields no projection name. brickPlates, which added
  // nothing under exportKind 3, now picks the only word.
  EXPECT_EQ(KeywordsOf(params), std::vector<std::string>{"plates"});
  params.brickPlates = 0;
  EXPECT_EQ(KeywordsOf(params), std::vector<std::string>{"bricks"});
}

}  // namespace
