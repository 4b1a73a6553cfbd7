/*
 * Checks the JPEG encoder and decoder through their two public functions. Small synthetic images
 * are encoded into memory, and the stream is then either taken apart segment by segment, decoded
 * again and compared, or handed to outside command-line tools. The failure cases feed damaged or
 * oversized streams and buffers that are too short, and look at what was written as well as at the
 * result code. Checks that need an outside tool are left out when it is not installed.
 */
#include "export/codec/jpeg_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "export/codec/maker.h"
#include "export/codec/metadata.h"
#include "export/codec/test_jpeg_stream.h"
#include "platform/test_outside_tools.h"
#include "platform/test_folder.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"
#include "render/imaging/tiled_image.h"

namespace {

// ImageDestroy takes the address of a pointer, so it is given a local copy.
struct ImageDeleter {
  void operator()(TiledImage* image) const {
    TiledImage* p = image;
    ImageDestroy(&p);
  }
};
using ImagePtr = std::unique_ptr<TiledImage, ImageDeleter>;

ImagePtr NewImage(int32_t width, int32_t height, int32_t type) {
  return ImagePtr(ImageNew(nullptr, width, height, type, kWrapClamp, false));
}

// VRect lists top, left, bottom, right, so height comes before width.
VRect RectOf(int32_t width, int32_t height) { return VRect{0, 0, height, width}; }

// A smooth colour picture, different in every channel.
ImagePtr SmoothImage(int32_t width, int32_t height) {
  // All three ramps stay inside 0..255 without clamping: at 300 x 200, red runs from 40 to 209 and
  // green from 200 down to 51.
  ImagePtr image = NewImage(width, height, kPixelRGBA8);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      ImageSetRGBA8(x, y, image.get(), 0, static_cast<uint32_t>(40 + 170 * x / width),
                    static_cast<uint32_t>(200 - 150 * y / height), static_cast<uint32_t>(90 + 60 * (x + y) / (width + height)), 255);
  return image;
}

// A picture of hashed pixels, which compresses badly.
ImagePtr NoisyImage(int32_t width, int32_t height) {
  ImagePtr image = NewImage(width, height, kPixelRGBA8);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps by definition, so the picture is the same on every run. The
      // upper three bytes of the hash become the channels.
      const uint32_t h = (static_cast<uint32_t>(x) * 7919u + static_cast<uint32_t>(y) * 104729u) * 2654435761u;
      ImageSetRGBA8(x, y, image.get(), 0, h >> 24, (h >> 16) & 255, (h >> 8) & 255, 255);
    }
  return image;
}

// Encodes with a buffer that is large enough for every picture here and returns just the stream.
// The sides count as at least 16, as in the encoder, and the extra 300,000 bytes leave room for
// the head, whose largest profile here is 3 x 65,519 = 196,557 bytes. A failed encode is reported
// and gives an empty vector.
std::vector<uint8_t> Encode(const TiledImage* image, VRect rect, int16_t quality = 80, const uint8_t* icc = nullptr,
                            uint32_t iccLength = 0, const IptcInfo* iptc = nullptr, const MetaBlock* exif = nullptr) {
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(16, rect.right - rect.left)) *
                                  std::max(16, rect.bottom - rect.top) * kJpegBufferBytesPerPixel +
                              300000);
  uint64_t length = 0;
  EXPECT_EQ(CompressImageToJpeg(image, rect, buffer.data(), buffer.size(), quality, &length, iccLength, icc, iptc,
                                exif),
            kJpegOk);
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

std::vector<uint8_t> EncodeWhole(const TiledImage* image, int16_t quality = 80) {
  return Encode(image, RectOf(image->levelWidth[0], image->levelHeight[0]), quality);
}

// Writes the stream to the test folder, because the outside tools read files, and returns the path
// for their command lines.
std::string SavedStream(const std::vector<uint8_t>& bytes, const char* name) {
  const std::string path = TestFolder() + "/" + name;
  WriteBytesToFile(path, bytes);
  return path;
}

