/*
 * Writes a run of numbers to one file, reads it back as a single string to show that nothing is
 * put between them, and then checks that each writer answers false for kNoFile.
 */
#include "export/codec/text_writers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/test_folder.h"

namespace {

TEST(TextWriters, NumbersAsTextWithoutSeparators) {
  const std::string path = TestFolder() + "/numbers.txt";
  FileHandle file = kNoFile;
  ASSERT_TRUE(PlatformOpenFile(path.c_str(), true, &file));
  EXPECT_TRUE(WriteIntText(-42, file));
  EXPECT_TRUE(WriteIntText(2147483647, file));
  EXPECT_TRUE(WriteFloatText(0.1f, file));        // the float's own value, widened
  EXPECT_TRUE(WriteFloatText(-1.5f, file));
  EXPECT_TRUE(WriteFloatText(16777217.0f, file)); // not a float: 16777216
  // The lowest float gives the longest text: sign, 39 digits, point and 8 decimals are 49
  // characters, within the writer's 64.
  EXPECT_TRUE(WriteFloatText(-3.4028235e38f, file));
  EXPECT_TRUE(WriteQuotedIntText(42, file));
  // Closed first, because the stream below opens the same file again by its path.
  PlatformCloseFile(file);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "-42"
            "2147483647"
            "0.10000000"
            "-1.50000000"
            "16777216.00000000"
            "-340282346638528859811704183484516925440.00000000"
            "\"42\"");
}

TEST(TextWriters, AFileThatTakesNoWritesIsReported) {
  EXPECT_FALSE(WriteIntText(1, kNoFile));
  EXPECT_FALSE(WriteFloatText(1.0f, kNoFile));
  EXPECT_FALSE(WriteQuotedIntText(1, kNoFile));
}

}  // namespace
