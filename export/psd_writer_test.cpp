// Documents written through a layer render of known pixels and read back:
// by psd-tools (header, resources by id, layer names, opacities, channel
// samples, the merged image, the 16- and 32-bit layer blocks), by the
// test's own reading of the section lengths, and by exiftool (IPTC, EXIF).
#include "export/psd_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "export/codec/maker.h"
#include "export/codec/metadata.h"
#include "export/export_layout.h"
#include "export/test_psd_tools.h"
#include "frame/file_io.h"
#include "platform/test_folder.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

constexpr int32_t kWidth = 9;  // an odd number of samples per channel, and a dark square at x = 8
// Three rows stay inside the checkerboard's first row of 8-pixel squares, so x alone decides
// whether the board is light or dark.
constexpr int32_t kHeight = 3;

// The sample of a layer's channel (0 red, 1 green, 2 blue, 3 alpha) at (x, y)
// in the export image's own scale. Columns 0 and 8 are transparent, column 1
// opaque;
// 16-bit samples reach 32768 and 16384, float samples leave 0..1.
uint32_t KnownSample(int32_t depth, int32_t layer, int32_t channel, int32_t x, int32_t y) {
  // The factors give neighbouring columns, rows, channels and layers different values, so a
  // swapped plane or shifted row shows up. Blue at (2, 1) in layer 1 is 74 + 11 + 106 + 71 = 262,
  // which is 6 in 8 bits.
  const int32_t k = x * 37 + y * 11 + channel * 53 + layer * 71;
  if (channel == 3 && (x <= 1 || x == 8)) {
    const uint32_t opaque = depth == kDepth8 ? 255u : depth == kDepth16 ? 32768u : FloatBits(1.0f);
    return x == 1 ? opaque : 0u;
  }
  switch (depth) {
    case kDepth8: return static_cast<uint32_t>(k % 256);
    case kDepth16:
      // Alpha takes 16384 here too, since only columns 0, 1 and 8 returned early.
      if (x == 2 && y == 0) return channel == 0 ? 32768u : 16384u;
      return static_cast<uint32_t>((k * 97) % 32769);
    // k % 29 runs from 0 to 28, so the floats span -1.0 to 2.5 in steps a binary float holds
    // exactly. Clamping on the way to the file would show.
    default: return FloatBits(static_cast<float>(k % 29) * 0.125f - 1.0f);
  }
}

void RenderKnownLayer(void* context, TiledImage* image, int32_t layerIndex) {
  // The context is the address of WriteDocument's depth, which outlives the WritePsd call.
  const int32_t depth = *static_cast<const int32_t*>(context);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      uint32_t c[4];
      for (int32_t ch = 0; ch < 4; ++ch) c[ch] = KnownSample(depth, layerIndex, ch, x, y);
      // Float samples travel as bit patterns in the same uint32_t, so one call serves the three
      // depths.
      ImageSetPixel(x, y, image, 0, c[0], c[1], c[2], c[3]);
    }
}

// The bytes of one sample in the document.
std::vector<uint8_t> Encoded(int32_t depth, uint32_t value) {
  if (depth == kDepth8) return {static_cast<uint8_t>(value)};
  if (depth == kDepth16) {
    // Worked out here without Psd16BitSample, so a mistake there can't hide in both sides of a
    // comparison.
    const uint32_t v = value == 32768 ? 65535 : 2 * value;
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  }
  // High byte first: 1.0f is 0x3F800000 and becomes 3F 80 00 00.
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

// One uncompressed plane, row after row without gaps: 27 samples make 27, 54 or 108 bytes.
std::vector<uint8_t> ExpectedChannel(int32_t depth, int32_t layer, int32_t channel) {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const std::vector<uint8_t> sample = Encoded(depth, KnownSample(depth, layer, channel, x, y));
      out.insert(out.end(), sample.begin(), sample.end());
    }
  return out;
}

// A profile of odd length: its resource needs a pad byte.
std::vector<uint8_t> OddProfile() {
  std::vector<uint8_t> profile(131);
  // The cast keeps the low byte, so the values wrap: entry 36 is 253 and entry 37 is 4.
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<uint8_t>(i * 7 + 1);
  return profile;
}

struct WrittenDocument {
  std::string path;
  std::vector<uint8_t> bytes;
  // Byte length that BuildIptcRecords returned; the size of resource 1028 is checked against it.
  int32_t iptcRecords = 0;
};

