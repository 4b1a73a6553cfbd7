/*
 * Builds its blocks in two passes over the same put routines: a counting run finds the size,
 * TakeBuffer allocates it, and a second run writes. A return value is therefore a byte count in
 * both modes, and the writes end in PutBytes, which moves the cursor and length held in the
 * MetaBlock. Keywords are gathered first in IptcInfo, then BuildPhotoshopResourceBlock writes them
 * out through BuildIptcRecords. A block must be initialised before its first build and freed
 * before the next.
 */
#include "export/codec/metadata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "export/codec/maker.h"
#include "export/codec/utc_clock.h"
#include "projection/projection_names.h"

namespace {

// The bytes go in when the block has a cursor and room for them.
int32_t PutBytes(MetaBlock* block, const uint8_t* bytes, uint32_t count, bool countOnly) {
  // Counting is answered before the cursor is looked at, so it works on a block that has no buffer
  // yet.
  if (block == nullptr) return 0;
  if (countOnly) return static_cast<int32_t>(count);
  // A put is all or nothing: if the bytes don't fit, none are written and the count is 0. The room
  // is compared by subtraction because length never exceeds capacity here, while length + count
  // could wrap.
  if (block->cursor == nullptr || count > block->capacity - block->length) return 0;
  if (count > 0) std::memcpy(block->cursor, bytes, count);
  block->cursor += count;
  block->length += count;
  return static_cast<int32_t>(count);
}

int32_t PutByte(MetaBlock* block, uint8_t value, bool countOnly) { return PutBytes(block, &value, 1, countOnly); }

// High half first: 0x12345678 goes out as 12 34 56 78.
int32_t PutBE32(MetaBlock* block, uint32_t value, bool countOnly) {
  return MetaPutBE16(block, value >> 16, countOnly) + MetaPutBE16(block, value & 0xFFFFu, countOnly);
}

// Unlike MetaPutString this writes no terminating zero, so "8BIM" takes exactly 4 bytes. The text
// must not be null.
int32_t PutText(MetaBlock* block, const char* text, bool countOnly) {
  return PutBytes(block, reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)), countOnly);
}

// A buffer of exactly the size the counting run gave, so that no write of
// the build can pass its end.
bool TakeBuffer(MetaBlock* block, int32_t size) {
  // On either failure the buffer stays null, so the block still counts as unbuilt and the build
  // can be tried again.
  if (size <= 0) return false;
  block->buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (block->buffer == nullptr) return false;
  block->cursor = block->buffer;
  block->length = 0;
  block->capacity = static_cast<uint32_t>(size);
  return true;
}

// The TIFF structure after the "Exif" header: "MM", 42, the first IFD at 8,
// one entry (305 Software, ASCII, 10 characters at offset 26), no next IFD.
const uint16_t kTiffWords[] = {0x4D4D, 42, 0, 8, 1, 305, 2, 0, 10, 0, 26, 0, 0};

// The single description of the block's layout, run once to count and once to write, so the two
// sizes agree: 6 header bytes, 13 words of 2 bytes and 10 bytes of text make 42.
int32_t PutExif(MetaBlock* block, bool withHeader, bool countOnly) {
  int32_t count = 0;
  if (withHeader) {
    for (uint16_t word : {0x4578, 0x6966, 0}) count += MetaPutBE16(block, word, countOnly);
  }
  for (uint16_t word : kTiffWords) count += MetaPutBE16(block, word, countOnly);
  // The text lands at offset 26 of the TIFF structure, counted from "MM" and not from the "Exif"
  // header. Its 9 characters and the zero are the 10 stated in kTiffWords, so a name of another
  // length needs that entry changed too.
  return count + MetaPutString(block, kSoftwareName, countOnly);
}

// One record-2 dataset: 1C 02, its number, the data's length and the data.
int32_t PutDataset(MetaBlock* block, uint8_t number, const uint8_t* data, uint32_t length, bool countOnly) {
  // Five bytes precede the data, so a keyword of 8 characters takes 13. The length goes through a
  // 16-bit put, which limits the data to 65535 bytes.
  int32_t count = PutByte(block, 0x1C, countOnly) + PutByte(block, 2, countOnly) + PutByte(block, number, countOnly);
  count += MetaPutBE16(block, length, countOnly);
  return count + PutBytes(block, data, length, countOnly);
}

int32_t PutTextDataset(MetaBlock* block, uint8_t number, const char* text, bool countOnly) {
  return PutDataset(block, number, reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)),
                    countOnly);
}

