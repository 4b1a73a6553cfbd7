/*
 * Checks the thumbnail code against a fake host and real files in a temporary folder. The fixture
 * gives a test an engine with a 128 x 128 thumbnail; the tests save presets or build settings
 * streams word by word, load them through LoadSettingsRecord, and look at the pixels, the sizes
 * and the load result. The grey placeholder marks an untouched thumbnail: its last row is 128, and
 * the painted test picture differs from that where the tests look. Checks that need outside
 * programs run where those are installed.
 */
#include "frame/settings_thumbnail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/codec/jpeg_codec.h"
#include "export/codec/maker.h"
#include "export/codec/metadata.h"
#include "export/codec/test_jpeg_stream.h"
#include "platform/test_outside_tools.h"
#include "export/codec/utc_clock.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/settings_file.h"
#include "frame/temp_settings.h"
#include "frame/test_fake_host.h"
#include "render/imaging/image_copy.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"

namespace {

// Lets a unique_ptr free a TiledImage; ImageDestroy wants the address of a pointer, hence the
// local copy.
struct ImageDeleter {
  void operator()(TiledImage* image) const {
    TiledImage* p = image;
    ImageDestroy(&p);
  }
};
using ImagePtr = std::unique_ptr<TiledImage, ImageDeleter>;

ImagePtr NewImage(int32_t width, int32_t height) {
  return ImagePtr(ImageNew(nullptr, width, height, kPixelRGBA8, kWrapClamp, false, HostBufferProcs()));
}

// A smooth picture with a different gradient per channel.
void PaintSmooth(TiledImage* image) {
  // At 128 x 128 red runs from 30 to 228 and green from 220 down to 42. Gentle slopes keep the
  // JPEG loss small, which the PSNR limits rely on, and red at (64, 127) is 30 + 100 = 130, not
  // the placeholder's 128.
  const int32_t w = image->levelWidth[0], h = image->levelHeight[0];
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      ImageSetRGBA8(x, y, image, 0, static_cast<uint32_t>(30 + 200 * x / w), static_cast<uint32_t>(220 - 180 * y / h),
                    static_cast<uint32_t>(60 + 120 * (x + y) / (w + h)), 255);
}

uint32_t RedAt(const TiledImage* image, int32_t x, int32_t y) {
  uint32_t r, g, b, a;
  ImageGetRGBA8(x, y, image, 0, &r, &g, &b, &a);
  return r;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Appends w with its high byte first, the order of the settings stream: 48 becomes the bytes 0, 0,
// 0, 48.
void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(w >> s));
}

// Inverse of PutWord, without a range check: the caller makes sure that offset + 3 lies inside b.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t offset) {
  return static_cast<uint32_t>(b[offset]) << 24 | static_cast<uint32_t>(b[offset + 1]) << 16 |
         static_cast<uint32_t>(b[offset + 2]) << 8 | b[offset + 3];
}

// Byte offset of item 85, the thumbnail block, in a version-48 stream whose
// raw slot is empty.
constexpr size_t kBlockOffset = 84 * 4;