// A one-component (greyscale) stream made by the library itself.
std::vector<uint8_t> GreyStreamFromLibrary(int width, int height, uint8_t value) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The library's standard error manager ends the process on a fatal error, which is acceptable
  // for a helper with fixed, valid input.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null pointer and size 0 the library allocates the output itself and enlarges it as
  // needed; the memory then belongs to the caller.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width), value);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The pointer and size are final only after jpeg_finish_compress. The library's memory came from
  // malloc, so it is copied and then released with free.
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// Encodes at qualities on both sides of the tens and outside 0..99, then reads the tables and
// sampling back from the stream's head. Row 8 is compared entry by entry, the other rows by their
// smallest and largest entry.
TEST(JpegCodec, QuantisationTablesAndSamplingFollowTheQualityDecile) {
  // Row 8 (quality 80) as it stands, in natural order.
  const unsigned luminance8[64] = {2, 2, 2, 2, 3, 4,  5,  6,  2, 2, 2, 2, 3,  4,  5,  6,  2,  2,  2,  2, 4, 5,
                                   7, 9, 2, 2, 2, 4, 5, 7,  9,  12, 3, 3, 4, 5,  8,  13, 12, 12, 4,  4, 5, 7,
                                   13, 12, 12, 12, 5, 5, 7, 9, 12, 12, 12, 12, 6, 6, 9, 12, 12, 12, 12, 12};
  const unsigned chrominance8[64] = {3,  3,  5,  9,  10, 15, 15, 15, 3,  4,  6,  13, 14, 12, 12, 12,
                                     5,  6,  9,  14, 12, 12, 12, 12, 9,  13, 14, 12, 12, 12, 12, 12,
                                     10, 14, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12,
                                     15, 12, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12};
  // Smallest and largest entry of rows 0..9.
  const unsigned luminanceRange[10][2] = {{12, 51}, {12, 35}, {10, 31}, {8, 24}, {6, 17},
                                          {7, 20},  {4, 16},  {3, 13},  {2, 13}, {1, 8}};
  const unsigned chrominanceRange[10][2] = {{12, 34}, {12, 27}, {12, 21}, {10, 20}, {8, 17},
                                            {11, 34}, {7, 24},  {4, 20},  {3, 15},  {1, 8}};
  // The content does not matter here, since tables and sampling depend on the quality alone.
  const ImagePtr image = SmoothImage(16, 16);
  struct Case {
    int16_t quality;
    int row;
  };
  // 9 and 10 or 49 and 50 lie on either side of a change of row. 150 and 32767 are clamped to 99
  // and use row 9; -5 is clamped to 0 and uses row 0.
  const Case cases[] = {{0, 0},  {9, 0},  {10, 1}, {25, 2}, {30, 3}, {49, 4},  {50, 5},  {60, 6},
                        {79, 7}, {80, 8}, {85, 8}, {90, 9}, {99, 9}, {150, 9}, {-5, 0}, {32767, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    const std::vector<JpegSegment> head = JpegHeadSegments(EncodeWhole(image.get(), c.quality));
    const JpegQuantTables tables = JpegQuantTablesOf(head);
    // Stops this test if a table is missing, as the comparisons below read all 64 entries.
    ASSERT_TRUE(tables.present[0] && tables.present[1]);
    const unsigned* lum = tables.table[0];
    const unsigned* chrom = tables.table[1];
    EXPECT_EQ(*std::min_element(lum, lum + 64), luminanceRange[c.row][0]);
    EXPECT_EQ(*std::max_element(lum, lum + 64), luminanceRange[c.row][1]);
    EXPECT_EQ(*std::min_element(chrom, chrom + 64), chrominanceRange[c.row][0]);
    EXPECT_EQ(*std::max_element(chrom, chrom + 64), chrominanceRange[c.row][1]);
    if (c.row == 8) {
      EXPECT_TRUE(std::equal(lum, lum + 64, luminance8));
      EXPECT_TRUE(std::equal(chrom, chrom + 64, chrominance8));
    }
    // Baseline, three components; luminance 2 x 2 for rows 0..4, else 1 x 1.
    const JpegFrame frame = JpegFrameOf(head);
    // 0xC0 is the start-of-frame marker of a baseline JPEG.
    EXPECT_EQ(frame.marker, 0xC0);
    ASSERT_EQ(frame.sampling.size(), 3u);
    // The high four bits hold the horizontal factor and the low four the vertical one, so 0x22
    // means 2 x 2.
    EXPECT_EQ(frame.sampling[0], c.row <= 4 ? 0x22 : 0x11);
    EXPECT_EQ(frame.sampling[1], 0x11);
    EXPECT_EQ(frame.sampling[2], 0x11);
  }
}

// Sends one value just under 1, one above 1, one negative and one not-a-number through the encoder
// and reads the stored samples back. Quality 80 uses 1 x 1 sampling, so each flat square is
// exactly one 8 x 8 block and does not mix with its neighbours.
TEST(JpegCodec, ColoursAreClampedAndTruncatedBeforeScaling) {
  // Four flat 8 x 8 grey blocks: flat grey survives the encoding exactly
  // (luminance DC step 2, no chrominance), so the samples show as they went in.
  const float values[4] = {0.999f, 1.7f, -0.5f, std::numeric_limits<float>::quiet_NaN()};
  // 0.999 x 255 = 254.745 is cut to 254; rounding would give 255.
  const uint32_t expected[4] = {254, 255, 0, 0};
  // A float image is needed because 8-bit pixels cannot hold values outside 0..1 or not-a-number.
  ImagePtr image = NewImage(16, 16, kPixelRGBAF);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      // Numbers the blocks row by row: the pixel x = 3, y = 9 lies in block 2 and gets -0.5.
      const float v = values[(y / 8) * 2 + x / 8];
      const float rgba[4] = {v, v, v, 1.0f};
      ImagePutPixelF(x, y, image.get(), 0, rgba);
    }
  const std::vector<uint8_t> stream = EncodeWhole(image.get());
  ImagePtr back = NewImage(16, 16, kPixelRGBA8);
  ASSERT_EQ(DecompressJpegToImage(back.get(), RectOf(16, 16), stream.data(), stream.size()), kJpegOk);
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    // A point inside block b: block 3 is read at x = 11, y = 12.
    const int32_t x = (b % 2) * 8 + 3, y = (b / 2) * 8 + 4;
    uint32_t r, g, bl, a;
    ImageGetRGBA8(x, y, back.get(), 0, &r, &g, &bl, &a);
    EXPECT_EQ(r, expected[b]);
    EXPECT_EQ(g, expected[b]);
    EXPECT_EQ(bl, expected[b]);
    EXPECT_EQ(a, 255u);
  }
}

