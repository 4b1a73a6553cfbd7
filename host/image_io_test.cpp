/*
 * Checks the image reader and writer by passing images through real files in the folder TestFolder
 * gives. Images from PatternImage or filled by hand go through WriteImageFile and back through
 * ReadImageFile, and the samples are compared byte for byte, or within a tolerance for JPEG.
 * Layouts the writer does not produce are built with libtiff, and damaged or lying files are put
 * together byte by byte by the small helpers, so that the status, the message and the emptied
 * image can be checked. Tests share no variables, only these helpers, and each sets up the files
 * it reads.
 */
#include "host/image_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include "host/test_images.h"
#include "platform/test_folder.h"

namespace {

// Binary mode keeps Windows from translating line ends. A file that cannot be opened gives an
// empty vector, the same as an empty file.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces any file already at the path. The stream closes on return, so the bytes can be read
// back at once.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST(HostImageIo, SixteenBitScaleConversionsRoundTripEveryHostValue) {
  EXPECT_EQ(HostToFile16(0), 0);
  EXPECT_EQ(HostToFile16(32768), 65535);
  EXPECT_EQ(HostToFile16(16384), 32768);  // 32767.5 rounds up
  EXPECT_EQ(FileToHost16(65535), 32768);
  EXPECT_EQ(FileToHost16(1), 1);  // 0.50001 rounds up
  EXPECT_EQ(FileToHost16(32768), 16384);
  for (uint32_t h = 0; h <= 32768; ++h) {
    // One host step is about two file steps, so rounding to the file scale and back loses nothing.
    // The reverse cannot hold, since 65536 file values share 32769 host values. ASSERT stops at
    // the first mismatch instead of reporting thousands.
    ASSERT_EQ(FileToHost16(HostToFile16(static_cast<uint16_t>(h))), h);
  }
}

struct LosslessCase {
  const char* extension;
  int32_t colourPlanes;
  bool hasAlpha;
  int32_t depth;
};

TEST(HostImageIo, LosslessFormatsRoundTripEveryLayoutExactly) {
  // The upper-case .TIF checks that the extension is matched without regard to case. JPEG is left
  // out because it is lossy, and PNG has no 32-bit case because the writer refuses floats there.
  const LosslessCase cases[] = {
      {".png", 1, false, 8},  {".png", 1, true, 8},   {".png", 3, false, 8},  {".png", 3, true, 8},
      {".png", 1, false, 16}, {".png", 3, true, 16},  {".tif", 1, false, 8},  {".tif", 3, true, 8},
      {".tiff", 1, true, 16}, {".tif", 3, false, 16}, {".tif", 1, false, 32}, {".TIF", 3, true, 32},
  };
  const std::string folder = TestFolder();
  for (const LosslessCase& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " planes " + std::to_string(c.colourPlanes) +
                 (c.hasAlpha ? " alpha" : "") + " depth " + std::to_string(c.depth));
    // 37 pixels give odd row lengths in the 8-bit grey and RGB cases (37 and 111 bytes), so
    // padding added to rows anywhere on the way would shift the samples and show up.
    const HostImage image = PatternImage(37, 23, c.colourPlanes, c.hasAlpha, c.depth);
    // Depth, planes and alpha are part of the name, so cases with the same extension do not
    // overwrite each other: 16-bit RGBA as PNG becomes image163a.png.
    const std::string path = folder + "/image" + std::to_string(c.depth) +
                             std::to_string(c.colourPlanes) + (c.hasAlpha ? "a" : "") + c.extension;
    ASSERT_EQ(WriteImageFile(path, image).status, ImageIoStatus::ok);
    // The writer's temporary file is looked for under the target's name plus .partial; none may
    // remain there after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    HostImage back;
    const ImageIoResult read = ReadImageFile(path, back);
    ASSERT_EQ(read.status, ImageIoStatus::ok) << read.message;
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.colourPlanes, image.colourPlanes);
    EXPECT_EQ(back.hasAlpha, image.hasAlpha);
    EXPECT_EQ(back.depth, image.depth);
    // Comparing the raw bytes holds float samples to the exact bit pattern, not to a tolerance.
    EXPECT_TRUE(back.pixels == image.pixels);
  }
}