// A document of the layout written through the known layer render.
WrittenDocument WriteDocument(const ExportLayout& layout, const std::vector<uint8_t>* profile,
                              const std::string& path) {
  // The checks in this function are EXPECTs because gtest's ASSERT macros return without a value,
  // which a function with a result can't do.
  TiledImage image;
  ImageInit(&image, nullptr);
  const int32_t type =
      layout.depthCode == kDepth8 ? kPixelRGBA8 : layout.depthCode == kDepth16 ? kPixelRGBA16 : kPixelRGBAF;
  EXPECT_TRUE(ImageCreateUnpadded(&image, layout.width, layout.height, type, kWrapClamp));
  IptcInfo iptc;
  ClearIptcKeywords(&iptc);
  const KeywordLayout keywords = KeywordLayoutOf(&layout);
  AddExportKeywords(&iptc, &keywords, static_cast<int32_t>(layout.kind));
  MetaBlock exif;
  MetaBlockInit(&exif);
  WrittenDocument written;
  written.path = path;
  written.iptcRecords = BuildIptcRecords(&iptc, true);
  BuildPhotoshopResourceBlock(&iptc, false, false);
  BuildExifBlock(&exif, false, false);
  int32_t depth = layout.depthCode;
  uint32_t done = 0;
  PsdDocument doc = {};
  doc.layout = &layout;
  doc.image = &image;
  // Without a profile the length stays 0 from the initialiser, which is what leaves resource 1039
  // out.
  if (profile != nullptr) {
    doc.iccData = profile->data();
    doc.iccLength = static_cast<uint32_t>(profile->size());
  }
  doc.iptc = &iptc.block;
  doc.exif = &exif;
  doc.layers = {RenderKnownLayer, &depth};
  doc.layersDone = &done;
  char why[256];
  EXPECT_TRUE(PsdFitsFormat(doc, why, sizeof why)) << why;
  PathRecord record;
  // The count takes in the terminating zero of c_str().
  SetPathRecord(&record, path.c_str(), static_cast<int32_t>(path.size() + 1));
  FileHandle file = kNoFile;
  EXPECT_EQ(OpenPathRecord(&record, &file, kOpenForWriting), kFileOk);
  EXPECT_EQ(WritePsd(doc, file), kFileOk);
  EXPECT_EQ(TruncateFile(file), kFileOk);
  PlatformCloseFile(file);
  EXPECT_EQ(done, static_cast<uint32_t>(layout.layers));
  // The counting run must match the length of the real file. doc still points at the image and
  // both metadata blocks, so they are released only after this call.
  EXPECT_EQ(MeasurePsd(doc).total, ReadFileBytes(path).size());
  ImageRelease(&image);
  MetaBlockFree(&iptc.block, false);
  MetaBlockFree(&exif, false);
  written.bytes = ReadFileBytes(path);
  return written;
}

ExportLayout LayoutOf(int32_t depth, int32_t layers) {
  ExportLayout layout = {};
  layout.channels = 4;
  layout.layers = layers;
  layout.width = kWidth;
  layout.height = kHeight;
  // The render callback therefore gets indices from 1 up, and layer i of the file is compared with
  // KnownSample's layer i + 1.
  layout.firstLayer = 1;
  // One layer: the result at a chosen size; three: a sphere plan, whose
  // upper layers are translucent.
  layout.kind = layers == 1 ? kExportKindResult : kExportKindSpherePlan;
  layout.depthCode = depth;
  layout.faceId = -1;
  return layout;
}

// A multiple of 4 stays as it is: 344 gives 344, and 341 gives 344 too.
uint64_t RoundUp4(uint64_t n) { return (n + 3) / 4 * 4; }

