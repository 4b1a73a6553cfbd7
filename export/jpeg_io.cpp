// Stand-in until the JPEG codec lands: nothing is encoded or decoded, and
// both routines say so with result 1, so no caller takes an empty stream
// for a picture.
#include "export/jpeg_io.h"

int16_t CompressImageToJpeg(TiledImage* image, VRect rect, uint8_t* outBuf, int32_t capacity, int16_t quality,
                            uint8_t useStandardTables, int32_t* outLength, int32_t iccLength,
                            const uint8_t* iccData, const uint8_t* iptcBlock, const uint8_t* exifBlock) {
  if (outLength != nullptr) *outLength = 0;
  return 1;
}

int16_t DecompressJpegToImage(TiledImage* image, VRect rect, const uint8_t* buf, int32_t size) { return 1; }