// A TIFF of many strips, compressed a few strips per thread at a time with
// the predictor, comes back exactly at every depth; its last strip is short.
TEST(HostImageIo, TiffStripsRoundTripAtEveryDepth) {
  const std::string folder = TestFolder();
  for (const int32_t depth : {8, 16, 32}) {
    for (const int32_t colours : {1, 3}) {
      SCOPED_TRACE(std::to_string(depth) + " bits, " + std::to_string(colours) + " colours");
      // 97 is prime, so any strip height from 2 to 96 rows leaves a shorter last strip. The RGB
      // images also carry alpha, so both one and four samples per pixel pass through the
      // predictor.
      const HostImage image = PatternImage(3001, 97, colours, colours == 3, depth, 5);
      const std::string path = folder + "/strips" + std::to_string(depth) + std::to_string(colours) + ".tif";
      ASSERT_EQ(WriteImageFile(path, image).status, ImageIoStatus::ok);
      TIFF* tif = TIFFOpen(path.c_str(), "r");
      ASSERT_NE(tif, nullptr);
      // Both tags are 16-bit and libtiff stores them through the pointers, so the variables must
      // have this width. Starting from 0, which is no valid value for either, makes an absent tag
      // fail the checks below.
      uint16_t compression = 0, predictor = 0;
      TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
      TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
      // With a single strip the test would pass without touching the code that splits the image,
      // so the split itself is checked. The smallest case is 3001 * 97 = 291,097 bytes.
      EXPECT_GT(TIFFNumberOfStrips(tif), 1u);
      EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
      // Integer samples are stored as differences from the neighbouring pixel; floats need the
      // predictor that works on their separated bytes.
      EXPECT_EQ(predictor, depth == 32 ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL);
      TIFFClose(tif);
      HostImage back;
      ASSERT_EQ(ReadImageFile(path, back).status, ImageIoStatus::ok);
      EXPECT_TRUE(back.pixels == image.pixels);
    }
  }
}

// The deflated strips still find the runs of a flat area (the transparent
// surround of many a reprojection): a flat grey TIFF takes a small part of
// a percent of its samples' bytes.
TEST(HostImageIo, FlatTiffAreasShrinkToAlmostNothing) {
  HostImage image;
  InitImage(image, 2048, 512, 3, true, 8);
  // Every fourth sample is the alpha, set to 0, while the colours stay 77. The colour under full
  // transparency must survive the round trip too, so a writer that cleared it would fail the
  // comparison below.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i % 4 == 3 ? 0 : 77;
  const std::string path = TestFolder() + "/flat.tif";
  ASSERT_EQ(WriteImageFile(path, image).status, ImageIoStatus::ok);
  // The samples take 2048 * 512 * 4 = 4,194,304 bytes, so the file must stay under 20,971 bytes,
  // half a percent.
  EXPECT_LT(FileBytes(path).size(), image.pixels.size() / 200);
  HostImage back;
  ASSERT_EQ(ReadImageFile(path, back).status, ImageIoStatus::ok);
  EXPECT_TRUE(back.pixels == image.pixels);
}