TEST(PsdWriter, EveryDepthLayerCountAndProfileReadsBack) {
  SKIP_WITHOUT_PSD_TOOLS();
  const std::string folder = TestFolder();
  const std::vector<uint8_t> profile = OddProfile();
  const size_t address = std::strlen(kMakerWebAddress);
  for (const int32_t depth : {kDepth8, kDepth16, kDepth32}) {
    for (const int32_t layers : {1, 3}) {
      for (const bool withProfile : {false, true}) {
        SCOPED_TRACE(testing::Message() << 8 * depth << " bits, " << layers << " layers, "
                                        << (withProfile ? "a profile" : "no profile"));
        const ExportLayout layout = LayoutOf(depth, layers);
        const std::string path = folder + "/doc" + std::to_string(depth) + "_" + std::to_string(layers) +
                                 (withProfile ? "_icc" : "") + ".psd";
        const WrittenDocument doc = WriteDocument(layout, withProfile ? &profile : nullptr, path);

        // The section lengths as the file holds them.
        const PsdSections s = PsdSectionsOf(doc.bytes);
        ASSERT_TRUE(s.whole);
        const uint64_t n = static_cast<uint64_t>(layers);
        EXPECT_EQ(s.colourModeData, depth == kDepth32 ? 74u : 0u);
        // Each resource costs 12 bytes of signature, id, empty name and length, then its data made
        // even. So 1001 is 12 + 120 = 132, 1005 is 12 + 16 = 28 and 1011 is 12 + 9 + 1 = 22. The
        // 131-byte profile adds 144.
        const uint64_t resources = 132 + 28 + 22 + 124 + 14 + (12 + 2 * n) + (12 + address + address % 2) +
                                   (withProfile ? 12 + profile.size() + profile.size() % 2 : 0) +
                                   (12 + doc.iptcRecords) + (12 + 36) +
                                   (depth == kDepth32 ? 18 + 12 + n + n % 2 : 0);
        EXPECT_EQ(s.resources, resources);
        // Layer records: "Layer 1" takes 8 name bytes; "1 bottom" 12, "2" 4, "3 top" 8.
        const uint64_t records = layers == 1 ? 2 + 106 + 8 : 2 + (106 + 12) + (106 + 4) + (106 + 8);
        const uint64_t samples = static_cast<uint64_t>(kWidth) * kHeight;
        // Each of a layer's four channels has a 2-byte compression code before its raw samples,
        // and an odd length gets no pad. One 8-bit layer has 116 bytes of records and 4 * (27 + 2)
        // of channels, so L is 232.
        const uint64_t L = records + n * 4 * (depth * samples + 2);
        // P is L with its 4-byte length field, rounded up. One 32-bit layer has L = 116 + 4 * 110
        // = 556 and P = 560. The values of L in this test are multiples of 4, so the rounding adds
        // nothing here.
        const uint64_t P = RoundUp4(L + 4);
        // An 8-bit file holds the layer info directly: its length, L bytes and an empty mask
        // length, 4 + L + 4. A deeper one leaves both lengths empty (8 bytes), then has a 12-byte
        // Mt16 or Mt32 block and the 8-byte signature and key of Lr16 or Lr32 before P, 28 in all.
        // LMsk and Pat3 take 40 more at 32 bits.
        const uint64_t section = depth == kDepth8 ? L + 8 : depth == kDepth16 ? P + 28 : P + 68;
        EXPECT_EQ(s.layerSection, section);
        // The 4 skips the section's own length field. In deeper files the next 28 bytes lead to
        // the length field of the Lr16 or Lr32 block.
        const size_t layerInfoAt = s.layerSectionAt + 4 + (depth == kDepth8 ? 0 : 28);
        EXPECT_EQ(BigEndian32(doc.bytes, layerInfoAt), L);
        const uint32_t mergedChannels = depth == kDepth16 ? 4 : 3;
        // The file must end with the merged planes, which follow a 2-byte compression code: 2 + 3
        // * 27 = 83 bytes at 8 bits, 2 + 4 * 54 = 218 at 16 bits.
        EXPECT_EQ(doc.bytes.size(), s.mergedAt + 2 + mergedChannels * depth * samples);

        // psd-tools' reading.
        const PsdProbe probe = ProbePsd(path, folder);
        ASSERT_TRUE(probe.read) << probe.error;
        EXPECT_EQ(probe.version, 1);
        EXPECT_EQ(probe.channels, static_cast<int>(mergedChannels));
        EXPECT_EQ(probe.width, kWidth);
        EXPECT_EQ(probe.height, kHeight);
        EXPECT_EQ(probe.depth, 8 * depth);
        EXPECT_EQ(probe.mode, 3);
        // The comparison covers order as well as presence, so the list is built in file order.
        std::vector<int> ids = {1001, 1005, 1011, 1016, 1035};
        if (withProfile) ids.push_back(1039);
        ids.insert(ids.end(), {1028, 1058});
        if (depth == kDepth32) ids.insert(ids.end(), {1069, 1072});
        ids.insert(ids.end(), {1024, 1026});
        EXPECT_EQ(probe.resourceIds, ids);
        EXPECT_EQ(probe.resourceBytes.at(1035), std::vector<uint8_t>(kMakerWebAddress, kMakerWebAddress + address));
        if (withProfile) {
          EXPECT_EQ(probe.resourceBytes.at(1039), profile);
        }
        const std::vector<uint8_t>& iptc = probe.resourceBytes.at(1028);
        ASSERT_EQ(iptc.size(), static_cast<size_t>(doc.iptcRecords));
        // The first record: marker 1C, record 2, dataset 0, length 0 2, value 0 2.
        EXPECT_EQ(std::vector<uint8_t>(iptc.begin(), iptc.begin() + 7), (std::vector<uint8_t>{0x1C, 2, 0, 0, 2, 0, 2}));
        const std::vector<uint8_t>& exif = probe.resourceBytes.at(1058);
        ASSERT_EQ(exif.size(), 36u);
        EXPECT_EQ(std::vector<uint8_t>(exif.begin(), exif.begin() + 4), (std::vector<uint8_t>{'M', 'M', 0, 42}));
        // The count of 10 takes in the string's terminating zero, and 26 + 10 makes up the 36
        // bytes.
        EXPECT_EQ(std::string(exif.begin() + 26, exif.end()), std::string("Orbimap 2", 10));
        // The resources psd-tools parses, read from the file.
        const std::map<int, std::vector<uint8_t>> blocks = PsdResourceBlocks(doc.bytes, s);
        EXPECT_EQ(blocks.at(1024), (std::vector<uint8_t>{0, static_cast<uint8_t>(layers)}));
        EXPECT_EQ(blocks.at(1026), std::vector<uint8_t>(2 * n, 0));
        EXPECT_EQ(blocks.at(1011), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
        // Both resolutions are 16.16 fixed point: 0, 72, 0, 0 reads as 72.0.
        EXPECT_EQ(blocks.at(1005), (std::vector<uint8_t>{0, 72, 0, 0, 0, 1, 0, 1, 0, 72, 0, 0, 0, 1, 0, 1}));
        EXPECT_EQ(blocks.at(1001).size(), 120u);
        EXPECT_EQ(blocks.at(1016).size(), 112u);
        if (depth == kDepth32) {
          EXPECT_EQ(blocks.at(1069), (std::vector<uint8_t>{0, 1, 0, 0, 0, 12}));
          EXPECT_EQ(blocks.at(1072), std::vector<uint8_t>(n, 1));
          EXPECT_EQ(probe.taggedBlocks, (std::vector<std::string>{"Mt32", "Lr32", "LMsk", "Pat3"}));
        } else {
          EXPECT_EQ(blocks.count(1069) + blocks.count(1072), 0u);
        }
        if (depth == kDepth16) {
          EXPECT_EQ(probe.taggedBlocks, (std::vector<std::string>{"Mt16", "Lr16"}));
        }

        ASSERT_EQ(probe.layers.size(), n);
        const std::vector<std::string> names =
            layers == 1 ? std::vector<std::string>{"Layer 1"} : std::vector<std::string>{"1 bottom", "2", "3 top"};
        for (int32_t i = 0; i < layers; ++i) {
          SCOPED_TRACE(testing::Message() << "layer " << i + 1);
          const PsdProbe::Layer& layer = probe.layers[i];
          EXPECT_EQ(layer.name, names[i]);
          EXPECT_EQ(layer.opacity, i == 0 ? 255 : 230);
          EXPECT_EQ(layer.bottom - layer.top, kHeight);
          EXPECT_EQ(layer.right - layer.left, kWidth);
          // The format's id for the transparency channel is -1. Colours are compared in
          // transparent columns too, so they must reach the file without being multiplied by
          // alpha.
          EXPECT_EQ(layer.channels.at(-1), ExpectedChannel(depth, i + 1, 3));
          for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(layer.channels.at(c), ExpectedChannel(depth, i + 1, c));
        }

        // The merged image shows the last layer: 32-bit floats as they
        // are, else over the checkerboard, so a transparent pixel shows
        // the board and an opaque one its colour.
        ASSERT_EQ(probe.merged.size(), mergedChannels);
        const int32_t last = layers;
        for (int32_t c = 0; c < 3; ++c) {
          const std::vector<uint8_t>& plane = probe.merged[c];
          ASSERT_EQ(plane.size(), depth * samples);
          for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
              // The depth code is also the number of bytes per sample, so it scales the offset.
              const size_t at = (static_cast<size_t>(y) * kWidth + x) * depth;
              const std::vector<uint8_t> shown(plane.begin() + at, plane.begin() + at + depth);
              const uint32_t value = KnownSample(depth, last, c, x, y);
              // Columns 2 to 7 are compared only at 32 bits, where nothing is blended with the
              // board.
              if (depth == kDepth32) {
                EXPECT_EQ(shown, Encoded(depth, value));
              } else if (x == 1) {
                EXPECT_EQ(shown, Encoded(depth, value)) << x << "," << y;
              } else if (x == 0 || x == 8) {
                // Column 0 is light and column 8 dark. The 16-bit shades are the 8-bit ones times
                // 128 (204 gives 26112, 255 gives 32640), doubled for the file, so light reads
                // 65280 and not 65535.
                const bool dark = ((x ^ y) & 8) != 0;
                const uint32_t board = depth == kDepth8 ? (dark ? 204 : 255) : (dark ? 2 * 26112 : 2 * 32640);
                EXPECT_EQ(depth == kDepth8 ? shown[0] : BigEndian16(shown, 0), board) << x << "," << y;
              }
            }
        }
        if (depth == kDepth16) {
          // The fourth merged plane is opaque throughout, even where the layer is transparent.
          EXPECT_EQ(probe.merged[3], std::vector<uint8_t>(2 * samples, 0xFF));
        }
      }
    }
  }
}