// Gives a test its own host, parameter record and engine, plus a temporary folder for the settings
// files it writes.
class ThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = UseTestTempFolder();
    host.SetImage(kImageModeRGB, 8, 64, 64, 3);
    ResetParameters();
    // ImageInit ties the thumbnail to the engine and the host's buffer procedures; ImageCreate
    // then gives it tiles, without which EngineHasThumbnail is false and most of the code under
    // test does nothing.
    ImageInit(&engine->settingsThumbnail, engine.get(), HostBufferProcs());
    ASSERT_TRUE(ImageCreate(&engine->settingsThumbnail, kThumbnailSide, kThumbnailSide, kPixelRGBA8, kWrapClamp,
                            false));
  }
  // Releases the tiles while the host is still there, and ends the temp path override so that
  // later tests do not inherit it.
  void TearDown() override {
    ImageRelease(&engine->settingsThumbnail);
    PlatformSetTempPathOverride(nullptr);
  }

  PathRecord Path(const char* name) const {
    PathRecord r;
    std::snprintf(r.path, sizeof r.path, "%s", (dir_ / name).string().c_str());
    return r;
  }

  // The settings thumbnail as a picture of its own.
  ImagePtr ThumbnailCopy() {
    // A separate copy is needed because later loads write into the engine's thumbnail in place.
    ImagePtr copy = NewImage(kThumbnailSide, kThumbnailSide);
    CopyThumbnailOut(engine.get(), copy.get());
    return copy;
  }

  // A JPEG stream of a width x height smooth picture.
  std::vector<uint8_t> Stream(int32_t width, int32_t height) {
    ImagePtr image = NewImage(width, height);
    PaintSmooth(image.get());
    // Sides below 16 are raised to 16, as WriteJpegImage does for its buffer; a 16 x 16 picture
    // gets 16 * 16 * 6 = 1,536 bytes.
    std::vector<uint8_t> out(static_cast<size_t>(std::max(width, 16)) * std::max(height, 16) * 6);
    uint64_t length = 0;
    // The fields of VRect run top, left, bottom, right, so height comes before width here.
    EXPECT_EQ(CompressImageToJpeg(image.get(), VRect{0, 0, height, width}, out.data(), out.size(), 80, &length, 0,
                                  nullptr, nullptr, nullptr),
              kJpegOk);
    out.resize(static_cast<size_t>(length));
    return out;
  }

  std::filesystem::path dir_;
  // Declared ahead of the references below, which bind to its members; in another order they would
  // bind to members not yet constructed.
  FrameUnderTest frame;
  FakeHost& host = frame.host;
  std::unique_ptr<ParameterRecord>& params = frame.params;
  std::unique_ptr<EngineState>& engine = frame.engine;
};

// Saves a preset with a painted thumbnail, checks the words and the JPEG of its block, then loads
// the file in two modes, of which just load mode may change the parameters.
TEST_F(ThumbnailTest, APresetSavedWithItsThumbnailReadsBack) {
  PaintSmooth(&engine->settingsThumbnail);
  const ImagePtr saved = ThumbnailCopy();
  params->output = 16;
  const PathRecord record = Path("preset.k7k");
  ASSERT_EQ(SaveSettingsRecord(params.get(), engine.get(), &record, true), kSettingsDone);

  // The block: 1, 128, 128, the length, then a whole JPEG stream.
  const std::vector<uint8_t> b = FileBytes(record.path);
  ASSERT_GT(b.size(), kBlockOffset + 16);
  EXPECT_EQ(WordAt(b, kBlockOffset), 1u);
  EXPECT_EQ(WordAt(b, kBlockOffset + 4), 128u);
  EXPECT_EQ(WordAt(b, kBlockOffset + 8), 128u);
  const uint32_t length = WordAt(b, kBlockOffset + 12);
  // The other 98 items take one word each, 98 * 4 = 392 bytes; the block adds its four words, 16
  // bytes, and the JPEG.
  EXPECT_EQ(b.size(), 392u + 16u + length);
  const std::vector<uint8_t> jpeg(b.begin() + kBlockOffset + 16, b.begin() + kBlockOffset + 16 + length);
  ASSERT_GE(jpeg.size(), 4u);
  // A JPEG stream opens with the start marker FF D8 and closes with the end marker FF D9, so these
  // four bytes show that the length word covers the stream exactly.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg.back(), 0xD9);
  // The thumbnail carries the comment alone: no EXIF, ICC or IPTC.
  std::vector<uint8_t> head;
  // Markers from E0 up are the application segments and the comment, FE. E0 itself, the JFIF
  // segment, is expected and left out; the tables and frame headers lie below E0.
  for (const JpegSegment& seg : JpegHeadSegments(jpeg))
    if (seg.marker >= 0xE0 && seg.marker != 0xE0) head.push_back(seg.marker);
  EXPECT_EQ(head, std::vector<uint8_t>{0xFE});
  EXPECT_EQ(JpegFrameOf(JpegHeadSegments(jpeg)).width, 128);

  // Read back in the preset preview's mode and in load mode.
  for (const int32_t mode : {kReadThumbnailOnly, kReadLoad}) {
    SCOPED_TRACE(mode);
    // The picture, the sizes and output are reset first, so the second pass cannot succeed on what
    // the first left behind.
    FillThumbnailPlaceholder(engine.get());
    engine->thumbWidth = engine->thumbHeight = 0;
    params->output = 1;
    bool loaded = false;
    ASSERT_EQ(LoadSettingsRecord(params.get(), engine.get(), &record, mode, &loaded), kSettingsDone);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(engine->thumbWidth, 128);
    EXPECT_EQ(engine->thumbHeight, 128);
    // Thumbnail-only mode leaves the parameters alone, so output stays at 1 there and becomes the
    // saved 16 in load mode.
    EXPECT_EQ(params->output, mode == kReadLoad ? 16 : 1);
    const ImagePtr back = ThumbnailCopy();
    // No exact match is possible after a JPEG at quality 80; the limit allows for that loss, but
    // the grey placeholder would miss it by far.
    EXPECT_GT(ImagePsnr(back.get(), saved.get()), 38.0);
  }
  if (OutsideToolAvailable("jpeginfo")) {
    WriteBytesToFile((dir_ / "thumbnail.jpg").string(), jpeg);
    int code = -1;
    const std::string check = RunOutsideTool("jpeginfo -c '" + (dir_ / "thumbnail.jpg").string() + "'", &code);
    EXPECT_EQ(code, 0) << check;
  }
}

