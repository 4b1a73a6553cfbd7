// The names of the files an export writes beside the one the user chose.
#include "export/export_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(CompanionPath, TheChosenFilesFolderWithANewExtensionAndTheNameMadeSafeOnce) {
  const struct {
    const char* chosen;
    const char* extension;
    bool safe;
    const char* path;
    const char* base;
  } cases[] = {
      {"C:\\out\\My Shape.obj", ".jpg", true, "C:\\out\\My_Shape.jpg", "My_Shape"},
      {"My Shape.obj", ".mtl", true, "My_Shape.mtl", "My_Shape"},
      // An accented letter is sanitised once, as every link between the files needs.
      {"C:\\p\\Cub\xE9.obj", ".jpg", true, "C:\\p\\Cub\x89.jpg", "Cub\x89"},
      // Either separator ends a folder; a dot in a folder is no extension.
      {"/tmp/run.1/sphere", ".html", false, "/tmp/run.1/sphere.html", "sphere"},
      {"C:\\run.1/out/sphere plan.psd", ".ldr", false, "C:\\run.1/out/sphere plan.ldr", "sphere plan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    PathRecord chosen = {};
    std::snprintf(chosen.path, sizeof chosen.path, "%s", c.chosen);
    PathRecord out;
    char base[kPathCapacity];
    ASSERT_TRUE(CompanionPath(&chosen, c.extension, c.safe, &out, base));
    EXPECT_EQ(std::string(out.path), c.path);
    EXPECT_EQ(std::string(base), c.base);
  }
  // A name that no longer fits gives an empty path.
  PathRecord chosen = {};
  const std::string longName = "/" + std::string(kPathCapacity - 6, 'a') + ".x";
  std::snprintf(chosen.path, sizeof chosen.path, "%s", longName.c_str());
  PathRecord out;
  EXPECT_FALSE(CompanionPath(&chosen, ".html", false, &out, nullptr));
  EXPECT_EQ(out.path[0], '\0');
}

}  // namespace