TEST(PsdWriter, SixteenBitSamplesDoubleAndFullScaleIsTheTop) {
  // Twice 32768 is 65536, one more than 16 bits hold, so the top value is the exception to
  // doubling.
  EXPECT_EQ(Psd16BitSample(32768), 65535);
  EXPECT_EQ(Psd16BitSample(16384), 32768);
  EXPECT_EQ(Psd16BitSample(0), 0);
  EXPECT_EQ(Psd16BitSample(1), 2);
}

TEST(PsdWriter, ExiftoolReadsTheIptcAndExifResources) {
  SKIP_WITHOUT_TOOL("exiftool");
  const std::string folder = TestFolder();
  ExportLayout layout = LayoutOf(kDepth8, 1);
  layout.kind = kExportKindCubeMap;
  layout.faceId = 3;
  const WrittenDocument doc = WriteDocument(layout, nullptr, folder + "/tags.psd");
  // With -s -s exiftool prints bare tag names and values without aligning them, the form the
  // searches below rely on.
  const std::string tags = RunOutsideTool("exiftool -s -s -IPTC:all -EXIF:Software '" + doc.path + "'");
  EXPECT_NE(tags.find("Keywords: Orbimap 2, panorama, cube, cubemap, left, 270"), std::string::npos) << tags;
  EXPECT_NE(tags.find("Caption-Abstract: Made with Orbimap 2"), std::string::npos) << tags;
  EXPECT_NE(tags.find(std::string("Source: ") + kMakerWebAddress), std::string::npos) << tags;
  EXPECT_NE(tags.find("DateCreated: "), std::string::npos) << tags;
  EXPECT_NE(tags.find("Software: Orbimap 2"), std::string::npos) << tags;
}