// Three different reasons for having no picture must lead to the same single zero word, with the
// items behind it still readable.
TEST_F(ThumbnailTest, WithoutAThumbnailTheBlockIsEmptyAndTheStreamWhole) {
  struct Case {
    const char* what;
    bool withThumbnail;
    bool engineHasThumbnail;
    bool hostBuffers;
  };
  // The first two cases stop at the opening test of WriteThumbnailBlock. The third gets further:
  // without the host's procedures the scratch picture has no allocator, the writer refuses it, and
  // the zero word is written after that.
  const Case cases[] = {
      {"saved without thumbnail", false, true, true},
      {"engine without thumbnail", true, false, true},
      {"host without buffer procedures", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.engineHasThumbnail) ImageRelease(&engine->settingsThumbnail);
    if (!c.hostBuffers) host.record.bufferProcs = nullptr;
    params->output = 16;
    const PathRecord record = Path("plain.k7k");
    ASSERT_EQ(SaveSettingsRecord(params.get(), engine.get(), &record, c.withThumbnail), kSettingsDone);
    const std::vector<uint8_t> b = FileBytes(record.path);
    // 99 items of one word each make 99 * 4 = 396 bytes, the empty block being one word as well.
    EXPECT_EQ(b.size(), 396u);
    EXPECT_EQ(WordAt(b, kBlockOffset), 0u);
    // The buffer procedures and the thumbnail are put back before the load, so both the load and
    // the next case start from a working engine.
    host.record.bufferProcs = &host.bufferProcs;
    if (!c.engineHasThumbnail) {
      ASSERT_TRUE(ImageCreate(&engine->settingsThumbnail, 128, 128, kPixelRGBA8, kWrapClamp, false));
    }
    // Reading it leaves the thumbnail as it was.
    FillThumbnailPlaceholder(engine.get());
    params->output = 1;
    // Starts true, so the false expected below has to come from the load.
    bool loaded = true;
    ASSERT_EQ(LoadSettingsRecord(params.get(), engine.get(), &record, kReadLoad, &loaded), kSettingsDone);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(params->output, 16);
    EXPECT_EQ(RedAt(&engine->settingsThumbnail, 5, 127), 128u);
    // An empty block still counts as a size of 0 x 0, which is what tells the drawing code that
    // there is nothing to show.
    EXPECT_EQ(engine->thumbWidth, 0);
  }
}

