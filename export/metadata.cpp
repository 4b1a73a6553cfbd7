// The clock, and stand-ins of the metadata blocks until the JPEG writer
// lands: no block is built, so nothing is embedded.
#include "export/metadata.h"

#include <ctime>

int32_t BuildPhotoshopResourceBlock(MetadataBlock* block, uint8_t withHeader, uint8_t countOnly) { return 0; }

int32_t BuildExifBlock(MetadataBlock* block, uint8_t withHeader, uint8_t countOnly) { return 0; }

uint32_t NowSeconds() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return static_cast<uint32_t>(static_cast<uint64_t>(now) & 0xFFFFFFFFu);
}