TEST(PsdWriter, ADocumentPastTheFormatsLimitsIsRefusedBeforeAnyPixel) {
  ExportLayout layout = LayoutOf(kDepth32, 1);
  // No image, metadata or render callback is set, so the calls below have to work from the layout
  // alone. doc keeps a pointer to it, so each change to the layout counts in the next call.
  PsdDocument doc = {};
  doc.layout = &layout;
  char why[256] = "";
  // 20,000 x 20,000 floats in four channels: 6.4 GB of layer data.
  layout.width = layout.height = 20000;
  EXPECT_FALSE(PsdFitsFormat(doc, why, sizeof why));
  EXPECT_NE(std::string(why).find("4 GB"), std::string::npos) << why;
  // A side beyond 30,000 pixels.
  layout.depthCode = kDepth8;
  layout.width = 30001;
  // Two rows make only about 240 KB of layer data, so the side alone can cause the refusal.
  layout.height = 2;
  EXPECT_FALSE(PsdFitsFormat(doc, why, sizeof why));
  // Within both limits: 30,000 x 8,000 8-bit samples, 0.96 GB.
  layout.width = 30000;
  layout.height = 8000;
  EXPECT_TRUE(PsdFitsFormat(doc, why, sizeof why)) << why;
  // The sizes are counted in 64 bits.
  layout.depthCode = kDepth32;
  layout.width = layout.height = 30000;
  // This comes to 14,400,000,124 bytes, over three times what 32 bits hold. The ull keeps the
  // expected product in 64 bits as well; in int it would overflow.
  EXPECT_EQ(MeasurePsd(doc).layerInfo, 2u + 106 + 8 + 4 * (4ull * 30000 * 30000 + 2));
}

}  // namespace
