/*
 * Exercises the file layer against real files in a test folder, from single items and skips to
 * path building and the buffered writer. The fixture redirects the platform's temporary folder, so
 * a short name becomes a PathRecord through TempPathRecord and then a handle through
 * OpenPathRecord, which the test itself closes. Expected bytes are put in place and read back with
 * standard streams, so a mistake shared by the layer's reader and writer cannot cancel itself out.
 * The BufWriter test needs no fixture and opens its file through the platform layer.
 */
#include "frame/file_io.h"
#include "platform/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder();
    // Must come before the first call of Temp, because TempPathRecord builds on this folder.
    PlatformSetTempPathOverride(dir_.string().c_str());
  }
  void TearDown() override { PlatformSetTempPathOverride(nullptr); }

  // EXPECT rather than ASSERT, since a function that returns a value cannot hold a fatal gtest
  // assertion.
  PathRecord Temp(const char* name) {
    PathRecord r;
    EXPECT_EQ(TempPathRecord(&r, name), 0);
    return r;
  }
  std::vector<uint8_t> Bytes(const PathRecord& r) {
    std::ifstream in(r.path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const PathRecord& r, const std::vector<uint8_t>& bytes) {
    std::ofstream out(r.path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
  }
  // A failed open leaves the handle unchanged, so the caller then gets kNoFile.
  FileHandle Open(const PathRecord& r, uint8_t mode) {
    FileHandle h = kNoFile;
    EXPECT_EQ(OpenPathRecord(&r, &h, mode), 0);
    return h;
  }
  fs::path dir_;
};

TEST_F(FileIoTest, BigEndianItemsWrittenAndReadBack) {
  PathRecord r = Temp("items");
  FileHandle h = Open(r, kOpenForWriting);
  EXPECT_EQ(WriteBE32(48, h), 0);
  EXPECT_EQ(WriteFloatBits(1.0f, h), 0);
  EXPECT_EQ(WriteBE16(0x1234, h), 0);
  EXPECT_EQ(WriteByte(0xAB, h), 0);
  EXPECT_EQ(WriteZeros(0, h), 0);
  EXPECT_EQ(WriteZeros(3, h), 0);
  EXPECT_EQ(WriteText("", h), 0);
  EXPECT_EQ(WriteText(nullptr, h), 99);
  EXPECT_EQ(WriteText("ok", h), 0);
  PlatformCloseFile(h);
  // 48 is 0x30, and 1.0f has the bits 0x3F800000. The zero-count and empty-text calls add nothing,
  // and "ok" is written without a terminator.
  EXPECT_EQ(Bytes(r), (std::vector<uint8_t>{0, 0, 0, 0x30, 0x3F, 0x80, 0, 0, 0x12, 0x34, 0xAB, 0, 0, 0, 'o', 'k'}));

  h = Open(r, kOpenForReading);
  uint32_t v = 0;
  uint8_t b = 0;
  EXPECT_EQ(ReadBE32(&v, h), 0);
  EXPECT_EQ(v, 48u);
  EXPECT_EQ(ReadBE32(&v, h), 0);
  EXPECT_EQ(FloatFromBits(v), 1.0f);
  // The next byte is the high half of 0x1234, because the item was stored big-endian.
  EXPECT_EQ(ReadByte(&b, h), 0);
  EXPECT_EQ(b, 0x12);
  PlatformCloseFile(h);
}

TEST_F(FileIoTest, ReadsPastTheEndFailAndLeaveTheTarget) {
  PathRecord r = Temp("short");
  Put(r, {0, 0, 0, 7, 1, 2});
  FileHandle h = Open(r, kOpenForReading);
  uint32_t v = 0;
  EXPECT_EQ(ReadBE32(&v, h), 0);
  EXPECT_EQ(v, 7u);
  v = 0xDEADBEEF;
  EXPECT_EQ(ReadBE32(&v, h), -19);  // only two bytes left
  EXPECT_EQ(v, 0xDEADBEEFu);
  uint8_t b = 9;
  // Two bytes were left before the failed four-byte read; that read used them up, so even one byte
  // is now too many.
  EXPECT_EQ(ReadByte(&b, h), -19);
  EXPECT_EQ(b, 9);
  // A block read reports its short count, not an error.
  char buf[8];
  uint32_t count = 8;
  EXPECT_EQ(FileReadBlock(h, &count, buf), 0);
  EXPECT_EQ(count, 0u);
  PlatformCloseFile(h);
}

TEST_F(FileIoTest, SkipBytes) {
  PathRecord r = Temp("skip");
  std::vector<uint8_t> data(600);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)i;
  Put(r, data);
  FileHandle h = Open(r, kOpenForReading);
  EXPECT_EQ(SkipBytes(0, h), 0);
  // A negative count succeeds without moving back: the skip of 257 that follows still lands on
  // byte 257.
  EXPECT_EQ(SkipBytes(-5, h), 0);
  EXPECT_EQ(SkipBytes(257, h), 0);
  uint8_t b = 0;
  EXPECT_EQ(ReadByte(&b, h), 0);
  EXPECT_EQ(b, (uint8_t)257);
  // The byte just read moved the position to 258, and 258 + 300 = 558.
  EXPECT_EQ(SkipBytes(300, h), 0);  // now at 558
  EXPECT_EQ(ReadByte(&b, h), 0);
  EXPECT_EQ(b, (uint8_t)558);
  EXPECT_EQ(SkipBytes(41, h), 0);   // exactly to the end
  EXPECT_EQ(SkipBytes(1, h), -19);  // one past it
  EXPECT_EQ(SkipBytes(1 << 30, h), -19);
  PlatformCloseFile(h);
}

