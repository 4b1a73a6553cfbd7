#include "host/descriptor_store.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/script_enums.h"

namespace {

TEST(DescriptorStore, BadAssignmentsAreRefusedWithAMessage) {
  DescriptorContent content = {};
  std::string error;
  struct Case { const char* text; const char* mentions; };
  const Case cases[] = {
      {"outptu=cube", "unknown parameter"},  {"output=no such projection", "no value"},
      {"latitude=north", "takes a number"}, {"tab red=300", "0 to 255"},
      {"flip=maybe", "on or off"},          {"grid=3", "never read"},
      {"0015=3", "never read"},             {"preview quality=2", "never read"},
      {"output", "NAME=VALUE"},             {"brick layers=1e99", "whole number"},
      // Angles and amounts: finite and in range, as single-precision values.
      {"latitude=1e308", "from -90 to 90"}, {"latitude=3.5e38", "from -90 to 90"},
      {"FOV=nan", "from 0 to 180"},         {"sharpen=inf", "from 0 to 100"},
      {"spin=-180.5", "from -180 to 180"},  {"FOV integer=500", "whole number from 0 to 180"},
      // The nearest names are offered, and the range of a ranged number.
      {"lattitude=20", "did you mean \"latitude\"?"},
      {"output=molweide", "did you mean \"Mollweide\"?"},
      {"brick layers=151", "from 3 to 150"},     {"brick_colorset=4096", "from 0 to 4095"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(DescriptorContentApplyAssignment(&content, c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << ": " << error;
  }
  EXPECT_EQ(content.count, 0);
  // The ends of a range are in it; a key given by its code is taken as it
  // stands, as the plug-in wrote it.
  EXPECT_TRUE(DescriptorContentApplyAssignment(&content, "brick layers=150", &error)) << error;
  EXPECT_TRUE(DescriptorContentApplyAssignment(&content, "brick layers=3", &error)) << error;
  EXPECT_TRUE(DescriptorContentApplyAssignment(&content, "0018=151", &error)) << error;
  // Codes and ids are accepted as well as terminology names.
  EXPECT_TRUE(DescriptorContentApplyAssignment(&content, "output=Wo70", &error));
  EXPECT_TRUE(DescriptorContentApplyAssignment(&content, "glue=69", &error));
  EXPECT_EQ(DescriptorContentFind(&content, MakeFourCharCode('W', 'o', 'k', 'y'))->intValue,
            (int32_t)MakeScriptCode("Wo70"));
}

// An enumerated value may be given by its name in the terminology, in any
// case and with '_' for a space.
TEST(DescriptorStore, TerminologyNamesNameTheirCodes) {
  DescriptorContent content = {};
  std::string error;
  ASSERT_TRUE(DescriptorContentApplyAssignment(&content, "output=Mollweide", &error)) << error;
  ASSERT_TRUE(DescriptorContentApplyAssignment(&content, "input=MIRROR_BALL", &error)) << error;
  EXPECT_EQ(DescriptorContentFind(&content, MakeFourCharCode('W', 'o', 'k', 'y'))->intValue,
            (int32_t)MakeScriptCode("Wo45"));
  EXPECT_EQ(DescriptorContentFind(&content, MakeFourCharCode('W', 'i', 'k', 'y'))->intValue,
            (int32_t)MakeScriptCode("Wi02"));
  EXPECT_NE(DescribeDescriptor(&content).find("Woky=Wo45         # output: Mollweide"), std::string::npos)
      << DescribeDescriptor(&content);
}

}  // namespace