// Uncompressed strips (as cameras and other programs write them, several
// rows each and a short last one) are read straight into the image's rows:
// every row lands in its place at every depth, with and without alpha.
TEST(HostImageIo, UncompressedTiffStripsReadBackEveryRow) {
  const std::string folder = TestFolder();
  for (const int32_t depth : {8, 16, 32}) {
    for (const bool alpha : {false, true}) {
      SCOPED_TRACE(std::to_string(depth) + " bits" + (alpha ? ", alpha" : ""));
      const HostImage image = PatternImage(37, 23, 3, alpha, depth, 9);
      // The same two names serve all six cases; each round overwrites the files of the one before.
      const std::string packed = folder + "/packed.tif", plain = folder + "/plain.tif";
      ASSERT_EQ(WriteImageFile(packed, image).status, ImageIoStatus::ok);
      // The host's deflated file rewritten by libtiff as uncompressed strips
      // of 5 rows.
      TIFF* in = TIFFOpen(packed.c_str(), "r");
      TIFF* out = TIFFOpen(plain.c_str(), "w");
      ASSERT_NE(in, nullptr);
      ASSERT_NE(out, nullptr);
      // TIFFGetField writes through an untyped pointer, so the variable must have the tag's own
      // width. The two sizes are copied as 32-bit values here, and the 16-bit tags follow in a
      // loop of their own.
      for (const uint32_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH}) {
        uint32_t value = 0;
        TIFFGetField(in, tag, &value);
        TIFFSetField(out, tag, value);
      }
      for (const uint32_t tag : {TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLEFORMAT,
                                 TIFFTAG_PHOTOMETRIC, TIFFTAG_PLANARCONFIG}) {
        uint16_t value = 0;
        // The defaulted form fills in the standard value when the file leaves a tag out, so that
        // value is never an unset 0.
        TIFFGetFieldDefaulted(in, tag, &value);
        TIFFSetField(out, tag, value);
      }
      // This tag takes a count and an array, so it does not fit the loop above. It marks the
      // fourth sample as straight alpha, which the reader can hand over without changing the
      // colours.
      if (alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(out, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(1), &extra);
      }
      TIFFSetField(out, TIFFTAG_COMPRESSION, static_cast<uint16_t>(COMPRESSION_NONE));
      // 23 rows in strips of 5 make four full strips and a last one of 3 rows. The layout tags
      // have to be set before the first scanline is written, because libtiff fixes the strip
      // arrangement then.
      TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, 5u);
      std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(in)));
      // Rows are taken in ascending order because the input is compressed: libtiff decodes a strip
      // from its start and cannot jump freely between its rows.
      for (uint32_t y = 0; y < 23; ++y) {
        ASSERT_GE(TIFFReadScanline(in, line.data(), y, 0), 0);
        ASSERT_GE(TIFFWriteScanline(out, line.data(), y, 0), 0);
      }
      TIFFClose(in);
      // Closing writes the directory and whatever is still buffered, so the file is complete only
      // after this and must not be read earlier.
      TIFFClose(out);
      HostImage back;
      ASSERT_EQ(ReadImageFile(plain, back).status, ImageIoStatus::ok);
      EXPECT_EQ(back.depth, depth);
      EXPECT_EQ(back.hasAlpha, alpha);
      EXPECT_TRUE(back.pixels == image.pixels);
    }
  }
}

TEST(HostImageIo, SixteenBitPngHoldsTheFullFileScale) {
  HostImage image;
  InitImage(image, 2, 1, 1, false, 16);
  const uint16_t host[2] = {32768, 1};
  // The pixels are a byte vector, so 16-bit samples are copied in and out with memcpy rather than
  // through a cast pointer. Two samples of two bytes make the 4.
  std::memcpy(image.pixels.data(), host, 4);
  const std::string path = TestFolder() + "/scale.png";
  ASSERT_EQ(WriteImageFile(path, image).status, ImageIoStatus::ok);
  HostImage back;
  ASSERT_EQ(ReadImageFile(path, back).status, ImageIoStatus::ok);
  uint16_t got[2];
  std::memcpy(got, back.pixels.data(), 4);
  // A round trip alone would also succeed if the writer stored host values unscaled, which is why
  // another program looks at the file below.
  EXPECT_EQ(got[0], 32768);
  EXPECT_EQ(got[1], 1);
#ifndef _WIN32
  // An independent reader sees the file's 0..65535 values: 65535 and 2.
  const std::string command =
      "identify -format '%[fx:int(65535*maxima+0.5)] %[fx:int(65535*minima+0.5)]' '" + path +
      "' 2>/dev/null";
  // This check is optional: where the command is not installed it exits with an error, the
  // condition below fails and nothing is compared.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // The buffer starts zeroed and one byte less than its size is read, so the text is terminated
    // whatever the command prints.
    char text[64] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, pipe);
    if (pclose(pipe) == 0 && n > 0) {
      EXPECT_STREQ(text, "65535 2");
    }
  }
#endif
}

