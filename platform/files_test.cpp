/*
 * Runs the platform file functions on real files in the running test's own folder and compares the
 * results with what std::filesystem and plain streams see. State that outlives a test is put back:
 * the temporary-folder override is cleared with null, and a scoped object restores environment
 * variables. Links, pipes, file modes and owners are covered only where _WIN32 is not defined.
 */
#include "platform/files.h"
#include "platform/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

// The running test's fresh folder, with a trailing separator.
static std::string FreshFolder() {
  std::string s = TestFolder();
  s += (char)fs::path::preferred_separator;
  return s;
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text fails
// for a missing file too.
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
  // The position is 3 after the write, so the cut falls there; without it the file would read
  // xyzdefghijABCDEFGHIJ.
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
  // At the end of the file a read still succeeds; callers tell the end by the count of 0.
  EXPECT_TRUE(PlatformReadFile(h, buf, 16, &done));
  EXPECT_EQ(done, 0u);
  PlatformCloseFile(h);
}

TEST(PlatformFiles, TempPathOverrideEndsInSeparator) {
  char buf[260];
  std::string dir = FreshFolder();
  // Without its last character the folder lacks the separator, which the override has to add for
  // the result to equal dir again.
  std::string bare = dir.substr(0, dir.size() - 1);
  PlatformSetTempPathOverride(bare.c_str());
  uint32_t n = PlatformTempPath(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), dir);
  EXPECT_EQ(n, dir.size());
  EXPECT_EQ(PlatformTempPath(buf, 3), 0u);  // too small a buffer

  // The override holds for the whole process, so it is lifted here for the tests that need the
  // system's folder.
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
  // The move took a.txt away, so it is made again: the next move then has a source and must fail
  // because of its target.
  ASSERT_TRUE(PlatformOpenFile(a.c_str(), true, &h));
  PlatformCloseFile(h);
  EXPECT_FALSE(PlatformMoveFile(a.c_str(), b.c_str()));  // target exists
  EXPECT_TRUE(PlatformPathExists(a.c_str()));
}

TEST(PlatformFiles, FindsFilesByPatternIgnoringCase) {
  std::string dir = FreshFolder();
  for (const char* name : {"one.k7k", "TWO.K7K", "three.txt"}) {
    std::ofstream(dir + name) << "x";
  }
  FileFind find;
  FileFindEntry entry;
  std::set<std::string> found;
  std::string pattern = dir + "*.k7k";
  // The first call already delivers a match, so the loop stores an entry before it asks for the
  // next.
  if (PlatformFindFirst(pattern.c_str(), &find, &entry)) {
    do found.insert(entry.name);
    while (PlatformFindNext(&find, &entry));
    PlatformFindClose(&find);
  }
  EXPECT_EQ(found, (std::set<std::string>{"one.k7k", "TWO.K7K"}));
  // A search without a match closes itself, so no PlatformFindClose follows.
  EXPECT_FALSE(PlatformFindFirst((dir + "*.psd").c_str(), &find, &entry));
}