constexpr uint8_t kDatasetVersion = 0;
constexpr uint8_t kDatasetKeyword = 25;
constexpr uint8_t kDatasetDateCreated = 55;
constexpr uint8_t kDatasetSource = 115;
constexpr uint8_t kDatasetCaption = 120;

// Folds only A to Z; other bytes, such as those of UTF-8 text, are compared as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether stored begins with the first length characters of text, ignoring case.
bool BeginsWithNoCase(const char* stored, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // The test for the terminator ends the comparison when stored is the shorter text, so nothing
    // after its end is read.
    if (stored[i] == '\0' || LowerAscii(stored[i]) != LowerAscii(text[i])) return false;
  }
  return true;
}

// The words are offered in the order given, and each can be refused on its own by AddIptcKeyword.
void AddKeywords(IptcInfo* info, std::initializer_list<const char*> words) {
  for (const char* word : words) AddIptcKeyword(info, word);
}

}  // namespace

// Frees nothing: a buffer still held is lost unless it was freed or its pointer kept elsewhere.
void MetaBlockInit(MetaBlock* block) {
  if (block == nullptr) return;
  block->length = 0;
  block->buffer = nullptr;
  block->cursor = nullptr;
  block->capacity = 0;
}

// With keep the block is left untouched, still built and still holding its pointer.
void MetaBlockFree(MetaBlock* block, bool keep) {
  if (block == nullptr || keep) return;
  std::free(block->buffer);
  MetaBlockInit(block);
}

// Only the low 16 bits of value are written; PutBE32 relies on this width for its two halves.
int32_t MetaPutBE16(MetaBlock* block, uint32_t value, bool countOnly) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return PutBytes(block, bytes, 2, countOnly);
}

int32_t MetaPutString(MetaBlock* block, const char* text, bool countOnly) {
  if (text == nullptr) return 0;
  return PutBytes(block, reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)) + 1,
                  countOnly);
}

int32_t BuildExifBlock(MetaBlock* block, bool withHeader, bool countOnly) {
  // An already built block answers 0 even when only counting, so the size has to be asked for
  // before the build.
  if (block == nullptr || block->buffer != nullptr) return 0;
  const int32_t size = PutExif(block, withHeader, true);
  if (countOnly) return size;
  if (!TakeBuffer(block, size)) return 0;
  return PutExif(block, withHeader, false);
}

void ClearIptcKeywords(IptcInfo* info) {
  if (info == nullptr) return;
  // The old buffer is forgotten, not freed, so a built block goes through MetaBlockFree first.
  MetaBlockInit(&info->block);
  std::memset(info->keywords, 0, sizeof info->keywords);
  info->keywordCount = 0;
}

void AddIptcKeyword(IptcInfo* info, const char* text) {
  if (info == nullptr || text == nullptr || text[0] == '\0') return;
  // The negative test keeps a bad count from indexing in front of the array.
  if (info->keywordCount < 0 || info->keywordCount >= kIptcMaxKeywords) return;
  const size_t length = std::strlen(text);
  if (length >= static_cast<size_t>(kIptcKeywordBytes)) return;
  // The comparison runs one way: after "cubemap" the word "cube" is refused, but after "cube" the
  // word "cubemap" is added. The order of the calls therefore decides what is stored.
  for (int32_t i = 0; i < info->keywordCount; ++i) {
    if (BeginsWithNoCase(info->keywords[i], text, length)) return;
  }
  std::memcpy(info->keywords[info->keywordCount], text, length + 1);
  ++info->keywordCount;
}

// Allocates nothing: it writes at the block's cursor, so outside counting it needs the buffer that
// BuildPhotoshopResourceBlock has taken.
int32_t BuildIptcRecords(IptcInfo* info, bool countOnly) {
  if (info == nullptr) return 0;
  MetaBlock* block = &info->block;
  int32_t year = 0, month = 0, day = 0, hourMinute = 0;
  // The date is read anew in each run. With a four-digit year it is 8 characters whatever the day,
  // so the counted size holds even if midnight falls between counting and writing.
  UtcDatePlus(&year, &month, &day, &hourMinute, 0);
  char date[48];
  std::snprintf(date, sizeof date, "%04d%02d%02d", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day));
  const uint8_t version[2] = {0, 2};
  int32_t count = PutDataset(block, kDatasetVersion, version, 2, countOnly);
  count += PutTextDataset(block, kDatasetSource, kMakerWebAddress, countOnly);
  count += PutTextDataset(block, kDatasetDateCreated, date, countOnly);
  count += PutTextDataset(block, kDatasetCaption, "Made with Orbimap 2", countOnly);
  // Written directly and not through the keyword list, so it uses none of the 19 places and isn't
  // checked for duplicates.
  count += PutTextDataset(block, kDatasetKeyword, kSoftwareName, countOnly);
  // keywordCount is a public field, so it is held to 0..19 before it indexes the slots.
  const int32_t stored = info->keywordCount < 0 ? 0 : info->keywordCount;
  for (int32_t i = 0; i < stored && i < kIptcMaxKeywords; ++i)
    count += PutTextDataset(block, kDatasetKeyword, info->keywords[i], countOnly);
  // The resource data has an even size.
  if (count % 2 != 0) count += PutByte(block, 0, countOnly);
  return count;
}

