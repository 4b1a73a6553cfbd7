// JPEG encoding and decoding of TiledImages (settings thumbnails, exports).
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

struct TiledImage;

// Encodes the rect's pixels as a baseline RGB JPEG into outBuf (capacity
// bytes); *outLength receives the bytes written. 0 when a complete stream
// was written.
int16_t CompressImageToJpeg(TiledImage* image, VRect rect, uint8_t* outBuf, int32_t capacity, int16_t quality,
                            uint8_t useStandardTables, int32_t* outLength, int32_t iccLength,
                            const uint8_t* iccData, const uint8_t* iptcBlock, const uint8_t* exifBlock);

// Decodes the JPEG stream in buf (size bytes) into the image from its
// top-left corner. 0 when the image was written.
int16_t DecompressJpegToImage(TiledImage* image, VRect rect, const uint8_t* buf, int32_t size);
