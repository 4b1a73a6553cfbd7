#pragma once
// The host's document: an image read from a JPEG, PNG or TIFF file, held as
// the host holds it while a filter runs, and written back in any of the three
// formats (chosen by the file's extension).
//
// Samples are interleaved within a pixel (grey or red, green, blue, then the
// transparency sample when there is one), rows one after the other with no
// padding. 8-bit samples are bytes; 16-bit samples are uint16_t on the host's
// scale 0..32768 (files hold 0..65535 and are converted on reading and
// writing); 32-bit samples are floats, normally 0..1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HostImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t colourPlanes = 0;  // 1 grey, 3 RGB
  bool hasAlpha = false;
  int32_t depth = 8;  // bits per sample: 8, 16 or 32
  std::vector<uint8_t> pixels;
};

enum class ImageIoStatus {
  ok,
  cannotOpen,   // missing or unreadable file, or an output that cannot be created
  corrupt,      // the file is not a valid image of its format
  unsupported,  // a valid image of a kind this host does not handle
  writeFailed,  // the output could not be written completely
};

struct ImageIoResult {
  ImageIoStatus status = ImageIoStatus::ok;
  std::string message;  // for the user: names the file and what went wrong
};

// Samples per pixel, bytes per sample, bytes per row and of the whole image.
int32_t ImagePlanes(const HostImage& image);
int32_t SampleBytes(int32_t depth);
size_t ImageRowBytes(const HostImage& image);
size_t ImageByteCount(const HostImage& image);

// The largest image the host holds (8 GiB of samples).
constexpr size_t kLargestImageBytes = size_t(8) << 30;

// Sets the layout and allocates zeroed pixels.
void InitImage(HostImage& image, int32_t width, int32_t height, int32_t colourPlanes, bool hasAlpha,
               int32_t depth);

// InitImage for sizes read from files: false, with the image left empty,
// when it would exceed kLargestImageBytes or memory runs out.
bool TryInitImage(HostImage& image, int32_t width, int32_t height, int32_t colourPlanes,
                  bool hasAlpha, int32_t depth);

// The 16-bit conversions between files (0..65535) and the host (0..32768),
// rounded to nearest; FileToHost16(HostToFile16(h)) == h for every host value.
uint16_t FileToHost16(uint16_t fileValue);
uint16_t HostToFile16(uint16_t hostValue);

// Reads a JPEG (8-bit grey or RGB), PNG (1..16-bit grey, grey with alpha,
// palette, RGB, RGBA; low depths and palettes are widened to 8 bits) or TIFF
// (8 or 16-bit unsigned or 32-bit float, grey or RGB with an optional alpha
// sample). The format is found from the file's first bytes.
ImageIoResult ReadImageFile(const std::string& path, HostImage& image);

// Writes the image in the format of the path's extension (.jpg, .jpeg, .png,
// .tif, .tiff). The data goes to a temporary file beside the target that
// replaces the target only when it is complete, so a failure never leaves a
// partial file under the target's name.
ImageIoResult WriteImageFile(const std::string& path, const HostImage& image);

// Whether WriteImageFile can write the image under this path's format:
// ok, or unsupported with the reason (an unknown extension, transparency or
// deep samples in a JPEG, floats in a PNG).
ImageIoResult CheckOutputFormat(const std::string& path, const HostImage& image);

// Reads a selection mask: a greyscale image without transparency of the
// given size; 16-bit and float masks are reduced to bytes (0 unselected,
// 255 fully selected).
ImageIoResult ReadMaskFile(const std::string& path, int32_t width, int32_t height, HostImage& mask);