TEST_F(FileIoTest, WriterKeepsTheOldTailUnlessCut) {
  PathRecord r = Temp("tail");
  Put(r, std::vector<uint8_t>(20, 0xEE));
  FileHandle h = Open(r, kOpenForWriting);
  uint32_t n = 10;
  EXPECT_EQ(FileWriteBlock(h, &n, "0123456789"), 0);
  EXPECT_EQ(n, 10u);
  PlatformCloseFile(h);
  std::vector<uint8_t> bytes = Bytes(r);
  // Opening for writing does not shorten the file, so ten new bytes over twenty old ones leave ten
  // of 0xEE.
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes[9], '9');
  EXPECT_EQ(bytes[10], 0xEE);

  h = Open(r, kOpenForWriting);
  n = 10;
  FileWriteBlock(h, &n, "0123456789");
  // The cut falls at the write position, here 10, so it has to follow the write and precede the
  // close.
  EXPECT_EQ(TruncateFile(h), 0);
  PlatformCloseFile(h);
  EXPECT_EQ(Bytes(r).size(), 10u);
}

TEST_F(FileIoTest, WritesToAReadOnlyHandleFail) {
  PathRecord r = Temp("ro");
  Put(r, {1, 2, 3, 4});
  FileHandle h = Open(r, kOpenForReading);
  EXPECT_EQ(WriteBE32(1, h), -20);
  EXPECT_EQ(WriteZeros(5, h), -20);
  EXPECT_EQ(WriteText("x", h), -20);
  BufWriter w;
  BufWriterInit(&w, h);
  // Putting a byte returns nothing, so a failure shows only in the flag once the flush has tried
  // the write.
  BufWriterPutByte(1, &w);
  BufWriterFlush(&w);
  EXPECT_TRUE(w.failed);
  EXPECT_EQ(w.pending, 0);
  PlatformCloseFile(h);
}

TEST_F(FileIoTest, OpenFailuresAndArguments) {
  PathRecord missing = Temp("nothing here");
  FileHandle h = 77;
  EXPECT_EQ(OpenPathRecord(&missing, &h, kOpenForReading), 99);
  EXPECT_EQ(h, 77);
  EXPECT_EQ(OpenPathRecord(nullptr, &h, kOpenForReading), 99);
  PathRecord unterminated;
  // No NUL anywhere in the field: the open has to refuse it within the field's own size.
  std::memset(unterminated.path, 'a', sizeof unterminated.path);
  EXPECT_EQ(OpenPathRecord(&unterminated, &h, kOpenForWriting), 99);
  EXPECT_EQ(TempPathRecord(nullptr, "x"), 1);
  PathRecord out;
  EXPECT_EQ(PathRecordFolder(nullptr, &out), 398);
  EXPECT_EQ(MakeSubfolder(&missing, nullptr, &out), 396);
}

TEST_F(FileIoTest, TempFolderSubfoldersAndFolders) {
  PathRecord r = Temp("x");
  std::string folder = dir_.string() + (char)fs::path::preferred_separator;
  EXPECT_EQ(std::string(r.path), folder + "x");

  // A null name gives the bare folder with its separator, ready to serve as a parent.
  PathRecord parent = Temp(nullptr), sub;
  EXPECT_EQ(std::string(parent.path), folder);
  EXPECT_EQ(MakeSubfolder(&parent, "web_images", &sub), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "web_images"));
  EXPECT_EQ(MakeSubfolder(&parent, "web_images", &sub), 0);  // exists: still 0
  size_t n = std::strlen(sub.path);
  EXPECT_TRUE(sub.path[n - 1] == '\\' || sub.path[n - 1] == '/');

  PathRecord inside = Temp("file.txt"), back;
  EXPECT_EQ(PathRecordFolder(&inside, &back), 0);
  EXPECT_EQ(std::string(back.path), folder);

  // A name that cannot fit leaves an empty path instead of a cut one.
  std::string huge(300, 'n');
  // 300 characters exceed the field's 260, yet the result code is still 0; the empty path is the
  // only sign.
  PathRecord big = Temp(huge.c_str());
  EXPECT_EQ(big.path[0], 0);
}

TEST(BufWriter, FlushesEvery400Bytes) {
  const fs::path dir = TestFolder();
  std::string path = (dir / "buf").string();
  // An existing file keeps its contents when opened for writing, so a leftover longer than this
  // test's output would upset the size checks.
  fs::remove(path);
  FileHandle h;
  ASSERT_TRUE(PlatformOpenFile(path.c_str(), true, &h));
  BufWriter w;
  BufWriterInit(&w, h);
  for (int i = 0; i < 401; ++i) BufWriterPutByte((uint8_t)i, &w);
  // Of 401 bytes, 400 have reached the file and one still waits in the buffer.
  EXPECT_EQ(w.pending, 1);
  EXPECT_EQ(fs::file_size(path), 400u);
  BufWriterFlush(&w);
  EXPECT_EQ(w.pending, 0);
  BufWriterFlush(&w);
  BufWriterPutLE16(0x0102, &w);
  // Swapping before a little-endian put yields big-endian bytes, 0A 0B 0C 0D. With the 401 before
  // and two from the 16-bit item, the file holds 407.
  BufWriterPutLE32(ByteSwap32(0x0A0B0C0D), &w);
  BufWriterFlush(&w);
  EXPECT_FALSE(w.failed);
  PlatformCloseFile(h);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(bytes.size(), 407u);
  EXPECT_EQ(bytes[400], 400 % 256);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 401, bytes.end())),
            (std::vector<uint8_t>{0x02, 0x01, 0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(ByteSwap16(0x1234), 0x3412);
}