// Feeds blocks whose words and data disagree. The rule under test: damage within the block costs
// the thumbnail and nothing more, while a file that ends inside the block fails the load and
// changes neither the parameters nor the sizes.
TEST_F(ThumbnailTest, HostileThumbnailBlocks) {
  auto block = [](uint32_t flag, uint32_t width, uint32_t height, uint32_t length, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    PutWord(b, flag);
    PutWord(b, width);
    PutWord(b, height);
    PutWord(b, length);
    b.insert(b.end(), data.begin(), data.end());
    return b;
  };
  const std::vector<uint8_t> good = Stream(128, 128);
  const std::vector<uint8_t> larger = Stream(256, 256);
  const std::vector<uint8_t> higher = Stream(128, 200);
  const std::vector<uint8_t> corner = Stream(16, 16);
  const std::vector<uint8_t> wide = Stream(128, 64);
  const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  // Drops the last two bytes, the end marker FF D9.
  const std::vector<uint8_t> noEnd(good.begin(), good.end() - 2);
  std::vector<uint8_t> garbage(3000);
  // A fixed pattern that begins 11, 48 and so lacks the JPEG start marker.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  const uint32_t size = static_cast<uint32_t>(good.size());
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    int16_t status;  // of the load
    bool loaded;
    int32_t thumbWidth;  // the block's width, clamped, after a load
  };
  // The width of 5000 is clamped to 128 and then fits its stream. 49,153 bytes is one more than
  // the reader's buffer holds. A length of 40,000 fits the buffer and fails on the short read,
  // while 0x80000000 is refused before the skip because it exceeds a signed 32-bit count.
  const Case cases[] = {
      {"a good stream", block(1, 128, 128, size, good), kSettingsDone, true, 128},
      {"a stream larger than its block says", block(1, 128, 128, static_cast<uint32_t>(larger.size()), larger),
       kSettingsDone, false, 128},
      {"a stream higher than its block says", block(1, 128, 128, static_cast<uint32_t>(higher.size()), higher),
       kSettingsDone, false, 128},
      {"a block smaller than its stream", block(1, 16, 16, size, good), kSettingsDone, false, 16},
      {"a truncated stream", block(1, 128, 128, static_cast<uint32_t>(cut.size()), cut), kSettingsDone, false, 128},
      {"a stream without its end", block(1, 128, 128, static_cast<uint32_t>(noEnd.size()), noEnd), kSettingsDone,
       false, 128},
      {"not a JPEG", block(1, 128, 128, 3000, garbage), kSettingsDone, false, 128},
      {"a block of width 0", block(1, 0, 128, size, good), kSettingsDone, false, 0},
      {"a wide block with its stream", block(1, 128, 64, static_cast<uint32_t>(wide.size()), wide), kSettingsDone,
       true, 128},
      {"a block wider than a thumbnail", block(1, 5000, 128, size, good), kSettingsDone, true, 128},
      {"a small stream in its corner", block(1, 128, 128, static_cast<uint32_t>(corner.size()), corner),
       kSettingsDone, true, 128},
      {"longer than the reader's buffer", block(1, 128, 128, 49153, std::vector<uint8_t>(49153, 0x55)),
       kSettingsDone, false, 128},
      {"another kind of block", block(2, 128, 128, size, good), kSettingsDone, false, 128},
      {"a length past the end of the file", block(1, 128, 128, 40000, good), kFileReadFailed, false, 0},
      {"a negative length", block(1, 128, 128, 0x80000000u, good), kFileReadFailed, false, 0},
      {"a negative length of another kind", block(9, 128, 128, 0xFFFFFFF0u, good), kFileReadFailed, false, 0},
  };
  // A version-48 stream of all zeros but the output (item 21) and the block.
  auto stream = [](const std::vector<uint8_t>& item85) {
    std::vector<uint8_t> s;
    PutWord(s, 48);
    // Item 1 is the version word above. The others take one word each except the block, and the
    // zero for item 66 is an empty raw slot.
    for (int item = 2; item <= 99; ++item) {
      if (item == 85) {
        s.insert(s.end(), item85.begin(), item85.end());
      } else {
        PutWord(s, item == 21 ? 16u : (item == 88 || item == 43 ? 1u : 0u));
      }
    }
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PathRecord record = Path("hostile.k7k");
    WriteBytesToFile(record.path, stream(c.block));
    FillThumbnailPlaceholder(engine.get());
    // 77 matches no width in the table, so it shows whether the load wrote the sizes.
    engine->thumbWidth = engine->thumbHeight = 77;
    params->output = 1;
    // Starts as the opposite of the expected value, so a load that fails to set it is caught.
    bool loaded = !c.loaded;
    EXPECT_EQ(LoadSettingsRecord(params.get(), engine.get(), &record, kReadLoad, &loaded), c.status);
    EXPECT_EQ(loaded, c.loaded);
    // The rest of the preset loads unless the file ends inside the block.
    EXPECT_EQ(params->output, c.status == kSettingsDone ? 16 : 1);
    // Only a decoded stream replaces the placeholder (grey 128 in the last row).
    EXPECT_EQ(RedAt(&engine->settingsThumbnail, 64, 127) == 128u, !c.loaded);
    EXPECT_EQ(engine->thumbWidth, c.status == kSettingsDone ? c.thumbWidth : 77);  // 77: nothing changed
  }
}