TEST(HostImageIo, JpegRoundTripsCloselyAndRefusesWhatItCannotHold) {
  const std::string folder = TestFolder();
  HostImage image;
  InitImage(image, 64, 48, 3, false, 8);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * 64 + x) * 3;
      // The factors keep the ramps inside a byte: 63 * 4 = 252 and 47 * 5 = 235. Smooth ramps lose
      // little in JPEG, which is what makes a tight error limit possible.
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = 128;
    }
  }
  const std::string path = folder + "/smooth.jpg";
  ASSERT_EQ(WriteImageFile(path, image).status, ImageIoStatus::ok);
  HostImage back;
  ASSERT_EQ(ReadImageFile(path, back).status, ImageIoStatus::ok);
  ASSERT_EQ(back.colourPlanes, 3);
  // Must stop the test on failure, because the loop below indexes both vectors by the size of the
  // first.
  ASSERT_EQ(back.pixels.size(), image.pixels.size());
  int maxError = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    maxError = std::max(maxError, std::abs(int(back.pixels[i]) - int(image.pixels[i])));
  }
  // The largest error of any single sample counts, not the average, so one badly decoded block is
  // enough to fail.
  EXPECT_LE(maxError, 6);

  const HostImage alpha = PatternImage(8, 8, 3, true, 8);
  // Four refusals follow, each for its own reason: transparency in a JPEG, 16-bit samples in a
  // JPEG, floats in a PNG and an extension that names no known format.
  EXPECT_EQ(WriteImageFile(folder + "/alpha.jpg", alpha).status, ImageIoStatus::unsupported);
  EXPECT_EQ(WriteImageFile(folder + "/deep.jpeg", PatternImage(8, 8, 1, false, 16)).status,
            ImageIoStatus::unsupported);
  EXPECT_EQ(WriteImageFile(folder + "/float.png", PatternImage(8, 8, 1, false, 32)).status,
            ImageIoStatus::unsupported);
  EXPECT_EQ(WriteImageFile(folder + "/image.bmp", alpha).status, ImageIoStatus::unsupported);
  // A refused write must not leave even an empty file under the target's name.
  EXPECT_FALSE(std::filesystem::exists(folder + "/alpha.jpg"));
}

