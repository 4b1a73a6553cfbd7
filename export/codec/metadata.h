// The metadata blocks of written files, built in memory: an EXIF block whose
// one entry names the software, and the IPTC record-2 datasets (version,
// source, creation date, caption and keywords) wrapped as the Photoshop
// image resource 1028; with the keyword list chosen from the export and the
// settings. Everything is big-endian. Every put and build routine has a
// count-only mode that answers the bytes it would write and writes nothing.
#pragma once

#include <cstdint>

// A byte block under construction. Its buffer doubles as the mark that it
// is built: a block is built only while it has none.
struct MetaBlock {
  uint32_t length;    // bytes written so far
  uint8_t* buffer;    // the block's storage, null until built
  uint8_t* cursor;    // the next byte to write
  uint32_t capacity;  // bytes the buffer holds
};

constexpr int32_t kIptcKeywordSlots = 20;
constexpr int32_t kIptcKeywordBytes = 50;  // 49 characters and the terminator
constexpr int32_t kIptcMaxKeywords = 19;   // the last slot stays empty

// The IPTC builder: the block and the keywords stored so far.
struct IptcInfo {
  MetaBlock block;
  char keywords[kIptcKeywordSlots][kIptcKeywordBytes];
  int32_t keywordCount;
};

// The block forgets its buffer (it becomes buildable again).
void MetaBlockInit(MetaBlock* block);
// Frees the buffer unless keep, and forgets it.
void MetaBlockFree(MetaBlock* block, bool keep);

// Two bytes, high first: 2 (0 when nothing could be written).
int32_t MetaPutBE16(MetaBlock* block, uint32_t value, bool countOnly);
// The characters and the terminating zero: length + 1 (0 for a missing
// text or block, or when nothing could be written).
int32_t MetaPutString(MetaBlock* block, const char* text, bool countOnly);

// "Exif", two zero bytes (withHeader), then the TIFF structure with the one
// Software entry: 42 bytes, 36 without the header. 0 when the block is
// missing or already built, or its buffer cannot be had.
int32_t BuildExifBlock(MetaBlock* block, bool withHeader, bool countOnly);

// No buffer, every keyword slot empty, no keywords.
void ClearIptcKeywords(IptcInfo* info);
// Appends a keyword of 1..49 characters while fewer than 19 are stored;
// refused when a stored keyword begins with it, ignoring case.
void AddIptcKeyword(IptcInfo* info, const char* text);

// The record-2 datasets (version 2, source, today's UTC date, caption, the
// product keyword, the stored keywords), padded to an even size: their size.
int32_t BuildIptcRecords(IptcInfo* info, bool countOnly);

// "Photoshop 3.0" and a zero byte (withHeader), then the resource "8BIM"
// 1028 with an empty name, the records' size and the records: the block's
// size. 0 when the info is missing or already built, or out of memory.
int32_t BuildPhotoshopResourceBlock(IptcInfo* info, bool withHeader, bool countOnly);

// ExportKind values that choose keywords.
constexpr uint32_t kExportKindSpherePlan = 0;
constexpr uint32_t kExportKindCubeMap = 1;
constexpr uint32_t kExportKindPolyhedronFaces = 2;
constexpr uint32_t kExportKindPolyhedronTexture = 4;

// Keyword kinds of exports without a layout.
constexpr int32_t kKeywordKindTexture = 4;
constexpr int32_t kKeywordKindGallery = 5;

// What the keyword list reads of an export's layout.
struct KeywordLayout {
  int32_t depthCode;  // bytes per channel sample (4: a 32-bit document)
  uint32_t exportKind;
  int32_t faceId;     // the cube face, 1..6
};

// What the keyword list reads of the settings.
struct KeywordSettings {
  uint32_t exportKind;
  int32_t output;
  int32_t brickPlates;
  int32_t grid;
  int32_t anamorphosis;
  int32_t glue;
};

// The keywords of the export: of a 32-bit layout, "panorama", of the
// layout's kind (and cube face), then of keywordKind. layout may be null.
void AddExportKeywords(IptcInfo* info, const KeywordLayout* layout, int32_t keywordKind);

// The keywords of the settings, after the export's: the output projection
// and its family (not for sphere plans and cube maps), bricks or plates,
// the graticule, anamorphosis and the blend mode unless it is normal.
void AddSettingsKeywords(IptcInfo* info, const KeywordSettings* settings);