TEST_F(ThumbnailTest, TheRawSlotOfOlderFiles) {
  // A version-39 stream: the raw slot (item 66) holds a 64 x 64 picture, red
  // on the left half, blue on the right; item 85 does not exist yet.
  auto stream = [](int32_t version, uint32_t side, size_t pixelBytes) {
    std::vector<uint8_t> s;
    PutWord(s, static_cast<uint32_t>(version));
    for (int item = 2; item <= 84; ++item) {
      if (item == 66) {
        PutWord(s, 1);
        PutWord(s, side);
        PutWord(s, 0);
        for (size_t i = 0; i < pixelBytes / 3; ++i) {
          // i % side is the column: with a side of 64, columns 0 to 31 are red and 32 to 63 blue.
          const bool left = (i % side) < side / 2;
          s.push_back(left ? 250 : 10);
          s.push_back(20);
          s.push_back(left ? 10 : 240);
        }
        // The version 30 stream ends right after the slot, so the load must succeed without any
        // later items.
        if (version == 30) break;
      } else {
        PutWord(s, item == 21 ? 10u : (item == 43 ? 1u : 0u));
      }
    }
    return s;
  };
  const PathRecord record = Path("old.k7k");
  struct Case {
    const char* what;
    int32_t version;
    bool engineHasThumbnail;
    bool loaded;
    bool shown;
  };
  const Case cases[] = {
      {"version 39", 39, true, true, true},
      {"version 30 shows it but says nothing was loaded", 30, true, false, true},
      {"no engine thumbnail: 12,288 bytes skipped", 39, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 64 * 64 * 3 = 12,288 bytes, the same amount the reader skips when the engine has no
    // thumbnail; a different side would not suit the skipping case.
    WriteBytesToFile(record.path, stream(c.version, 64, 64 * 64 * 3));
    if (!c.engineHasThumbnail) ImageRelease(&engine->settingsThumbnail);
    FillThumbnailPlaceholder(engine.get());
    params->output = 1;
    bool loaded = !c.loaded;
    ASSERT_EQ(LoadSettingsRecord(params.get(), engine.get(), &record, kReadLoad, &loaded), kSettingsDone);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(params->output, 10);  // the items after the slot are in place
    // The size is the slot's own 64, not the 128 it is resampled to, and it is set even when the
    // pixels are skipped.
    EXPECT_EQ(engine->thumbWidth, 64);
    // Thumbnail columns 20 and 108 come from about columns 10 and 54 of the slot, well away from
    // the colour change at 32, so resampling does not mix red and blue there.
    if (c.shown) {
      // Resampled to 128 x 128.
      EXPECT_NEAR(static_cast<int>(RedAt(&engine->settingsThumbnail, 20, 64)), 250, 3);
      EXPECT_NEAR(static_cast<int>(RedAt(&engine->settingsThumbnail, 108, 64)), 10, 3);
    }
    if (!c.engineHasThumbnail) {
      ASSERT_TRUE(ImageCreate(&engine->settingsThumbnail, 128, 128, kPixelRGBA8, kWrapClamp, false));
    }
  }
  // A slot that claims more pixels than the file holds fails the load.
  WriteBytesToFile(record.path, stream(39, 64, 1000));
  // 1,000 / 3 gives 333 pixels, 999 bytes, and items 67 to 84 add 72. Of these 1,071 bytes the
  // reader takes five rows of 192 and finds 111 for the sixth. The failed load must leave output
  // at 1.
  params->output = 1;
  EXPECT_EQ(LoadSettingsRecord(params.get(), engine.get(), &record, kReadLoad, nullptr), kFileReadFailed);
  EXPECT_EQ(params->output, 1);
}

TEST_F(ThumbnailTest, ThePlaceholderAndTheThumbnailFromThePreview) {
  FillThumbnailPlaceholder(engine.get());
  EXPECT_EQ(RedAt(&engine->settingsThumbnail, 0, 0), 255u);
  EXPECT_EQ(RedAt(&engine->settingsThumbnail, 127, 0), 255u);
  EXPECT_EQ(RedAt(&engine->settingsThumbnail, 40, 127), 128u);

  // A 300 x 200 preview: red climbs with x, green with y, blue is constant.
  const int32_t w = 300, h = 200;
  std::vector<uint8_t> buffer(static_cast<size_t>(w) * h * 3);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Three planes follow one another, each w * h = 60,000 bytes long. Red reaches 255 in the
      // last column, and green is the row number, which fits a byte because h is 200.
      buffer[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(x * 255 / (w - 1));
      buffer[static_cast<size_t>(w) * h + static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(y);
      buffer[2 * static_cast<size_t>(w) * h + static_cast<size_t>(y) * w + x] = 77;
    }
  engine->previewBuffer = buffer.data();
  engine->previewWidth = w;
  engine->previewHeight = h;
  engine->previewPlaneSize = w * h;
  engine->previewPlanes = 3;
  MakeVRect(&engine->previewArea, 0, 0, w, h);
  ThumbnailFromPreview(engine.get());
  // The centred 200 x 200 square: columns 50..249, rows 0..199.
  uint32_t r, g, b, a;
  ImageGetRGBA8(0, 64, &engine->settingsThumbnail, 0, &r, &g, &b, &a);
  // Thumbnail column 0 covers about 200 / 128 = 1.56 preview columns from column 50 on, so red is
  // near 43. A square cut from the left edge would give about 0 instead.
  EXPECT_NEAR(static_cast<double>(r), 50.5 * 255 / 299, 3.0);
  EXPECT_EQ(b, 77u);
  EXPECT_EQ(a, 255u);
  ImageGetRGBA8(127, 127, &engine->settingsThumbnail, 0, &r, &g, &b, &a);
  EXPECT_NEAR(static_cast<double>(r), 249 * 255.0 / 299, 3.0);
  EXPECT_NEAR(static_cast<double>(g), 199.0, 3.0);
  ImageGetRGBA8(64, 0, &engine->settingsThumbnail, 0, &r, &g, &b, &a);
  EXPECT_NEAR(static_cast<double>(g), 0.0, 3.0);

  // One plane: grey. Pixels outside the buffer read its edge.
  engine->previewPlanes = 1;
  float rgba[4] = {};
  // (500, -3) is clamped to (299, 0), the last byte of the first row, where the plane holds 299 *
  // 255 / 299 = 255, or 1.0 after scaling.
  PreviewBufferPixel(engine.get(), 500, -3, rgba);
  EXPECT_EQ(rgba[0], 1.0f);
  EXPECT_EQ(rgba[1], 1.0f);
  EXPECT_EQ(rgba[2], 1.0f);
  EXPECT_EQ(rgba[3], 1.0f);

  // No preview to take: the placeholder. No advanceState: nothing at all.
  engine->previewBuffer = nullptr;
  ThumbnailFromPreview(engine.get());
  EXPECT_EQ(RedAt(&engine->settingsThumbnail, 64, 127), 128u);
  PaintSmooth(&engine->settingsThumbnail);
  // The painted red here is 130, so the last check would also catch a placeholder, 128, drawn
  // before the host's advanceState is looked at.
  const uint32_t before = RedAt(&engine->settingsThumbnail, 64, 127);
  host.record.advanceState = nullptr;
  ThumbnailFromPreview(engine.get());
  EXPECT_EQ(RedAt(&engine->settingsThumbnail, 64, 127), before);
}

TEST_F(ThumbnailTest, MemoryDotsAndThePresetPreviewReadOnlyTheThumbnail) {
  PaintSmooth(&engine->settingsThumbnail);
  const ImagePtr saved = ThumbnailCopy();
  // 7 goes into the dot and 1 stays in the live parameters, so glue shows whether a read touched
  // the settings.
  params->glue = 7;
  ASSERT_EQ(SaveMemDot(engine.get(), 3), 0);
  params->glue = 1;

  // The dot button's 88 x 88 tile; the settings stay.
  TiledImage tile;
  // The tile lives on the stack: ImageInit prepares it for the ImageCreate inside
  // LoadSettingsThumbnail, and ImageRelease later gives up its tiles without freeing the object
  // itself.
  ImageInit(&tile, engine.get(), HostBufferProcs());
  PathRecord dot;
  MemDotFilePath(&dot, 3, false);
  ASSERT_TRUE(LoadSettingsThumbnail(&dot, &tile, engine.get(), 88));
  EXPECT_EQ(tile.levelWidth[0], 88);
  EXPECT_EQ(params->glue, 1);
  const ImagePtr tileOf = NewImage(88, 88);
  // The expected tile is the saved picture resampled to the same 88 x 88, so the comparison is
  // between pictures of equal size. The limit of 30 is looser than the 38 used at full size.
  CopyImage(saved.get(), tileOf.get());
  EXPECT_GT(ImagePsnr(&tile, tileOf.get()), 30.0);
  ImageRelease(&tile);
  // Recalling the dot loads its settings and its thumbnail.
  FillThumbnailPlaceholder(engine.get());
  // The placeholder was painted just before, so the picture that matches below can only have come
  // from the dot's file.
  EXPECT_EQ(LoadMemDot(engine.get(), 3), 0);
  EXPECT_EQ(params->glue, 7);
  EXPECT_GT(ImagePsnr(ThumbnailCopy().get(), saved.get()), 38.0);

  // A dot without thumbnail: false, and the placeholder is shown.
  ASSERT_EQ(SaveSettingsRecord(params.get(), engine.get(), &dot, false), kSettingsDone);
  // Initialised again after its release. The load finds no thumbnail, so ImageCreate is not
  // reached and the tile has nothing to release afterwards.
  ImageInit(&tile, engine.get(), HostBufferProcs());
  EXPECT_FALSE(LoadSettingsThumbnail(&dot, &tile, engine.get(), 88));
  EXPECT_EQ(RedAt(&engine->settingsThumbnail, 3, 127), 128u);

  // The preset dialog reads files whose path holds ".k7k" in any case.
  PaintSmooth(&engine->settingsThumbnail);
  const PathRecord capitals = Path("A.K7K");
  ASSERT_EQ(SaveSettingsRecord(params.get(), engine.get(), &capitals, true), kSettingsDone);
  // This file holds a thumbnail too, so the refusal below rests on its name and not on its
  // content.
  const PathRecord text = Path("notes.txt");
  ASSERT_EQ(SaveSettingsRecord(params.get(), engine.get(), &text, true), kSettingsDone);
  FillThumbnailPlaceholder(engine.get());
  EXPECT_FALSE(ReadPresetThumbnail(engine.get(), &text));
  EXPECT_EQ(RedAt(&engine->settingsThumbnail, 3, 127), 128u);
  EXPECT_TRUE(ReadPresetThumbnail(engine.get(), &capitals));
  EXPECT_GT(ImagePsnr(ThumbnailCopy().get(), saved.get()), 38.0);
  EXPECT_FALSE(ReadPresetThumbnail(engine.get(), nullptr));

  // The picture a window draws: only after a thumbnail was read.
  TiledImage* picture = MakeThumbnailPicture(engine.get(), 40, 30);
  // The read of the capitals preset left sizes of 128 in the engine, which lets the picture be
  // made; setting one of them to 0 further down is enough to stop it.
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->levelWidth[0], 40);
  EXPECT_EQ(picture->levelHeight[0], 30);
  ImageDestroy(&picture);
  engine->thumbHeight = 0;
  EXPECT_EQ(MakeThumbnailPicture(engine.get(), 40, 30), nullptr);
}

// 4 March 2021, 13:45:06 UTC.
int64_t FixedClock() { return 1614865506; }

// Runs the writer without the header, as for a .jpg file, with both metadata blocks; then its
// refusals; and at the end compares the tags with what outside programs read from the file.
TEST_F(ThumbnailTest, TheJpegFileWriterOfTheExports) {
  // Fixes the creation date that ends up in the tags. The clock can be reset once the file is
  // written, because WriteJpegImage builds the blocks itself.
  SetMetadataClock(FixedClock);
  ImagePtr image = NewImage(300, 200);
  PaintSmooth(image.get());
  IptcInfo iptc;
  ClearIptcKeywords(&iptc);
  KeywordLayout layout = {1, kExportKindCubeMap, 5};
  AddExportKeywords(&iptc, &layout, -1);
  MetaBlock exif;
  MetaBlockInit(&exif);
  const std::string path = (dir_ / "export.jpg").string();
  FileHandle file = kNoFile;
  ASSERT_TRUE(PlatformOpenFile(path.c_str(), true, &file));
  EXPECT_EQ(WriteJpegImage(image.get(), file, false, 80, 0, nullptr, &iptc, &exif), kFileOk);
  PlatformCloseFile(file);
  SetMetadataClock(nullptr);
  // The blocks stay built for the caller to free.
  EXPECT_NE(iptc.block.buffer, nullptr);
  EXPECT_NE(exif.buffer, nullptr);
  MetaBlockFree(&iptc.block, false);
  MetaBlockFree(&exif, false);

  const std::vector<uint8_t> jpeg = FileBytes(path);
  std::vector<uint8_t> markers;
  for (const JpegSegment& seg : JpegHeadSegments(jpeg)) markers.push_back(seg.marker);
  // Has to stop the test when it fails, as the next check reads five elements.
  ASSERT_GE(markers.size(), 5u);
  // The start marker, the JFIF segment, the comment, the EXIF segment (E1) and then the Photoshop
  // resource segment that carries the IPTC data (ED).
  EXPECT_EQ(std::vector<uint8_t>(markers.begin(), markers.begin() + 5),
            (std::vector<uint8_t>{0xD8, 0xE0, 0xFE, 0xE1, 0xED}));

  // Refusals write nothing.
  ASSERT_TRUE(PlatformOpenFile((dir_ / "none.jpg").string().c_str(), true, &file));
  // The refusals follow the writer's order of checks: no image, an image without tiles, then one
  // with tiles but no buffer procedures and so no allocator. Without the header not even a zero
  // word may appear, so the file stays empty.
  EXPECT_EQ(WriteJpegImage(nullptr, file, false, 80, 0, nullptr, nullptr, nullptr), kJpegWriteNoImage);
  TiledImage empty;
  ImageInit(&empty, nullptr, HostBufferProcs());
  EXPECT_EQ(WriteJpegImage(&empty, file, false, 80, 0, nullptr, nullptr, nullptr), kJpegWriteNoTiles);
  ImagePtr orphan(ImageNew(nullptr, 16, 16, kPixelRGBA8, kWrapClamp, false, nullptr));
  EXPECT_EQ(WriteJpegImage(orphan.get(), file, false, 80, 0, nullptr, nullptr, nullptr), kJpegWriteNoAllocator);
  PlatformCloseFile(file);
  EXPECT_TRUE(FileBytes((dir_ / "none.jpg").string()).empty());

  // Placed after the checks that need no outside program, because a missing tool ends the test
  // here, the sampling check at the end included.
  SKIP_WITHOUT_TOOL("exiftool");
  const std::string tags = RunOutsideTool(
      "exiftool -s3 -Comment -Software -Source -Caption-Abstract -DateCreated -ApplicationRecordVersion "
      "-ImageSize -sep ', ' -Keywords '" +
      path + "'");
  // Holds one line per tag, in the order the tags are asked for above; -s3 prints the values
  // without their names.
  const std::string expected = std::string(kMakerWebAddress) +
                               "\n"
                               "Orbimap 2\n" +
                               kMakerWebAddress +
                               "\n"
                               "Made with Orbimap 2\n"
                               "2021:03:04\n"
                               "2\n"
                               "300x200\n"
                               "Orbimap 2, panorama, cube, cubemap, right, 90\n";
  EXPECT_EQ(tags, expected);
  if (OutsideToolAvailable("identify")) {
    // 1x1 for all three components means that the colour planes are stored at full resolution.
    EXPECT_EQ(RunOutsideTool("identify -format '%w %h %[jpeg:sampling-factor]' '" + path + "'"),
              "300 200 1x1,1x1,1x1");
  }
}

}  // namespace
