// Metadata blocks of written JPEG files.
#pragma once

#include <cstdint>

// A metadata block that its builder allocates (1000 bytes) and fills.
struct MetadataBlock {
  uint8_t* data;  // null until built
  int32_t length;
  int64_t handle;
};

// The IPTC resource block ("Photoshop 3.0" header when withHeader).
// Returns the block's length, 0 when nothing was built.
int32_t BuildPhotoshopResourceBlock(MetadataBlock* block, uint8_t withHeader, uint8_t countOnly);

// The EXIF block ("Exif" header when withHeader) with the Software tag.
// Returns the block's length, 0 when nothing was built.
int32_t BuildExifBlock(MetadataBlock* block, uint8_t withHeader, uint8_t countOnly);