TEST(HostImageIo, DamagedAndMissingFilesAreClearErrors) {
  const std::string folder = TestFolder();
  const HostImage image = PatternImage(64, 64, 3, false, 8);
  ASSERT_EQ(WriteImageFile(folder + "/good.jpg", image).status, ImageIoStatus::ok);
  ASSERT_EQ(WriteImageFile(folder + "/good.png", image).status, ImageIoStatus::ok);
  ASSERT_EQ(WriteImageFile(folder + "/good.tif", image).status, ImageIoStatus::ok);

  std::vector<uint8_t> jpeg = FileBytes(folder + "/good.jpg");
  // Half of the file is kept from the start, so it is still recognised as a JPEG but ends too
  // early.
  WriteBytes(folder + "/cut.jpg",
             std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  std::vector<uint8_t> png = FileBytes(folder + "/good.png");
  png[png.size() / 2] ^= 0x5A;  // the CRC of the data chunk no longer matches
  WriteBytes(folder + "/bad.png", png);
  std::vector<uint8_t> tiff = FileBytes(folder + "/good.tif");
  // A TIFF header takes 8 bytes, so 16 bytes leave no room for even one 12-byte directory entry,
  // let alone pixel data.
  WriteBytes(folder + "/cut.tif", std::vector<uint8_t>(tiff.begin(), tiff.begin() + 16));
  // The format is found from the first bytes, not from the name, so this text matches none of them
  // in spite of its extension.
  WriteBytes(folder + "/text.png", {'h', 'e', 'l', 'l', 'o'});
  // The empty file can be opened, so it counts as corrupt; cannotOpen is kept for missing.png,
  // which is never created.
  WriteBytes(folder + "/empty.jpg", {});

  const struct {
    const char* name;
    ImageIoStatus status;
  } cases[] = {
      {"cut.jpg", ImageIoStatus::corrupt},   {"bad.png", ImageIoStatus::corrupt},
      {"cut.tif", ImageIoStatus::corrupt},   {"text.png", ImageIoStatus::corrupt},
      {"empty.jpg", ImageIoStatus::corrupt}, {"missing.png", ImageIoStatus::cannotOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostImage back;
    const ImageIoResult result = ReadImageFile(folder + "/" + c.name, back);
    EXPECT_EQ(result.status, c.status);
    // The message goes to the user, so it has to name the file that failed.
    EXPECT_NE(result.message.find(c.name), std::string::npos) << result.message;
    // A failed read must hand back no pixels, even when some rows were decoded before the damage
    // was met.
    EXPECT_TRUE(back.pixels.empty());
  }
}

// Appends the most significant byte first, as PNG stores its integers: 13 becomes 0, 0, 0, 13.
void PutBigEndian32(std::vector<uint8_t>& bytes, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
}

TEST(HostImageIo, AnImageTooLargeToHoldIsRefusedBeforeAnyPixelIsRead) {
  // A valid PNG header for 1,000,000 x 1,000,000 RGB pixels (3 TB).
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Type and data are gathered in one vector because the chunk's CRC covers both. The length
  // before them is not covered.
  std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
  PutBigEndian32(chunk, 1000000);
  PutBigEndian32(chunk, 1000000);
  // 8 bits per sample, colour type 2 (RGB), then the standard compression and filter methods and
  // no interlacing.
  chunk.insert(chunk.end(), {8, 2, 0, 0, 0});
  // The length counts the data alone, 4 + 4 + 5 = 13 bytes, without the four letters of the type.
  PutBigEndian32(png, 13);
  png.insert(png.end(), chunk.begin(), chunk.end());
  PutBigEndian32(png,
                 static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
  // The header of the first data chunk, where the reader learns the size.
  const uint8_t idat[4] = {'I', 'D', 'A', 'T'};
  PutBigEndian32(png, 0);
  png.insert(png.end(), idat, idat + 4);
  PutBigEndian32(png, static_cast<uint32_t>(crc32(0, idat, 4)));
  const std::string path = TestFolder() + "/huge.png";
  WriteBytes(path, png);
  HostImage image;
  const ImageIoResult result = ReadImageFile(path, image);
  // The header is valid, so the answer is unsupported and not corrupt: 3,000,000,000,000 bytes are
  // far above kLargestImageBytes.
  EXPECT_EQ(result.status, ImageIoStatus::unsupported);
  EXPECT_NE(result.message.find("too large"), std::string::npos) << result.message;
  EXPECT_TRUE(image.pixels.empty());
}

// The process's peak resident memory so far.
size_t PeakResidentBytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters = {};
  // Windows reads the structure's size from this field, so it has to be set before the call.
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
#else
  struct rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives this figure in units of 1024 bytes.
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
#endif
}

// Appends the lowest count bytes of v, least significant first: 4096 with a count of 4 becomes 0,
// 16, 0, 0. The count may be at most 4, since shifting a 32-bit value by 32 is undefined.
void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t v, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A little-endian TIFF of 8-bit RGB that claims width x height and holds no
// pixel data: its strip or tile lies beyond the end of the file.
std::vector<uint8_t> LyingTiff(uint32_t width, uint32_t height, bool tiled) {
  // One directory entry with a single value. Type 3 is a 16-bit number and type 4 a 32-bit one.
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  // In order: width, height, 8 bits per sample, no compression, RGB, three samples per pixel,
  // samples interleaved. With no compression, the byte count alone decides how much data the file
  // should hold.
  std::vector<Entry> entries = {{256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1}, {262, 3, 2},
                                {277, 3, 3},     {284, 3, 1}};
  // Computed in 32 bits, which is as wide as the file's field: 40000 * 3 * 20000 = 2,400,000,000
  // still fits, but a claim above 4,294,967,295 would wrap.
  const uint32_t claimed = width * 3u * height;
  if (tiled) {
    // One tile covers the whole image. Tile sides must be multiples of 16, as 40000 and 20000 are.
    // Offset 4096 is past the end, because header and directory together take under 150 bytes.
    entries.insert(entries.end(), {{322, 4, width}, {323, 4, height}, {324, 4, 4096}, {325, 4, claimed}});
  } else {
    // Tag 273, the strip's offset, goes between 262 and 277. Entries must stand in ascending tag
    // order, so the sort below moves 284 behind the two appended tags, 278 and 279.
    entries.insert(entries.begin() + 5, {273, 4, 4096});
    entries.insert(entries.end(), {{278, 4, height}, {279, 4, claimed}});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  }
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
  // The directory starts at offset 8, directly after this header.
  PutLittleEndian(tiff, 8, 4);
  PutLittleEndian(tiff, static_cast<uint32_t>(entries.size()), 2);
  for (const Entry& e : entries) {
    PutLittleEndian(tiff, e.tag, 2);
    PutLittleEndian(tiff, e.type, 2);
    PutLittleEndian(tiff, 1, 4);
    // The value field is four bytes wide. A 16-bit value fills its first two and the next line
    // pads the rest, keeping each entry at 12 bytes.
    PutLittleEndian(tiff, e.value, e.type == 3 ? 2 : 4);
    if (e.type == 3) PutLittleEndian(tiff, 0, 2);
  }
  PutLittleEndian(tiff, 0, 4);
  return tiff;
}

// A PNG of 8-bit RGB that claims width x height and holds ten bytes of data.
std::vector<uint8_t> LyingPng(uint32_t width, uint32_t height, bool interlaced) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Appends one complete chunk to png: the data length, the type, the data and a CRC over type and
  // data. The checksums are right, so the reader has to notice the missing pixels and not a
  // damaged chunk.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    PutBigEndian32(png, static_cast<uint32_t>(data.size()));
    png.insert(png.end(), body.begin(), body.end());
    PutBigEndian32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  std::vector<uint8_t> header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  // The last byte selects interlacing, where the image is stored in several passes and takes
  // another path through a decoder.
  header.insert(header.end(), {8, 2, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
  chunk("IHDR", header);
  std::vector<uint8_t> data(64);
  uLongf size = static_cast<uLongf>(data.size());
  const uint8_t zeros[10] = {};
  // On entry size is the room in the buffer, on return the bytes used, hence the resize after it.
  // The ten bytes unpack to less than one row, which takes 1 + 30000 * 3 = 90,001.
  compress(data.data(), &size, zeros, sizeof zeros);
  data.resize(size);
  chunk("IDAT", data);
  chunk("IEND", {});
  return png;
}

// A real JPEG whose frame header is changed to claim width x height.
std::vector<uint8_t> LyingJpeg(const std::string& folder, uint16_t width, uint16_t height) {
  // EXPECT is used because googletest's ASSERT macros return without a value and do not compile in
  // a function that returns one.
  EXPECT_EQ(WriteImageFile(folder + "/small.jpg", PatternImage(32, 16, 3, false, 8)).status, ImageIoStatus::ok);
  std::vector<uint8_t> jpeg = FileBytes(folder + "/small.jpg");
  // The search starts behind the two-byte start marker, and its bound keeps the highest byte
  // changed, i + 8, inside the file.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // baseline start of frame
      // After the marker come two length bytes and one precision byte, so the height is at i + 5
      // and the width at i + 7, both with the high byte first.
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

// Files that claim gigabytes of pixels and hold a few bytes fail after
// reading what they hold, without reserving the whole image first.
TEST(HostImageIo, ImagesThatClaimMoreThanTheyHoldFailAtTheCostOfWhatTheyHold) {
  const std::string folder = TestFolder();
  // The claims stay below the 8 GiB limit on purpose; a larger one would be refused as unsupported
  // before the reader looked for the data.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"lie.png", LyingPng(30000, 30000, false)},           // 2.7 GB claimed
      {"lie-interlaced.png", LyingPng(30000, 30000, true)},
      {"lie.jpg", LyingJpeg(folder, 30000, 30000)},
      {"lie-strips.tif", LyingTiff(40000, 20000, false)},  // 2.4 GB claimed
      {"lie-tiles.tif", LyingTiff(40000, 20000, true)},
  };
  // Taken after the lying files are built, so the cost of making them is not counted. The peak
  // never falls, so the difference at the end is the growth beyond it.
  const size_t before = PeakResidentBytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(folder + "/" + c.name, c.bytes);
    HostImage image;
    const ImageIoResult result = ReadImageFile(folder + "/" + c.name, image);
    EXPECT_EQ(result.status, ImageIoStatus::corrupt) << result.message;
    EXPECT_TRUE(image.pixels.empty());
  }
  // 64 MiB leaves room for the decoders' own buffers but is far below the smallest claim of 2.4
  // GB, so reserving and touching the full image would fail.
  EXPECT_LT(PeakResidentBytes() - before, size_t(64) << 20);
}

#ifndef _WIN32
// Links planted at the result's name and at the name of its temporary file
// are never written through: the result replaces the link at its name, the
// other link stays as it was, and the files they point at are untouched.
TEST(HostImageIo, PlantedLinksAtTheResultAndItsTemporaryNameAreNotFollowed) {
  namespace fs = std::filesystem;
  const std::string folder = TestFolder();
  WriteBytes(folder + "/victim", {'k', 'e', 'e', 'p'});
  const HostImage image = PatternImage(9, 5, 3, false, 8);
  for (const char* extension : {".png", ".jpg", ".tif"}) {
    SCOPED_TRACE(extension);
    const std::string out = folder + "/out" + extension;
    fs::create_symlink(folder + "/victim", out);
    fs::create_symlink(folder + "/victim", out + ".partial");
    ASSERT_EQ(WriteImageFile(out, image).status, ImageIoStatus::ok);
    // symlink_status looks at the name itself. Plain status would follow a link and report the
    // victim, a regular file as well.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
    EXPECT_TRUE(fs::is_symlink(out + ".partial"));
    EXPECT_EQ(FileBytes(folder + "/victim"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    HostImage back;
    EXPECT_EQ(ReadImageFile(out, back).status, ImageIoStatus::ok);
  }
  // Only the planted links and the results are left.
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  // The victim plus, for each of three extensions, the result and the planted .partial link make
  // 7. A leftover temporary file under any other name would raise the count.
  EXPECT_EQ(files, 1u + 3u * 2u);
}
#endif

// A TIFF written directly with libtiff, for layouts this host never writes.
void WriteRawTiff(const std::string& path, uint16_t samples, uint16_t extraType,
                  const std::vector<uint8_t>& data, uint32_t width, uint16_t planar) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  // In a helper this ends only the helper, not the test that called it.
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               static_cast<uint16_t>(samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar);
  // Three or more samples count as RGB, fewer as grey, and the rest are extra. Five samples give
  // two extras, the first of extraType and the second unspecified.
  const uint16_t colour = samples >= 3 ? 3 : 1;
  if (samples > colour) {
    std::vector<uint16_t> extras(samples - colour, EXTRASAMPLE_UNSPECIFIED);
    extras[0] = extraType;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(extras.size()), extras.data());
  }
  if (planar == PLANARCONFIG_SEPARATE) {
    for (uint16_t s = 0; s < samples; ++s) {
      std::vector<uint8_t> row(width);
      // The data is interleaved and must hold width * samples bytes. Each pass picks out one
      // plane: for 1..8 as two RGBA pixels, plane 1 is {2, 6}.
      for (uint32_t x = 0; x < width; ++x) row[x] = data[x * samples + s];
      TIFFWriteScanline(tif, row.data(), 0, s);
    }
  } else {
    std::vector<uint8_t> row = data;
    TIFFWriteScanline(tif, row.data(), 0, 0);
  }
  TIFFClose(tif);
}

TEST(HostImageIo, TiffVariantsAreReadAsTheHostHoldsThemOrRefused) {
  const std::string folder = TestFolder();
  // Premultiplied grey with alpha: (100, 200) is straight grey 128 at alpha 200.
  WriteRawTiff(folder + "/assoc.tif", 2, EXTRASAMPLE_ASSOCALPHA, {100, 200, 0, 0}, 2,
               PLANARCONFIG_CONTIG);
  HostImage image;
  ASSERT_EQ(ReadImageFile(folder + "/assoc.tif", image).status, ImageIoStatus::ok);
  EXPECT_TRUE(image.hasAlpha);
  // 100 * 255 / 200 = 127.5 rounds up to 128. The second pixel has alpha 0 and must come out as 0
  // without a division by it.
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{128, 200, 0, 0}));

  // Separate planes are interleaved on reading.
  const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  WriteRawTiff(folder + "/planar.tif", 4, EXTRASAMPLE_UNASSALPHA, rgba, 2, PLANARCONFIG_SEPARATE);
  ASSERT_EQ(ReadImageFile(folder + "/planar.tif", image).status, ImageIoStatus::ok);
  EXPECT_EQ(image.pixels, rgba);

  // Tiled files, with tiles inside the image and a tile larger than it.
  for (const uint32_t side : {16u, 256u}) {
    SCOPED_TRACE(side);
    const std::string path = folder + "/tiled" + std::to_string(side) + ".tif";
    const HostImage source = PatternImage(40, 20, 3, false, 8, side);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 40u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20u);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(3));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, side);
    std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tif)));
    for (uint32_t ty = 0; ty < 20; ty += side) {
      for (uint32_t tx = 0; tx < 40; tx += side) {
        // The buffer is used again for each tile, so it is cleared to keep the previous tile's
        // pixels out of the part beyond the image's edge.
        std::fill(tile.begin(), tile.end(), 0);
        for (uint32_t y = ty; y < std::min(ty + side, 20u); ++y)
          for (uint32_t x = tx; x < std::min(tx + side, 40u); ++x)
            std::memcpy(&tile[((y - ty) * side + (x - tx)) * 3], &source.pixels[(y * 40 + x) * 3], 3);
        ASSERT_GE(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
      }
    }
    TIFFClose(tif);
    ASSERT_EQ(ReadImageFile(path, image).status, ImageIoStatus::ok);
    // The same HostImage receives one file after another, so reading also has to replace the size
    // and pixels of the previous image.
    EXPECT_EQ(image.pixels, source.pixels);
  }

  // Five samples: RGB with two extra channels is a multichannel image.
  WriteRawTiff(folder + "/five.tif", 5, EXTRASAMPLE_UNASSALPHA, std::vector<uint8_t>(10, 9), 2,
               PLANARCONFIG_CONTIG);
  const ImageIoResult refused = ReadImageFile(folder + "/five.tif", image);
  EXPECT_EQ(refused.status, ImageIoStatus::unsupported);
  EXPECT_NE(refused.message.find("multichannel"), std::string::npos) << refused.message;
}

