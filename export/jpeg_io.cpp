// Stand-in until the JPEG codec lands: nothing is encoded or decoded, and
// both routines say so with result 1, so no caller takes an empty stream
// for a picture.
#include "export/jpeg_io.h"

int16_t CompressImageToJpeg(TiledImage*, VRect, uint8_t*, int32_t, int16_t,
                            uint8_t, int32_t* outLength, int32_t,
                            const uint8_t*, const uint8_t*, const uint8_t*) {
  if (outLength != nullptr) *outLength = 0;
  return 1;
}

int16_t DecompressJpegToImage(TiledImage*, VRect, const uint8_t*, int32_t) { return 1; }