int32_t BuildPhotoshopResourceBlock(IptcInfo* info, bool withHeader, bool countOnly) {
  if (info == nullptr || info->block.buffer != nullptr) return 0;
  MetaBlock* block = &info->block;
  // The records' size stands in front of the records, so it must be known before any byte is
  // written. Twelve bytes come first: 4 for "8BIM", 2 for the id, 2 for the name and 4 for this
  // size.
  const int32_t records = BuildIptcRecords(info, true);
  const int32_t size = (withHeader ? 14 : 0) + 12 + records;
  if (countOnly) return size;
  if (!TakeBuffer(block, size)) return 0;
  int32_t count = withHeader ? MetaPutString(block, "Photoshop 3.0", false) : 0;
  count += PutText(block, "8BIM", false);
  count += MetaPutBE16(block, 0x0404, false);  // resource 1028, IPTC-NAA
  count += MetaPutBE16(block, 0, false);       // an empty name, padded to two bytes
  count += PutBE32(block, static_cast<uint32_t>(records), false);
  return count + BuildIptcRecords(info, false);
}

// General words come first and keywordKind's last, so a repeat is dropped at its later place: a
// texture layout with kKeywordKindTexture stores "3D", "texturemap", "obj" once, in the layout's
// order.
void AddExportKeywords(IptcInfo* info, const KeywordLayout* layout, int32_t keywordKind) {
  if (info == nullptr) return;
  if (layout != nullptr && layout->depthCode == 4) AddKeywords(info, {"HDR", "high dynamic range"});
  AddIptcKeyword(info, "panorama");
  if (layout != nullptr) {
    switch (layout->exportKind) {
      case kExportKindSpherePlan: AddKeywords(info, {"lego", "sphere"}); break;
      case kExportKindPolyhedronTexture: AddKeywords(info, {"3D", "texturemap", "obj"}); break;
      case kExportKindCubeMap:
        AddKeywords(info, {"cube", "cubemap"});
        switch (layout->faceId) {
          case 1: AddIptcKeyword(info, "bottom"); break;
          case 2: AddIptcKeyword(info, "top"); break;
          case 3: AddKeywords(info, {"left", "270"}); break;
          case 4: AddKeywords(info, {"back", "180"}); break;
          case 5: AddKeywords(info, {"right", "90"}); break;
          case 6: AddKeywords(info, {"front", "0"}); break;
          default: break;
        }
        break;
      case kExportKindPolyhedronFaces: AddIptcKeyword(info, "polyhedron"); break;
      default: break;
    }
  }
  if (keywordKind == kKeywordKindTexture) AddKeywords(info, {"texturemap", "3D", "obj"});
  if (keywordKind == kKeywordKindGallery) AddKeywords(info, {"gallery", "preset"});
}

void AddSettingsKeywords(IptcInfo* info, const KeywordSettings* settings) {
  if (info == nullptr || settings == nullptr) return;
  if (settings->exportKind != kExportKindSpherePlan && settings->exportKind != kExportKindCubeMap) {
    // A null or empty name adds nothing, because AddIptcKeyword ignores both.
    AddIptcKeyword(info, OutputProjectionName(settings->output));
    AddIptcKeyword(info, ProjectionFamilyName(settings->output));
  }
  if (settings->exportKind == kExportKindSpherePlan) AddIptcKeyword(info, settings->brickPlates != 0 ? "plates" : "bricks");
  // A grid of 1 counts as no graticule, just like 0.
  if (settings->grid > 1) AddKeywords(info, {"grid", "graticule"});
  if (settings->anamorphosis != 0) AddIptcKeyword(info, "anamorphic");
  if (settings->glue != 1) AddIptcKeyword(info, BlendModeName(settings->glue));
}