TEST(HostImageIo, MasksMustBeGreyAndOfTheImageSize) {
  const std::string folder = TestFolder();
  HostImage deep;
  InitImage(deep, 3, 1, 1, false, 16);
  const uint16_t values[3] = {0, 16384, 32768};
  std::memcpy(deep.pixels.data(), values, sizeof values);
  ASSERT_EQ(WriteImageFile(folder + "/deep.png", deep).status, ImageIoStatus::ok);
  HostImage mask;
  ASSERT_EQ(ReadMaskFile(folder + "/deep.png", 3, 1, mask).status, ImageIoStatus::ok);
  EXPECT_EQ(mask.depth, 8);
  // The middle value is 16384 * 255 / 32768 = 127.5, rounded up to 128; the ends of the host's
  // scale land exactly on 0 and 255.
  EXPECT_EQ(mask.pixels, (std::vector<uint8_t>{0, 128, 255}));

  ASSERT_EQ(WriteImageFile(folder + "/rgb.png", PatternImage(3, 1, 3, false, 8)).status,
            ImageIoStatus::ok);
  EXPECT_EQ(ReadMaskFile(folder + "/rgb.png", 3, 1, mask).status, ImageIoStatus::unsupported);
  // The same file was accepted above, so the width of 4 against its 3 is the only reason for this
  // refusal.
  EXPECT_EQ(ReadMaskFile(folder + "/deep.png", 4, 1, mask).status, ImageIoStatus::unsupported);
}

}  // namespace