TEST(PlatformFiles, WildcardMatch) {
  struct Case { const char* pattern; const char* name; bool match; };
  // In xaxxb the first star takes x and the second xx, so *a*b matches; xaxxbc has a c left after
  // the b and does not.
  const Case cases[] = {
      {"*", "", true},          {"*.k7k", "a.K7K", true},  {"*.k7k", "a.k7k.txt", false},
      {"a?c", "abc", true},     {"a?c", "ac", false},      {"*a*b", "xaxxb", true},
      {"*a*b", "xaxxbc", false}, {"", "x", false},         {"**", "abc", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatchNoCase(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(PlatformFiles, FreshFilesNeverTakeAnExistingName) {
  std::string dir = FreshFolder();
  const std::string taken = dir + "taken";
  { std::ofstream(taken, std::ios::binary) << "old"; }
  FileHandle h = kNoFile;
  EXPECT_FALSE(PlatformCreateFreshFile(taken.c_str(), &h));
  EXPECT_FALSE(PlatformCreateFreshFile(dir.c_str(), &h));  // a folder
  EXPECT_EQ(ReadAll(taken), "old");
#ifndef _WIN32
  // Links, to a file or to nowhere, are not followed.
  fs::create_symlink(taken, dir + "link");
  // Opening a dangling link with plain creation would make the file it points to; the check that
  // nowhere is still missing catches that.
  fs::create_symlink(dir + "nowhere", dir + "dangling");
  EXPECT_FALSE(PlatformCreateFreshFile((dir + "link").c_str(), &h));
  EXPECT_FALSE(PlatformCreateFreshFile((dir + "dangling").c_str(), &h));
  EXPECT_FALSE(fs::exists(dir + "nowhere"));
  EXPECT_EQ(ReadAll(taken), "old");
#endif
  // Beside a name: fresh names of their own, each a new empty file.
  char first[300], second[300];
  FileHandle a = kNoFile, b = kNoFile;
  ASSERT_TRUE(PlatformCreateFileBeside(taken.c_str(), first, sizeof first, &a));
  ASSERT_TRUE(PlatformCreateFileBeside(taken.c_str(), second, sizeof second, &b));
  PlatformCloseFile(a);
  PlatformCloseFile(b);
  EXPECT_NE(std::string(first), std::string(second));
  // rfind with start 0 can only match at the beginning, so 0 means that the name starts with the
  // taken path and a dot.
  EXPECT_EQ(std::string(first).rfind(taken + ".", 0), 0u) << first;
  EXPECT_EQ(fs::file_size(first), 0u);
  // Two bytes beyond the path hold one suffix character and the terminator, too few for the dot
  // and what follows it.
  EXPECT_FALSE(PlatformCreateFileBeside(taken.c_str(), first, (uint32_t)taken.size() + 2, &a));  // no room
}

TEST(PlatformFiles, ReplacingANameReplacesWhatIsThere) {
  std::string dir = FreshFolder();
  const std::string target = dir + "target", fresh = dir + "fresh";
  { std::ofstream(target, std::ios::binary) << "old"; }
  { std::ofstream(fresh, std::ios::binary) << "new"; }
  ASSERT_TRUE(PlatformReplaceFile(fresh.c_str(), target.c_str()));
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(PlatformRemoveFile(target.c_str()));
  EXPECT_FALSE(fs::exists(target));
#ifndef _WIN32
  // A link at the name is itself replaced; what it pointed at stays.
  const std::string victim = dir + "victim";
  { std::ofstream(victim, std::ios::binary) << "precious"; }
  fs::create_symlink(victim, target);
  { std::ofstream(fresh, std::ios::binary) << "new"; }
  ASSERT_TRUE(PlatformReplaceFile(fresh.c_str(), target.c_str()));
  // ReadAll follows links, so the contents alone could not tell a replaced link from one written
  // through; this check and the victim's bytes do.
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_EQ(ReadAll(victim), "precious");
#endif
}

#ifndef _WIN32
TEST(PlatformFiles, PipesAndDevicesAreRefusedWithoutWaiting) {
  std::string dir = FreshFolder();
  const std::string fifo = dir + "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FileHandle h = kNoFile;
  // Either open would wait for the pipe's other end without the check.
  EXPECT_FALSE(PlatformOpenFile(fifo.c_str(), false, &h));
  // With O_NONBLOCK a read-only open of a pipe succeeds at once and the file type check refuses
  // it; a write-only open fails by itself while nobody reads.
  EXPECT_FALSE(PlatformOpenFile(fifo.c_str(), true, &h));
  EXPECT_FALSE(PlatformOpenFile("/dev/zero", false, &h));
  EXPECT_EQ(h, kNoFile);
}

// Sets or clears an environment variable for the length of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // text that getenv returned.
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Tells a variable that was unset from one that was empty, so the destructor removes the first
  // and restores the second.
  bool had_;
  std::string old_;
};

std::string TempPathNow() {
  char buf[4096];
  // On failure n is 0 and the result is an empty string, whatever the buffer holds.
  const uint32_t n = PlatformTempPath(buf, sizeof buf);
  return std::string(buf, n);
}

TEST(PlatformFiles, TheTempFolderIsTmpdirOrTheUsersOwn) {
  const std::string dir = FreshFolder();
  {
    ScopedEnv tmp("TMPDIR", (dir + "given").c_str());
    EXPECT_EQ(TempPathNow(), dir + "given/");
  }
  // Unset for the rest of the test, since a non-empty TMPDIR wins over the cache folder.
  ScopedEnv tmp("TMPDIR", nullptr);
  {
    // Under $XDG_CACHE_HOME, made closed to others.
    fs::create_directories(dir + "cache");
    ScopedEnv cache("XDG_CACHE_HOME", (dir + "cache").c_str());
    EXPECT_EQ(TempPathNow(), dir + "cache/orbimap2/");
    struct stat st;
    ASSERT_EQ(lstat((dir + "cache/orbimap2").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    // A folder left open to others is closed again.
    chmod((dir + "cache/orbimap2").c_str(), 0777);
    EXPECT_EQ(TempPathNow(), dir + "cache/orbimap2/");
    ASSERT_EQ(lstat((dir + "cache/orbimap2").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  {
    // Else under ~/.cache, which is made too.
    fs::create_directories(dir + "home");
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    ScopedEnv home("HOME", (dir + "home").c_str());
    EXPECT_EQ(TempPathNow(), dir + "home/.cache/orbimap2/");
  }
  // A link planted in the folder's place, or something that is no folder,
  // gives no temp folder at all.
  fs::create_directories(dir + "planted/elsewhere");
  // The link leads to a real folder of the same user, so stat would accept it; lstat sees the link
  // itself and refuses.
  fs::create_symlink(dir + "planted/elsewhere", dir + "planted/orbimap2");
  fs::create_directories(dir + "file");
  { std::ofstream(dir + "file/orbimap2") << "x"; }
  // In both cases mkdir fails with EEXIST, which OwnFolder lets pass, and its lstat check then
  // refuses the path.
  for (const char* cacheDir : {"planted", "file"}) {
    ScopedEnv cache("XDG_CACHE_HOME", (dir + cacheDir).c_str());
    EXPECT_EQ(TempPathNow(), "") << cacheDir;
  }
  // Another user's folder is refused (only root can make one).
  if (geteuid() == 0) {
    fs::create_directories(dir + "other/orbimap2");
    ASSERT_EQ(chown((dir + "other/orbimap2").c_str(), 12345, 12345), 0);
    ScopedEnv cache("XDG_CACHE_HOME", (dir + "other").c_str());
    EXPECT_EQ(TempPathNow(), "");
  }
}
#endif