// Encodes a picture smaller than the minimum side and checks that the frame is 16 x 16 and that
// the added columns and rows repeat the last ones. Different greys on the last column and row tell
// the two directions apart.
TEST(JpegCodec, SmallPicturesAreEncodedAtSixteenRepeatingTheEdges) {
  // A 10 x 10 picture: grey 60 with a last column of grey 200 and a last row
  // of grey 120 (their corner 200).
  ImagePtr image = NewImage(10, 10, kPixelRGBA8);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      // The column is tested first, so the corner pixel gets 200 and not 120.
      const uint32_t v = x == 9 ? 200 : (y == 9 ? 120 : 60);
      ImageSetRGBA8(x, y, image.get(), 0, v, v, v, 255);
    }
  const std::vector<uint8_t> stream = EncodeWhole(image.get());
  const JpegFrame frame = JpegFrameOf(JpegHeadSegments(stream));
  EXPECT_EQ(frame.width, 16);
  EXPECT_EQ(frame.height, 16);
  ImagePtr back = NewImage(16, 16, kPixelRGBA8);
  ASSERT_EQ(DecompressJpegToImage(back.get(), RectOf(16, 16), stream.data(), stream.size()), kJpegOk);
  // The picture is grey, so reading red alone is enough.
  auto grey = [&](int32_t x, int32_t y) {
    uint32_t r, g, b, a;
    ImageGetRGBA8(x, y, back.get(), 0, &r, &g, &b, &a);
    return static_cast<int>(r);
  };
  // Away from the edges inside the blocks, where the quantisation rings.
  EXPECT_NEAR(grey(2, 2), 60, 4);
  // Column 15 is clamped to column 9 by the encoder. The tolerance is wider than in the flat area
  // because the blocks near the added edge hold a step in brightness, which quantisation blurs.
  EXPECT_NEAR(grey(15, 2), 200, 12);   // the last column repeated
  EXPECT_NEAR(grey(13, 5), 200, 12);
  EXPECT_NEAR(grey(2, 15), 120, 12);   // the last row repeated
  EXPECT_NEAR(grey(5, 13), 120, 12);
  EXPECT_NEAR(grey(15, 15), 200, 12);  // the corner
}

