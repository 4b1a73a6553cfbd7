#include "export/psd_writer.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "export/codec/maker.h"
#include "export/codec/metadata.h"
#include "export/export_layout.h"
#include "frame/file_io.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// Where the bytes go: the buffered file, or nowhere in a counting run. Every
// put counts its bytes either way.
struct PsdOut {
  bool countOnly;
  uint64_t count;
  BufWriter* writer;
};

void PutByte(PsdOut* out, uint8_t value) {
  out->count += 1;
  if (!out->countOnly) BufWriterPutByte(value, out->writer);
}

void PutBE16(PsdOut* out, uint32_t value) {
  PutByte(out, static_cast<uint8_t>(value >> 8));
  PutByte(out, static_cast<uint8_t>(value));
}

void PutBE32(PsdOut* out, uint32_t value) {
  PutBE16(out, value >> 16);
  PutBE16(out, value & 0xFFFFu);
}

void PutBytes(PsdOut* out, const uint8_t* bytes, uint64_t count) {
  if (out->countOnly) {
    out->count += count;
    return;
  }
  for (uint64_t i = 0; i < count; ++i) PutByte(out, bytes[i]);
}

void PutText(PsdOut* out, const char* text) {
  PutBytes(out, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

void PutZeros(PsdOut* out, uint64_t count) {
  if (out->countOnly) {
    out->count += count;
    return;
  }
  for (uint64_t i = 0; i < count; ++i) PutByte(out, 0);
}

// A write that failed ends the pixel loops: the document is lost anyway.
bool WriteFailed(const PsdOut* out) { return !out->countOnly && out->writer->failed; }

// A length field: the low 32 bits (PsdFitsFormat refuses documents whose
// lengths do not fit before anything is written).
void PutLength(PsdOut* out, uint64_t length) { PutBE32(out, static_cast<uint32_t>(length)); }

uint64_t RoundUp4(uint64_t n) { return (n + 3u) & ~uint64_t{3}; }

int32_t Depth(const PsdDocument& doc) { return doc.layout->depthCode; }
uint64_t PlaneSamples(const PsdDocument& doc) {
  return static_cast<uint64_t>(doc.layout->width) * static_cast<uint64_t>(doc.layout->height);
}
bool Is32Bit(const PsdDocument& doc) { return Depth(doc) == kDepth32; }
bool Is16Bit(const PsdDocument& doc) { return Depth(doc) == kDepth16; }
uint64_t LayerCount(const PsdDocument& doc) { return static_cast<uint64_t>(doc.layout->layers); }

// The header's channel count: 16-bit documents carry an alpha channel in
// the merged image.
uint32_t MergedChannels(const PsdDocument& doc) { return Is16Bit(doc) ? 4 : 3; }

// ---------------------------------------------------------------------------
// Header and colour mode data

uint64_t WritePsdHeader(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  PutText(out, "8BPS");
  PutBE16(out, 1);
  PutZeros(out, 6);
  PutBE16(out, MergedChannels(doc));
  PutBE32(out, static_cast<uint32_t>(doc.layout->height));
  PutBE32(out, static_cast<uint32_t>(doc.layout->width));
  PutBE16(out, static_cast<uint32_t>(8 * Depth(doc)));
  PutBE16(out, 3);  // RGB
  return out->count - start;
}

// The HDR toning of 32-bit documents: "hdrt", version 3, 0.5, the name
// "Default" in UTF-16 and the curve settings.
const uint16_t kHdrToning[37] = {0x6864, 0x7274, 0x0000, 0x0003, 0x3f00, 0x0000, 0x0000, 0x0002, 0x0000, 0x0008,
                                 0x0044, 0x0065, 0x0066, 0x0061, 0x0075, 0x006c, 0x0074, 0x0000, 0x0002, 0x0002,
                                 0x0000, 0x0000, 0x00ff, 0x00ff, 0x0101, 0x0000, 0x0000, 0x0000, 0x0000, 0x4180,
                                 0x0000, 0x0000, 0x0001, 0x0000, 0x0000, 0x3f80, 0x0000};

uint64_t WriteColourModeData(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  if (!Is32Bit(doc)) {
    PutBE32(out, 0);
  } else {
    PutBE32(out, sizeof kHdrToning);
    for (uint16_t word : kHdrToning) PutBE16(out, word);
  }
  return out->count - start;
}

// ---------------------------------------------------------------------------
// Image resources

// A resource block's head: "8BIM", the id, an empty name and the data size.
void PutResourceHead(PsdOut* out, uint32_t id, uint64_t size) {
  PutText(out, "8BIM");
  PutBE16(out, id);
  PutBE16(out, 0);
  PutLength(out, size);
}

// A resource of the given bytes, padded to an even size.
void PutResource(PsdOut* out, uint32_t id, const uint8_t* data, uint64_t size) {
  PutResourceHead(out, id, size);
  PutBytes(out, data, size);
  if (size & 1u) PutByte(out, 0);
}

// Print information (1001).
const uint16_t kPrintInfo[60] = {40,   0,    72,    72,    0,     0,    743,   594,  65527, 65527, 783,   603,
                                 8194, 1320, 1020,  0,     0,     360,  360,   0,    0,     3715,  2970,  372,
                                 50,   2970, 18600, 75,    1,     257,  0,     1,    9999,  1,     1,     0,
                                 0,    0,    0,     0,     0,     0,    0,     0,    0,     1,     100,   768,
                                 0,    0,    0,     515,   8369,  1024, 4608,  768,  17664, 0,     13892, 24864};

uint64_t WritePrintInfo(PsdOut* out) {
  const uint64_t start = out->count;
  PutResourceHead(out, 1001, sizeof kPrintInfo);
  for (uint16_t value : kPrintInfo) PutBE16(out, value);
  return out->count - start;
}

// Resolution information (1005): 72 pixels per inch both ways.
void WriteResolution(PsdOut* out) {
  PutResourceHead(out, 1005, 16);
  for (int32_t axis = 0; axis < 2; ++axis) {
    PutBE16(out, 72);
    PutBE16(out, 0);
    PutBE16(out, 1);
    PutBE16(out, 1);
  }
}

// Print flags (1011).
void WritePrintFlags(PsdOut* out) {
  static const uint8_t kFlags[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
  PutResource(out, 1011, kFlags, sizeof kFlags);
}

// Transfer functions (1016): four records of an identity curve.
void WriteTransferFunctions(PsdOut* out) {
  PutResourceHead(out, 1016, 112);
  for (int32_t record = 0; record < 4; ++record) {
    PutBE16(out, 0);
    for (int32_t i = 0; i < 11; ++i) PutBE16(out, 65535);
    PutBE16(out, 1000);
    PutBE16(out, 0);
  }
}

// Layer selection (1069) of 32-bit documents.
void WriteLayerSelection(PsdOut* out) {
  static const uint8_t kSelection[6] = {0, 1, 0, 0, 0, 12};
  PutResource(out, 1069, kSelection, sizeof kSelection);
}

// Layer groups enabled (1072): one byte 1 per layer.
uint64_t WriteLayerGroupsEnabled(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  const uint64_t n = LayerCount(doc);
  PutResourceHead(out, 1072, n);
  for (uint64_t i = 0; i < n; ++i) PutByte(out, 1);
  if (n & 1u) PutByte(out, 0);
  return out->count - start;
}

uint64_t WriteResourceBlocks(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  const uint64_t n = LayerCount(doc);
  WritePrintInfo(out);
  WriteResolution(out);
  WritePrintFlags(out);
  WriteTransferFunctions(out);
  PutResource(out, 1035, reinterpret_cast<const uint8_t*>(kMakerWebAddress), std::strlen(kMakerWebAddress));
  if (doc.iccData != nullptr && doc.iccLength > 0) PutResource(out, 1039, doc.iccData, doc.iccLength);
  // The IPTC block is a whole resource already.
  if (doc.iptc != nullptr && doc.iptc->buffer != nullptr) PutBytes(out, doc.iptc->buffer, doc.iptc->length);
  if (doc.exif != nullptr && doc.exif->buffer != nullptr) PutResource(out, 1058, doc.exif->buffer, doc.exif->length);
  if (Is32Bit(doc)) {
    WriteLayerSelection(out);
    WriteLayerGroupsEnabled(doc, out);
  }
  // Layer state (1024) and layer groups (1026).
  PutResourceHead(out, 1024, 2);
  PutBE16(out, static_cast<uint32_t>(n));
  PutResourceHead(out, 1026, 2 * n);
  PutZeros(out, 2 * n);
  return out->count - start;
}

uint64_t WriteImageResources(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  PsdOut counter = {true, 0, nullptr};
  const uint64_t length = WriteResourceBlocks(doc, &counter);
  PutLength(out, length);
  WriteResourceBlocks(doc, out);
  return out->count - start;
}

// ---------------------------------------------------------------------------
// Layers

// The name's bytes: a length byte and the characters, zero-padded to a
// multiple of 4.
uint64_t NameBytes(const char* name) { return RoundUp4(std::strlen(name) + 1); }

constexpr int32_t kLayerChannels = 4;
// Channel ids in the order they are listed and written: alpha, red, green, blue.
const int32_t kChannelIds[kLayerChannels] = {-1, 0, 1, 2};

uint64_t ChannelBytes(const PsdDocument& doc) { return static_cast<uint64_t>(Depth(doc)) * PlaneSamples(doc); }

uint64_t WriteChannelInfo(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  for (int32_t id : kChannelIds) {
    PutBE16(out, static_cast<uint16_t>(id));
    PutLength(out, ChannelBytes(doc) + 2);
  }
  return out->count - start;
}

uint64_t WriteBlendingRanges(PsdOut* out) {
  const uint64_t start = out->count;
  static const uint8_t kRange[8] = {0, 0, 255, 255, 0, 0, 255, 255};
  PutBE32(out, 40);
  for (int32_t i = 0; i < 5; ++i) PutBytes(out, kRange, sizeof kRange);
  return out->count - start;
}

uint64_t WriteLayerRecord(const PsdDocument& doc, const char* name, uint8_t opacity, PsdOut* out) {
  const uint64_t start = out->count;
  PutBE32(out, 0);
  PutBE32(out, 0);
  PutBE32(out, static_cast<uint32_t>(doc.layout->height));
  PutBE32(out, static_cast<uint32_t>(doc.layout->width));
  PutBE16(out, kLayerChannels);
  WriteChannelInfo(doc, out);
  PutText(out, "8BIMnorm");
  PutByte(out, opacity);
  PutByte(out, 0);                        // clipping
  PutByte(out, Is32Bit(doc) ? 8 : 40);    // flags
  PutByte(out, 0);                        // filler
  const uint64_t nameBytes = NameBytes(name);
  PutLength(out, 48 + nameBytes);         // the extra data
  PutBE32(out, 0);                        // no layer mask
  WriteBlendingRanges(out);
  const size_t length = std::strlen(name);
  PutByte(out, static_cast<uint8_t>(length));
  PutText(out, name);
  PutZeros(out, nameBytes - 1 - length);
  return out->count - start;
}

// Every sphere-plan layer after the first lies over the others at 90 %.
uint8_t LayerOpacity(const PsdDocument& doc, int32_t layer) {
  return doc.layout->kind == kExportKindSpherePlan && layer > 1 ? 230 : 255;
}

uint64_t WriteLayerRecords(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  PutBE16(out, static_cast<uint32_t>(doc.layout->layers));
  for (int32_t i = 1; i <= doc.layout->layers; ++i) {
    const int32_t index = doc.layout->firstLayer + i - 1;
    char name[256];
    std::snprintf(name, sizeof name, "%s", LayerName(index, doc.layout));
    WriteLayerRecord(doc, name, LayerOpacity(doc, i), out);
  }
  return out->count - start;
}

// Channel 0 red, 1 green, 2 blue, 3 alpha of a pixel, in the export image's own
// scale (8-bit 0..255, 16-bit 0..32768, float bits).
void ReadPixel(const TiledImage* image, int32_t x, int32_t y, uint32_t c[4]) {
  if (image->pixelType == kPixelRGBA8) {
    uint32_t word = 0;
    ImageGetPixel32Wrapped(x, y, image, 0, &word);
    c[0] = word >> 24;
    c[1] = (word >> 16) & 255u;
    c[2] = (word >> 8) & 255u;
    c[3] = word & 255u;
  } else if (image->pixelType == kPixelRGBA16) {
    ImageGetRGBA16(x, y, image, 0, &c[0], &c[1], &c[2], &c[3]);
  } else {
    ImageGetRGBAF(x, y, image, 0, &c[0], &c[1], &c[2], &c[3]);
  }
}

void PutSample(const PsdDocument& doc, uint32_t value, PsdOut* out) {
  switch (Depth(doc)) {
    case kDepth16: PutBE16(out, Psd16BitSample(value)); break;
    case kDepth32: PutBE32(out, value); break;
    default: PutByte(out, static_cast<uint8_t>(value)); break;
  }
}

// One channel of the layer (0 red, 1 green, 2 blue, 3 alpha), with its
// compression word.
uint64_t WriteChannelData(const PsdDocument& doc, int32_t channel, PsdOut* out) {
  const uint64_t start = out->count;
  PutBE16(out, 0);  // raw samples
  if (out->countOnly) {
    out->count += ChannelBytes(doc);
    return out->count - start;
  }
  for (int32_t y = 0; y < doc.layout->height && !WriteFailed(out); ++y) {
    for (int32_t x = 0; x < doc.layout->width; ++x) {
      uint32_t c[4];
      ReadPixel(doc.image, x, y, c);
      PutSample(doc, c[channel], out);
    }
  }
  return out->count - start;
}

bool Cancelled(const PsdDocument& doc) { return doc.cancel != nullptr && *doc.cancel != 0; }

// The layer information: L, the records, and every layer's channels, each
// layer rendered just before its channels are written.
uint64_t WriteLayerInfo(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  PsdOut counter = {true, 0, nullptr};
  WriteLayerRecords(doc, &counter);
  const uint64_t length = counter.count + LayerCount(doc) * kLayerChannels * (ChannelBytes(doc) + 2);
  PutLength(out, length);
  WriteLayerRecords(doc, out);
  // The alpha channel first, as the records list them.
  static const int32_t kChannelOrder[kLayerChannels] = {3, 0, 1, 2};
  for (int32_t i = 1; i <= doc.layout->layers; ++i) {
    if (!out->countOnly) {
      if (Cancelled(doc) || WriteFailed(out)) return out->count - start;
      if (doc.layers.render != nullptr)
        doc.layers.render(doc.layers.context, doc.image, doc.layout->firstLayer + i - 1);
    }
    for (int32_t channel : kChannelOrder) WriteChannelData(doc, channel, out);
    if (!out->countOnly && doc.layersDone != nullptr) *doc.layersDone += 1;
  }
  return out->count - start;
}

// "8BIM", the key, the layer information and zero bytes up to a multiple of 4.
uint64_t WriteLayerInfoBlock(const PsdDocument& doc, const char* key, uint64_t padded, PsdOut* out) {
  const uint64_t start = out->count;
  PutText(out, "8BIM");
  PutText(out, key);
  const uint64_t info = WriteLayerInfo(doc, out);
  if (!out->countOnly && Cancelled(doc)) return out->count - start;
  PutZeros(out, padded - info);
  return out->count - start;
}

// The user mask and pattern tail of 32-bit documents.
uint64_t WriteUserMaskTail(PsdOut* out) {
  const uint64_t start = out->count;
  PutText(out, "8BIMLMsk");
  PutBE32(out, 14);
  for (uint32_t value : {0u, 65535u, 0u, 0u, 0u, 50u}) PutBE16(out, value);
  PutByte(out, 128);
  PutByte(out, 0);
  PutBE16(out, 0);
  PutText(out, "8BIMPat3");
  PutBE32(out, 0);
  return out->count - start;
}

// The layer and mask section's content after its length field. 8-bit
// documents hold the layer information itself; 16- and 32-bit documents
// an empty one and the layers in an "Lr16" or "Lr32" block.
uint64_t WriteLayerSectionBody(const PsdDocument& doc, uint64_t layerInfo, PsdOut* out) {
  const uint64_t start = out->count;
  if (Depth(doc) == kDepth8) {
    WriteLayerInfo(doc, out);
    if (!out->countOnly && Cancelled(doc)) return out->count - start;
    PutBE32(out, 0);  // no global layer mask
    return out->count - start;
  }
  const uint64_t padded = RoundUp4(layerInfo + 4);
  PutBE32(out, 0);  // empty layer information
  PutBE32(out, 0);  // no global layer mask
  PutText(out, Is32Bit(doc) ? "8BIMMt32" : "8BIMMt16");
  PutBE32(out, 0);
  WriteLayerInfoBlock(doc, Is32Bit(doc) ? "Lr32" : "Lr16", padded, out);
  if (!out->countOnly && Cancelled(doc)) return out->count - start;
  if (Is32Bit(doc)) WriteUserMaskTail(out);
  return out->count - start;
}

uint64_t LayerInfoLength(const PsdDocument& doc) {
  PsdOut counter = {true, 0, nullptr};
  return WriteLayerInfo(doc, &counter) - 4;
}

uint64_t WriteLayerAndMask(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  const uint64_t layerInfo = LayerInfoLength(doc);
  PsdOut counter = {true, 0, nullptr};
  PutLength(out, WriteLayerSectionBody(doc, layerInfo, &counter));
  WriteLayerSectionBody(doc, layerInfo, out);
  return out->count - start;
}

// ---------------------------------------------------------------------------
// Merged image

// The merged colour of one channel over the grey and white checkerboard.
uint32_t MergedSample(const PsdDocument& doc, int32_t x, int32_t y, uint32_t c, uint32_t a) {
  const bool dark = ((x ^ y) & 8) != 0;
  if (Is16Bit(doc)) {
    const uint32_t background = dark ? 26112 : 32640;
    return Psd16BitSample((c * a + background * (32768 - a)) >> 15);
  }
  const uint32_t background = dark ? 204 : 255;
  return (background * (255 - a) + c * a) / 255;
}

uint64_t WriteMergedImage(const PsdDocument& doc, PsdOut* out) {
  const uint64_t start = out->count;
  PutBE16(out, 0);  // raw samples
  const uint64_t channels = MergedChannels(doc);
  if (out->countOnly) {
    out->count += channels * ChannelBytes(doc);
    return out->count - start;
  }
  for (uint32_t channel = 0; channel < channels; ++channel) {
    for (int32_t y = 0; y < doc.layout->height && !WriteFailed(out); ++y) {
      for (int32_t x = 0; x < doc.layout->width; ++x) {
        if (channel == 3) {
          PutBE16(out, 65535);  // the alpha of 16-bit documents
          continue;
        }
        uint32_t c[4];
        ReadPixel(doc.image, x, y, c);
        if (Is32Bit(doc))
          PutBE32(out, c[channel]);
        else if (Is16Bit(doc))
          PutBE16(out, MergedSample(doc, x, y, c[channel], c[3]));
        else
          PutByte(out, static_cast<uint8_t>(MergedSample(doc, x, y, c[channel], c[3])));
      }
    }
  }
  return out->count - start;
}

}  // namespace

uint16_t Psd16BitSample(uint32_t value) {
  return value >= 32768 ? 65535 : static_cast<uint16_t>(2 * value);
}

PsdSizes MeasurePsd(const PsdDocument& doc) {
  PsdSizes sizes = {};
  PsdOut counter = {true, 0, nullptr};
  sizes.header = WritePsdHeader(doc, &counter);
  sizes.colourModeData = WriteColourModeData(doc, &counter);
  sizes.resources = WriteImageResources(doc, &counter);
  sizes.layerInfo = LayerInfoLength(doc);
  sizes.layerSection = WriteLayerAndMask(doc, &counter);
  sizes.merged = WriteMergedImage(doc, &counter);
  sizes.total = counter.count;
  return sizes;
}

bool PsdFitsFormat(const PsdDocument& doc, char* why, size_t capacity) {
  constexpr int32_t kMaxSide = 30000;
  constexpr uint64_t kMaxLength = 0xFFFFFFFFu;
  const ExportLayout& layout = *doc.layout;
  if (layout.width < 1 || layout.height < 1 || layout.width > kMaxSide || layout.height > kMaxSide) {
    std::snprintf(why, capacity, "a Photoshop document is 1 to %d pixels on each side, not %d x %d",
                  static_cast<int>(kMaxSide), static_cast<int>(layout.width), static_cast<int>(layout.height));
    return false;
  }
  if (layout.layers < 1 || layout.layers > 0x7FFF) {
    std::snprintf(why, capacity, "a Photoshop document holds 1 to 32767 layers, not %d",
                  static_cast<int>(layout.layers));
    return false;
  }
  const PsdSizes sizes = MeasurePsd(doc);
  // The largest length field is that of the layer and mask section.
  if (sizes.layerSection - 4 > kMaxLength || sizes.resources - 4 > kMaxLength) {
    std::snprintf(why, capacity,
                  "the layers of %d x %d pixels take %.1f GB, more than the 4 GB a Photoshop document can hold",
                  static_cast<int>(layout.width), static_cast<int>(layout.height),
                  static_cast<double>(sizes.layerSection) / 1e9);
    return false;
  }
  return true;
}

int16_t WritePsd(const PsdDocument& doc, FileHandle file) {
  BufWriter writer;
  BufWriterInit(&writer, file);
  PsdOut out = {false, 0, &writer};
  WritePsdHeader(doc, &out);
  WriteColourModeData(doc, &out);
  WriteImageResources(doc, &out);
  WriteLayerAndMask(doc, &out);
  if (Cancelled(doc)) {
    BufWriterFlush(&writer);
    return kPsdCancelled;
  }
  WriteMergedImage(doc, &out);
  BufWriterFlush(&writer);
  return writer.failed ? kFileWriteFailed : kFileOk;
}
