// The layered Photoshop document writer (version 1 of the format, RGB, 8,
// 16 or 32 bits per sample): the header, the colour mode data, the image
// resources (print and resolution information, the maker's web address, the
// host's ICC profile, IPTC and EXIF data), one layer per layout layer with
// its four channels, and the merged image. The layers are rendered one at a
// time into one export image while their section is written, so only one
// layer's pixels exist at a time. Every part has a counting run that answers
// the bytes it would write and writes nothing; the lengths of the sections
// come from such runs, so the file is written front to back in one pass.
// Everything is big-endian; sizes are counted in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

struct ExportLayout;
struct MetaBlock;
struct TiledImage;

// Renders layer index (from the layout's first layer on) into the image.
struct PsdLayerSource {
  void (*render)(void* context, TiledImage* image, int32_t layerIndex);
  void* context;
};

struct PsdDocument {
  const ExportLayout* layout;
  TiledImage* image;          // the export image: the layer size, RGBA of the layout's depth
  const uint8_t* iccData;     // the host's ICC profile; none when iccLength is 0
  uint32_t iccLength;
  const MetaBlock* iptc;      // the IPTC resource block, built without its text header
  const MetaBlock* exif;      // the EXIF block, built without its "Exif" header
  PsdLayerSource layers;
  uint32_t* layersDone;       // counts the layers written; may be null
  const uint8_t* cancel;      // once set, no further layer is rendered; may be null
};

// The byte counts of a document's parts.
struct PsdSizes {
  uint64_t header;
  uint64_t colourModeData;  // with its length field
  uint64_t resources;       // with its length field
  uint64_t layerInfo;       // L: the layer records and channel data
  uint64_t layerSection;    // the layer and mask information with its length field
  uint64_t merged;
  uint64_t total;
};

PsdSizes MeasurePsd(const PsdDocument& doc);

// Whether the version-1 format holds the document: every length field of
// 32 bits holds its part, and the sides are at most 30,000 pixels. When not,
// why is set (for the user).
bool PsdFitsFormat(const PsdDocument& doc, char* why, size_t capacity);

// Results of WritePsd besides the file layer's.
constexpr int16_t kPsdCancelled = 199;

// Writes the whole document into the open file: kFileOk, kFileWriteFailed
// when a write failed, or kPsdCancelled when the cancel byte was raised
// (the file is then short).
int16_t WritePsd(const PsdDocument& doc, FileHandle file);

// The 16-bit sample of an engine value 0..32768: 65535 for 32768, else twice the value.
uint16_t Psd16BitSample(uint32_t value);