// Encodes with different sets of blocks and compares the list of markers up to the first
// quantisation table, then the content of each block. The same blocks serve all cases, which works
// because the encoder only reads them.
TEST(JpegCodec, TheHeadCarriesTheCommentAndTheGivenBlocksInOrder) {
  const ImagePtr image = SmoothImage(40, 30);
  MetaBlock exif;
  MetaBlockInit(&exif);
  // The length of 42 returns in the outside readers' test as an APP1 segment of 44, with the two
  // bytes of the length word added.
  ASSERT_EQ(BuildExifBlock(&exif, true, false), 42);
  IptcInfo iptc;
  ClearIptcKeywords(&iptc);
  AddIptcKeyword(&iptc, "panorama");
  ASSERT_GT(BuildPhotoshopResourceBlock(&iptc, true, false), 0);
  // Small enough for a single APP2 chunk, so the marker 0xE2 is expected just once.
  std::vector<uint8_t> profile(300);
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<uint8_t>(i * 7);

  const std::string address = kMakerWebAddress;
  struct Case {
    const char* what;
    const IptcInfo* iptc;
    const MetaBlock* exif;
    const uint8_t* icc;
    std::vector<uint8_t> markers;  // SOI, then the head up to the first table
  };
  // The markers are 0xD8 start of image, 0xE0 APP0, 0xFE comment, 0xE1 EXIF, 0xE2 profile, 0xED
  // IPTC and 0xDB quantisation table. The second and third cases differ only in the profile.
  const Case cases[] = {
      {"no blocks", nullptr, nullptr, nullptr, {0xD8, 0xE0, 0xFE, 0xDB}},
      {"every block", &iptc, &exif, profile.data(), {0xD8, 0xE0, 0xFE, 0xE1, 0xE2, 0xED, 0xDB}},
      {"EXIF and IPTC", &iptc, &exif, nullptr, {0xD8, 0xE0, 0xFE, 0xE1, 0xED, 0xDB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The profile's length is passed even when its pointer is null, so the cases without a profile
    // also check that the length is then ignored.
    const std::vector<uint8_t> stream =
        Encode(image.get(), RectOf(40, 30), 80, c.icc, static_cast<uint32_t>(profile.size()), c.iptc, c.exif);
    const std::vector<JpegSegment> head = JpegHeadSegments(stream);
    std::vector<uint8_t> markers;
    for (const JpegSegment& seg : head) {
      markers.push_back(seg.marker);
      // What follows the first table is the library's own part of the head and is not compared.
      if (seg.marker == 0xDB) break;
    }
    EXPECT_EQ(markers, c.markers);
    for (const JpegSegment& seg : head) {
      if (seg.marker == 0xFE) {
        // Three more than the text: its terminating zero and the two bytes of the length word.
        EXPECT_EQ(seg.length, address.size() + 3);
        EXPECT_EQ(JpegSegmentText(seg), address + std::string(1, '\0'));
      }
      if (seg.marker == 0xE1) {
        EXPECT_EQ(seg.data, std::vector<uint8_t>(exif.buffer, exif.buffer + exif.length));
      }
      if (seg.marker == 0xED) {
        EXPECT_EQ(seg.data, std::vector<uint8_t>(iptc.block.buffer, iptc.block.buffer + iptc.block.length));
      }
      if (seg.marker == 0xE2) {
        // 300 profile bytes, 14 bytes of chunk header and the two bytes of the length word.
        EXPECT_EQ(seg.length, 300u + 16u);
        // The explicit length of 14 is needed because the text contains a zero byte, at which a
        // plain C string would end. The last two bytes say chunk 1 of 1.
        EXPECT_EQ(JpegSegmentText(seg).substr(0, 14), std::string("ICC_PROFILE\0\x01\x01", 14));
      }
    }
    ASSERT_GE(stream.size(), 2u);
    // 0xFF 0xD9 is the end marker, so the returned length covers the whole stream and nothing
    // after it.
    EXPECT_EQ(stream[stream.size() - 2], 0xFF);
    EXPECT_EQ(stream.back(), 0xD9);
  }
  // The blocks still belong to the test after encoding, so it frees them.
  MetaBlockFree(&exif, false);
  MetaBlockFree(&iptc.block, false);
}

// Encodes profiles around the chunk size and joins the APP2 segments again; the result must equal
// the profile byte for byte. Each stream is also decoded, which makes the source callbacks skip
// segments far larger than their buffer.
TEST(JpegCodec, IccProfilesAreCutIntoChunksOf65519Bytes) {
  const ImagePtr image = SmoothImage(16, 16);
  // One chunk filled exactly, one byte more, and three full chunks: the places where rounding the
  // count up could go wrong by one.
  for (const uint32_t length : {65519u, 65520u, 3u * 65519u}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> profile(length);
    // The term i / 251 keeps the pattern from simply repeating every 256 bytes, so misplaced data
    // is easier to notice in the comparison.
    for (uint32_t i = 0; i < length; ++i) profile[i] = static_cast<uint8_t>(i * 31 + i / 251);
    const std::vector<uint8_t> stream = Encode(image.get(), RectOf(16, 16), 80, profile.data(), length);
    std::vector<uint8_t> joined;
    std::vector<uint32_t> lengths;
    int sequence = 0;
    // Rounds up by another formula than the encoder's: (65520 + 65518) / 65519 = 2.
    const uint32_t chunks = (length + 65518) / 65519;
    for (const JpegSegment& seg : JpegHeadSegments(stream)) {
      if (seg.marker != 0xE2) continue;
      ++sequence;
      lengths.push_back(seg.length);
      // Stops before the reads of the chunk header below could pass the segment's end.
      ASSERT_GE(seg.data.size(), 14u);
      EXPECT_EQ(std::string(seg.data.begin(), seg.data.begin() + 12), std::string("ICC_PROFILE\0", 12));
      // Chunk numbers start at 1 and rise by one in file order.
      EXPECT_EQ(seg.data[12], sequence);
      EXPECT_EQ(seg.data[13], chunks);
      joined.insert(joined.end(), seg.data.begin() + 14, seg.data.end());
    }
    EXPECT_EQ(lengths.size(), chunks);
    // A full chunk gives 65519 + 16 = 65535, the largest value the two-byte length word can hold.
    EXPECT_EQ(lengths.front(), std::min(length, 65519u) + 16);
    if (length == 65520u) {
      EXPECT_EQ(lengths.back(), 17u);  // the second chunk holds one byte
    }
    EXPECT_EQ(joined, profile);
    // The decoder skips the big markers across its 4096-byte reads.
    ImagePtr back = NewImage(16, 16, kPixelRGBA8);
    EXPECT_EQ(DecompressJpegToImage(back.get(), RectOf(16, 16), stream.data(), stream.size()), kJpegOk);
    // Shows that decoding resumed at the right byte after the skipped segments; an error code
    // alone would not tell whether the pixels are right.
    EXPECT_GT(ImagePsnr(back.get(), image.get()), 35.0);
  }
}

// Compares a decoded picture with its source at one quality with full colour resolution and one
// with halved colour resolution. Where the outside tool is installed, it must report the same size
// and sampling.
TEST(JpegCodec, RoundTripResemblesThePictureAndReadsEverywhere) {
  const ImagePtr image = SmoothImage(300, 200);
  // 80 selects row 8 with 1 x 1 luminance sampling, 40 selects row 4 with 2 x 2.
  for (const int16_t quality : {80, 40}) {
    SCOPED_TRACE(quality);
    const std::vector<uint8_t> stream = EncodeWhole(image.get(), quality);
    ImagePtr back = NewImage(300, 200, kPixelRGBA8);
    ASSERT_EQ(DecompressJpegToImage(back.get(), RectOf(300, 200), stream.data(), stream.size()), kJpegOk);
    // The lower quality has coarser tables and halved colour, so less likeness is asked of it.
    EXPECT_GT(ImagePsnr(back.get(), image.get()), quality == 80 ? 38.0 : 30.0);
    // Only the outside check is dropped; the next quality is still encoded and decoded.
    if (!OutsideToolAvailable("identify")) continue;
    const std::string path = SavedStream(stream, quality == 80 ? "q80.jpg" : "q40.jpg");
    const std::string info = RunOutsideTool("identify -format '%w %h %[jpeg:sampling-factor]' '" + path + "'");
    EXPECT_EQ(info, quality == 80 ? "300 200 1x1,1x1,1x1" : "300 200 2x2,1x1,1x1");
  }
}

// Builds a stream with every kind of head block and lets two outside programs judge it: one checks
// that it decodes, the other lists its segments, which are compared with the expected names and
// lengths. The listing is parsed here by splitting its lines at the bars.
TEST(JpegCodec, OutsideReadersAcceptTheStream) {
  SKIP_WITHOUT_TOOL("jpeginfo");
  SKIP_WITHOUT_TOOL("exiv2");
  const ImagePtr image = SmoothImage(64, 48);
  MetaBlock exif;
  MetaBlockInit(&exif);
  BuildExifBlock(&exif, true, false);
  IptcInfo iptc;
  ClearIptcKeywords(&iptc);
  BuildPhotoshopResourceBlock(&iptc, true, false);
  // 70,000 bytes need two chunks, of 65,519 and 4481 bytes, so the listing must show two APP2
  // segments.
  std::vector<uint8_t> profile(70000, 0x5A);
  const std::string path =
      SavedStream(Encode(image.get(), RectOf(64, 48), 80, profile.data(), 70000, &iptc, &exif), "head.jpg");
  // Kept now because the block is freed before the expected list is built.
  const uint32_t iptcLength = iptc.block.length;
  MetaBlockFree(&exif, false);
  MetaBlockFree(&iptc.block, false);
  int code = -1;
  const std::string check = RunOutsideTool("jpeginfo -c '" + path + "'", &code);
  EXPECT_EQ(code, 0) << check;
  EXPECT_NE(check.find(" OK"), std::string::npos) << check;
  // exiv2's structure listing: "address | 0xffe0 APP0 | length | data", in
  // file order, up to the frame header.
  const std::string structure = RunOutsideTool("exiv2 -pS '" + path + "'");
  std::vector<std::string> found;
  size_t start = 0;
  // Stops once the frame header has been recorded; the segments after it depend on the picture.
  while (start < structure.size() && (found.empty() || found.back().rfind("SOF0", 0) != 0)) {
    size_t end = structure.find('\n', start);
    if (end == std::string::npos) end = structure.size();
    const std::string line = structure.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> fields;
    size_t from = 0;
    while (from <= line.size()) {
      // At the last field find returns npos, the largest value, and the minimum turns it into the
      // line's end. The start then moves past the line and ends the loop.
      const size_t bar = std::min(line.find('|', from), line.size());
      std::string field = line.substr(from, bar - from);
      // A field of blanks only becomes empty: find_first_not_of gives npos, which erases
      // everything, and the line after it then has nothing to remove.
      field.erase(0, field.find_first_not_of(' '));
      field.erase(field.find_last_not_of(' ') + 1);
      fields.push_back(field);
      from = bar + 1;
    }
    // Passes over headings and other lines whose second column is not a marker code.
    if (fields.size() < 2 || fields[1].rfind("0xff", 0) != 0) continue;
    // Keeps what follows the code, so "0xffe0 APP0" becomes "APP0".
    const std::string name = fields[1].substr(fields[1].find(' ') + 1);
    found.push_back(fields.size() > 2 ? name + " " + fields[2] : name);
  }
  // The lengths include the two-byte length word: 65519 + 14 + 2 = 65535 and 4481 + 14 + 2 = 4497
  // for the profile, and 1 + 64 + 2 = 67 for each table with its number.
  const std::vector<std::string> expected = {"SOI",
                                             "APP0 16",
                                             "COM " + std::to_string(std::strlen(kMakerWebAddress) + 3),
                                             "APP1 44",
                                             "APP2 65535",
                                             "APP2 4497",
                                             "APP13 " + std::to_string(iptcLength + 2),
                                             "DQT 67",
                                             "DQT 67",
                                             "SOF0 17"};
  EXPECT_EQ(found, expected) << structure;
}

// Covers three pairings of stream and image: grey into colour, colour into grey and grey into
// grey. The grey stream comes from the library directly, because the encoder under test writes
// colour streams only.
TEST(JpegCodec, DecodingConvertsIntoTheImagesFormat) {
  // Greyscale into RGBA8: opaque grey.
  const std::vector<uint8_t> grey = GreyStreamFromLibrary(16, 16, 90);
  ImagePtr colour = NewImage(16, 16, kPixelRGBA8);
  ASSERT_EQ(DecompressJpegToImage(colour.get(), RectOf(16, 16), grey.data(), grey.size()), kJpegOk);
  uint32_t r, g, b, a;
  ImageGetRGBA8(7, 9, colour.get(), 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 90u);
  EXPECT_EQ(g, 90u);
  EXPECT_EQ(b, 90u);
  EXPECT_EQ(a, 255u);
  // Pure white RGB into grey8: the weights sum to 255, so 254.
  ImagePtr white = NewImage(16, 16, kPixelRGBA8);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) ImageSetRGBA8(x, y, white.get(), 0, 255, 255, 255, 255);
  const std::vector<uint8_t> stream = EncodeWhole(white.get());
  ImagePtr grey8 = NewImage(16, 16, kPixelGrey8);
  ASSERT_EQ(DecompressJpegToImage(grey8.get(), RectOf(16, 16), stream.data(), stream.size()), kJpegOk);
  // 255 x 255 = 65025, and shifted right by 8 this is 254.
  EXPECT_EQ(ImageGetGrey8(5, 5, grey8.get(), 0), 254);
  // Greyscale into grey8: the value.
  ASSERT_EQ(DecompressJpegToImage(grey8.get(), RectOf(16, 16), grey.data(), grey.size()), kJpegOk);
  // The image still held 254 from the previous decode, so 90 also shows that the pixels were
  // written again.
  EXPECT_EQ(ImageGetGrey8(5, 5, grey8.get(), 0), 90);
}

// Runs streams that are too large, cut short or overwritten, each of which must give the failure
// code, and then a stream smaller than its target and targets that cannot be used. Known pixel
// values set beforehand show where the decoder wrote.
TEST(JpegCodec, StreamsThatDoNotFitOrDoNotDecodeFailCleanly) {
  const ImagePtr big = SmoothImage(32, 24);
  const std::vector<uint8_t> wide = EncodeWhole(big.get());
  const ImagePtr small = SmoothImage(16, 16);
  const std::vector<uint8_t> fits = EncodeWhole(small.get());
  std::vector<uint8_t> truncated(fits.begin(), fits.begin() + static_cast<std::ptrdiff_t>(fits.size() / 2));
  // Takes off just the two bytes of the end marker. All picture data is still there, so the case
  // tests that the decoder insists on the marker.
  std::vector<uint8_t> noEnd(fits.begin(), fits.end() - 2);
  std::vector<uint8_t> garbage(fits.size());
  // Starts with the bytes 7 and 158 instead of 0xFF 0xD8, so reading the header already fails.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 151 + 7);
  std::vector<uint8_t> corrupt = fits;
  // Replaces the second half with 0xFF but leaves the last two bytes, so the stream still ends in
  // its end marker.
  for (size_t i = fits.size() / 2; i < fits.size() - 2; ++i) corrupt[i] = 0xFF;
  struct Case {
    const char* what;
    const std::vector<uint8_t>* stream;
    VRect rect;
    int32_t imageWidth, imageHeight;
  };
  const Case cases[] = {
      {"wider and higher than the image", &wide, RectOf(32, 24), 16, 16},
      {"wider than the rect", &wide, RectOf(16, 24), 32, 24},
      {"higher than the rect", &wide, RectOf(32, 16), 32, 24},
      {"cut in the middle", &truncated, RectOf(16, 16), 16, 16},
      {"without its end marker", &noEnd, RectOf(16, 16), 16, 16},
      {"not a JPEG", &garbage, RectOf(16, 16), 16, 16},
      {"scan overwritten", &corrupt, RectOf(16, 16), 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImagePtr target = NewImage(c.imageWidth, c.imageHeight, kPixelRGBA8);
    // The four channels add up to 10, so a single sum below tells whether a pixel is untouched.
    for (int32_t y = 0; y < c.imageHeight; ++y)
      for (int32_t x = 0; x < c.imageWidth; ++x) ImageSetRGBA8(x, y, target.get(), 0, 1, 2, 3, 4);
    // The result is checked for every case; the pixels only for the oversized streams, since the
    // others may have delivered some rows before failing.
    EXPECT_EQ(DecompressJpegToImage(target.get(), c.rect, c.stream->data(), c.stream->size()), kJpegFailed);
    if (c.stream == &wide) {
      // Refused before any row: the target is untouched.
      uint32_t r, g, b, a;
      // The two opposite corners stand for the whole image: the last pixel here, the first one
      // below.
      ImageGetRGBA8(c.imageWidth - 1, c.imageHeight - 1, target.get(), 0, &r, &g, &b, &a);
      EXPECT_EQ(r + g + b + a, 10u);
      ImageGetRGBA8(0, 0, target.get(), 0, &r, &g, &b, &a);
      EXPECT_EQ(r + g + b + a, 10u);
    }
  }
  // A stream smaller than the image fills its top-left corner.
  ImagePtr larger = NewImage(32, 32, kPixelRGBA8);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) ImageSetRGBA8(x, y, larger.get(), 0, 1, 2, 3, 4);
  EXPECT_EQ(DecompressJpegToImage(larger.get(), RectOf(32, 32), fits.data(), fits.size()), kJpegOk);
  uint32_t r, g, b, a;
  ImageGetRGBA8(20, 20, larger.get(), 0, &r, &g, &b, &a);
  // Pixel 20, 20 lies outside the 16 x 16 stream and keeps its alpha of 4, while 10, 10 lies
  // inside and becomes opaque.
  EXPECT_EQ(a, 4u);
  ImageGetRGBA8(10, 10, larger.get(), 0, &r, &g, &b, &a);
  EXPECT_EQ(a, 255u);
  // No image, no pixels, an image type the decoder does not write.
  EXPECT_EQ(DecompressJpegToImage(nullptr, RectOf(16, 16), fits.data(), fits.size()), kJpegNoImage);
  // Initialised but never given pixels, so it must be reported like a missing image.
  TiledImage empty;
  ImageInit(&empty, nullptr);
  EXPECT_EQ(DecompressJpegToImage(&empty, RectOf(16, 16), fits.data(), fits.size()), kJpegNoImage);
  ImagePtr floats = NewImage(16, 16, kPixelRGBAF);
  EXPECT_EQ(DecompressJpegToImage(floats.get(), RectOf(16, 16), fits.data(), fits.size()), kJpegFailed);
  ImagePtr target = NewImage(16, 16, kPixelRGBA8);
  // With size 0 the first read of the header already finds no bytes left.
  EXPECT_EQ(DecompressJpegToImage(target.get(), RectOf(16, 16), fits.data(), 0), kJpegFailed);
}

// Encodes the same picture into buffers of several capacities and checks the result, the reported
// length and the bytes just after the capacity. Calls without a usable image and with a size
// beyond the JPEG limit follow.
TEST(JpegCodec, TheEncoderStaysInsideItsBufferAndReportsWhatItCannotDo) {
  const ImagePtr image = NoisyImage(100, 80);
  const std::vector<uint8_t> whole = EncodeWhole(image.get());
  // Longer than one staging buffer, so the encoder must copy at least one full piece before the
  // last one.
  ASSERT_GT(whole.size(), 4096u);
  // Capacities around the stream's length: one byte short fails and writes
  // nothing past the capacity; the exact length is enough.
  for (const uint64_t capacity : {uint64_t{100}, uint64_t{4096}, uint64_t{whole.size() - 1}, uint64_t{whole.size()}}) {
    SCOPED_TRACE(capacity);
    // The 64 bytes after the capacity are there to be checked: the encoder is told only the
    // capacity, and 0xEE must survive behind it.
    std::vector<uint8_t> buffer(static_cast<size_t>(capacity) + 64, 0xEE);
    // A value no encode here returns, so the 0 expected after a failure must have been set by the
    // call.
    uint64_t length = 12345;
    const int16_t result = CompressImageToJpeg(image.get(), RectOf(100, 80), buffer.data(), capacity, 80, &length, 0,
                                               nullptr, nullptr, nullptr);
    for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
    if (capacity >= whole.size()) {
      EXPECT_EQ(result, kJpegOk);
      EXPECT_EQ(length, whole.size());
      // Encoding is repeatable, so the stream must match the one made with the large buffer byte
      // for byte.
      EXPECT_TRUE(std::equal(whole.begin(), whole.end(), buffer.begin()));
    } else {
      EXPECT_EQ(result, kJpegFailed);
      EXPECT_EQ(length, 0u);
    }
  }
  // Starts at 1 so that the 0 expected after the missing image shows that the length is reset even
  // when the call stops early.
  uint64_t length = 1;
  uint8_t buffer[16];
  EXPECT_EQ(CompressImageToJpeg(nullptr, RectOf(16, 16), buffer, 16, 80, &length, 0, nullptr, nullptr, nullptr),
            kJpegNoImage);
  EXPECT_EQ(length, 0u);
  TiledImage empty;
  ImageInit(&empty, nullptr);
  EXPECT_EQ(CompressImageToJpeg(&empty, RectOf(16, 16), buffer, 16, 80, &length, 0, nullptr, nullptr, nullptr),
            kJpegNoImage);
  // Larger than a JPEG can be.
  EXPECT_EQ(CompressImageToJpeg(image.get(), RectOf(70000, 20), buffer, 16, 80, &length, 0, nullptr, nullptr, nullptr),
            kJpegFailed);
}

}  // namespace
