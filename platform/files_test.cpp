#include "platform/files.h"
#include "platform/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

// The running test's fresh folder, with a trailing separator.
static std::string FreshFolder() {
  std::string s = TestFolder();
  s += (char)fs::path::preferred_separator;
  return s;
}

static std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PlatformFiles, WriterKeepsOldBytesUntilCut) {
  std::string dir = FreshFolder();
  std::string path = dir + "f.bin";
  { std::ofstream(path, std::ios::binary) << "0123456789ABCDEFGHIJ"; }

  FileHandle h = kNoFile;
  ASSERT_TRUE(PlatformOpenFile(path.c_str(), true, &h));
  uint32_t done = 0;
  ASSERT_TRUE(PlatformWriteFile(h, "abcdefghij", 10, &done));
  EXPECT_EQ(done, 10u);
  PlatformCloseFile(h);
  EXPECT_EQ(ReadAll(path), "abcdefghijABCDEFGHIJ");

  ASSERT_TRUE(PlatformOpenFile(path.c_str(), true, &h));
  ASSERT_TRUE(PlatformWriteFile(h, "xyz", 3, &done));
  ASSERT_TRUE(PlatformSetEndOfFile(h));
  PlatformCloseFile(h);
  EXPECT_EQ(ReadAll(path), "xyz");
}

TEST(PlatformFiles, ReaderNeedsAnExistingFileAndReadsShortAtTheEnd) {
  std::string dir = FreshFolder();
  FileHandle h = 12345;
  EXPECT_FALSE(PlatformOpenFile((dir + "missing").c_str(), false, &h));
  EXPECT_EQ(h, 12345);  // unchanged on failure
  EXPECT_FALSE(PlatformOpenFile(dir.c_str(), false, &h));  // a folder is no file

  { std::ofstream(dir + "five", std::ios::binary) << "12345"; }
  ASSERT_TRUE(PlatformOpenFile((dir + "five").c_str(), false, &h));
  char buf[16];
  uint32_t done = 99;
  EXPECT_TRUE(PlatformReadFile(h, buf, 16, &done));
  EXPECT_EQ(done, 5u);
  EXPECT_TRUE(PlatformReadFile(h, buf, 16, &done));
  EXPECT_EQ(done, 0u);
  PlatformCloseFile(h);
}

TEST(PlatformFiles, TempPathOverrideEndsInSeparator) {
  char buf[260];
  std::string dir = FreshFolder();
  std::string bare = dir.substr(0, dir.size() - 1);
  PlatformSetTempPathOverride(bare.c_str());
  uint32_t n = PlatformTempPath(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), dir);
  EXPECT_EQ(n, dir.size());
  EXPECT_EQ(PlatformTempPath(buf, 3), 0u);  // too small a buffer

  PlatformSetTempPathOverride(nullptr);
  n = PlatformTempPath(buf, sizeof buf);
  ASSERT_GT(n, 0u);
  EXPECT_TRUE(buf[n - 1] == '\\' || buf[n - 1] == '/');
}

TEST(PlatformFiles, FoldersMovesAndBackslashes) {
  std::string dir = FreshFolder();
  std::string sub = dir + "sub";
  EXPECT_TRUE(PlatformCreateFolder(sub.c_str()));
  EXPECT_FALSE(PlatformCreateFolder(sub.c_str()));  // exists already
  EXPECT_TRUE(PlatformPathExists(sub.c_str()));

  // Windows-style separators reach the same file on every target.
  std::string winPath = sub + "\\a.txt";
  FileHandle h;
  ASSERT_TRUE(PlatformOpenFile(winPath.c_str(), true, &h));
  PlatformCloseFile(h);
  EXPECT_TRUE(fs::exists(fs::path(sub) / "a.txt"));

  std::string a = sub + "\\a.txt", b = sub + "\\b.txt";
  EXPECT_TRUE(PlatformMoveFile(a.c_str(), b.c_str()));
  EXPECT_FALSE(PlatformPathExists(a.c_str()));
  ASSERT_TRUE(PlatformOpenFile(a.c_str(), true, &h));
  PlatformCloseFile(h);
  EXPECT_FALSE(PlatformMoveFile(a.c_str(), b.c_str()));  // target exists
  EXPECT_TRUE(PlatformPathExists(a.c_str()));
}

TEST(PlatformFiles, FindsFilesByPatternIgnoringCaseWithTheirAttributes) {
  std::string dir = FreshFolder();
  for (const char* name : {"one.k7k", "TWO.K7K", "three.txt"}) {
    std::ofstream(dir + name) << "x";
  }
  fs::create_directory(dir + "four.k7k");
  fs::permissions(dir + "TWO.K7K", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  FileFind find;
  FileFindEntry entry;
  // Name: folder, read-only.
  std::map<std::string, std::pair<bool, bool>> found;
  std::string pattern = dir + "*.k7k";
  if (PlatformFindFirst(pattern.c_str(), &find, &entry)) {
    do found[entry.name] = {entry.isFolder, entry.isReadOnly};
    while (PlatformFindNext(&find, &entry));
    PlatformFindClose(&find);
  }
  fs::permissions(dir + "TWO.K7K", fs::perms::owner_write, fs::perm_options::add);
  const std::map<std::string, std::pair<bool, bool>> expected = {
      {"one.k7k", {false, false}}, {"TWO.K7K", {false, true}}, {"four.k7k", {true, false}}};
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(PlatformFindFirst((dir + "*.psd").c_str(), &find, &entry));
}

TEST(PlatformFiles, WildcardMatch) {
  struct Case { const char* pattern; const char* name; bool match; };
  const Case cases[] = {
      {"*", "", true},          {"*.k7k", "a.K7K", true},  {"*.k7k", "a.k7k.txt", false},
      {"a?c", "abc", true},     {"a?c", "ac", false},      {"*a*b", "xaxxb", true},
      {"*a*b", "xaxxbc", false}, {"", "x", false},         {"**", "abc", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatchNoCase(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}
