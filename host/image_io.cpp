#include "host/image_io.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include "host/host_files.h"

// libjpeg and libpng report errors by calling back into the host, which
// leaves their decoder with longjmp. The functions that call setjmp create no
// C++ objects after it, so the jump never skips a destructor.

int32_t ImagePlanes(const HostImage& image) {
  return image.colourPlanes + (image.hasAlpha ? 1 : 0);
}

int32_t SampleBytes(int32_t depth) {
  return depth == 32 ? 4 : depth == 16 ? 2 : 1;
}

size_t ImageRowBytes(const HostImage& image) {
  return static_cast<size_t>(image.width) * static_cast<size_t>(ImagePlanes(image)) *
         static_cast<size_t>(SampleBytes(image.depth));
}

size_t ImageByteCount(const HostImage& image) {
  return ImageRowBytes(image) * static_cast<size_t>(image.height);
}

void InitImage(HostImage& image, int32_t width, int32_t height, int32_t colourPlanes, bool hasAlpha,
               int32_t depth) {
  assert(colourPlanes == 1 || colourPlanes == 3);
  assert(depth == 8 || depth == 16 || depth == 32);
  image.width = width;
  image.height = height;
  image.colourPlanes = colourPlanes;
  image.hasAlpha = hasAlpha;
  image.depth = depth;
  image.pixels.assign(ImageByteCount(image), 0);
}

bool TryInitImage(HostImage& image, int32_t width, int32_t height, int32_t colourPlanes,
                  bool hasAlpha, int32_t depth) {
  image = HostImage();
  const uint64_t bytes = uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0) *
                         uint64_t(colourPlanes + (hasAlpha ? 1 : 0)) * uint64_t(SampleBytes(depth));
  if (bytes > kLargestImageBytes) return false;
  try {
    InitImage(image, width, height, colourPlanes, hasAlpha, depth);
  } catch (const std::bad_alloc&) {
    image = HostImage();
    return false;
  }
  return true;
}

// The layout of an image about to be read, without pixels: false when it
// would exceed kLargestImageBytes.
static bool StartImage(HostImage& image, int32_t width, int32_t height, int32_t colourPlanes, bool hasAlpha,
                       int32_t depth) {
  image = HostImage();
  const uint64_t bytes = uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0) *
                         uint64_t(colourPlanes + (hasAlpha ? 1 : 0)) * uint64_t(SampleBytes(depth));
  if (bytes > kLargestImageBytes) return false;
  image.width = width;
  image.height = height;
  image.colourPlanes = colourPlanes;
  image.hasAlpha = hasAlpha;
  image.depth = depth;
  return true;
}

// Makes the pixels hold the first rows of the image, growing with the rows
// that have arrived (by doubling, as a vector grows); bad_alloc when memory
// runs out.
static void GrowImageRows(HostImage& image, int32_t rows) {
  const size_t rowBytes = ImageRowBytes(image);
  const size_t wanted = rowBytes * static_cast<size_t>(rows);
  if (image.pixels.size() >= wanted) return;
  // Once an eighth of the rows have arrived the file has shown that it holds
  // a real image, and the rest is reserved at once: a large image is spared
  // the copies of its last doublings.
  if (rows > image.height / 8) image.pixels.reserve(ImageByteCount(image));
  image.pixels.resize(wanted);
}

uint16_t FileToHost16(uint16_t fileValue) {
  return static_cast<uint16_t>((static_cast<uint32_t>(fileValue) * 32768u + 32767u) / 65535u);
}

uint16_t HostToFile16(uint16_t hostValue) {
  uint32_t v = hostValue > 32768 ? 32768u : hostValue;
  return static_cast<uint16_t>((v * 65535u + 16384u) / 32768u);
}

namespace {

ImageIoResult Fail(ImageIoStatus status, const std::string& path, const std::string& what) {
  ImageIoResult r;
  r.status = status;
  r.message = path + ": " + what;
  return r;
}

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

uint16_t* Samples16(HostImage& image) {
  return reinterpret_cast<uint16_t*>(image.pixels.data());
}

// ---------------------------------------------------------------------------
// JPEG

struct JpegErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  longjmp(manager->jump, 1);
}

// The warnings that mean damaged pixel data (a truncated file, a bad Huffman
// code): the decoder would carry on with made-up pixels, so they are errors
// here. Harmless oddities (extraneous bytes between markers, odd progression
// parameters) are ignored, as other readers do.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
      JpegErrorExit(cinfo);
    default:
      break;
  }
}

enum class JpegOutcome { ok, error, unsupported };

JpegOutcome DecodeJpeg(FILE* file, HostImage& image, char* message) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager manager;
  cinfo.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = JpegErrorExit;
  manager.base.emit_message = JpegEmitMessage;
  manager.message[0] = 0;
  if (setjmp(manager.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", manager.message);
    jpeg_destroy_decompress(&cinfo);
    return JpegOutcome::error;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    std::snprintf(message, JMSG_LENGTH_MAX, "CMYK JPEG images are not handled");
    jpeg_destroy_decompress(&cinfo);
    return JpegOutcome::unsupported;
  }
  cinfo.out_color_space = cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  bool fits = StartImage(image, static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height),
                         cinfo.output_components == 1 ? 1 : 3, false, 8);
  const size_t rowBytes = ImageRowBytes(image);
  // The rows grow as they arrive, so a file that claims more than it holds
  // fails at the end of its data at the cost of what it held.
  while (fits && cinfo.output_scanline < cinfo.output_height) {
    try {
      GrowImageRows(image, static_cast<int32_t>(cinfo.output_scanline) + 1);
    } catch (const std::bad_alloc&) {
      fits = false;
      break;
    }
    JSAMPROW row = image.pixels.data() + rowBytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (!fits) {
    std::snprintf(message, JMSG_LENGTH_MAX, "the image is too large to hold in memory");
    jpeg_destroy_decompress(&cinfo);
    return JpegOutcome::unsupported;
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return JpegOutcome::ok;
}

bool EncodeJpeg(FILE* file, const HostImage& image, char* message) {
  jpeg_compress_struct cinfo;
  JpegErrorManager manager;
  cinfo.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = JpegErrorExit;
  manager.message[0] = 0;
  if (setjmp(manager.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", manager.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = image.colourPlanes;
  cinfo.in_color_space = image.colourPlanes == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  // Full-resolution chroma: reprojected detail is often thin coloured lines.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = ImageRowBytes(image);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's interface takes rows as non-const; it only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + rowBytes * cinfo.next_scanline);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// ---------------------------------------------------------------------------
// PNG

struct PngErrorState {
  jmp_buf jump;
  char message[200];
  bool tooLarge;
};

[[noreturn]] void PngError(png_structp png, png_const_charp text) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", text);
  longjmp(state->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

bool DecodePng(FILE* file, HostImage& image, PngErrorState* state) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, PngError, PngWarning);
  if (!png) {
    std::snprintf(state->message, sizeof state->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (setjmp(state->jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (!info) png_error(png, "out of memory");
  png_init_io(png, file);
  png_read_info(png, info);
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const int depth = png_get_bit_depth(png, info) == 16 ? 16 : 8;
  if (!StartImage(image, static_cast<int32_t>(png_get_image_width(png, info)),
                  static_cast<int32_t>(png_get_image_height(png, info)), channels >= 3 ? 3 : 1,
                  channels == 2 || channels == 4, depth)) {
    state->tooLarge = true;
    png_error(png, "the image is too large to hold in memory");
  }
  if (png_get_rowbytes(png, info) != ImageRowBytes(image)) png_error(png, "unexpected row size");
  const size_t rowBytes = ImageRowBytes(image);
  for (int pass = 0; pass < passes; ++pass) {
    for (int32_t y = 0; y < image.height; ++y) {
      // The rows grow as the first pass reaches them, so a file that claims
      // more than it holds fails at the end of its data at the cost of what
      // it held.
      bool grown = true;
      try {
        GrowImageRows(image, y + 1);
      } catch (const std::bad_alloc&) {
        grown = false;
      }
      if (!grown) {
        state->tooLarge = true;
        png_error(png, "the image is too large to hold in memory");
      }
      png_read_row(png, image.pixels.data() + rowBytes * static_cast<size_t>(y), nullptr);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  if (depth == 16) {
    // The rows hold big-endian file values.
    uint8_t* bytes = image.pixels.data();
    uint16_t* samples = Samples16(image);
    const size_t count = image.pixels.size() / 2;
    for (size_t i = 0; i < count; ++i) {
      samples[i] = FileToHost16(static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]));
    }
  }
  return true;
}

bool EncodePng(FILE* file, const HostImage& image, std::vector<uint8_t>& row,
               PngErrorState* state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, PngError, PngWarning);
  if (!png) {
    std::snprintf(state->message, sizeof state->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (setjmp(state->jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (!info) png_error(png, "out of memory");
  png_init_io(png, file);
  const int colorType = image.colourPlanes == 1
                            ? (image.hasAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                            : (image.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), image.depth, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rowBytes = ImageRowBytes(image);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* source = image.pixels.data() + rowBytes * static_cast<size_t>(y);
    if (image.depth == 16) {
      for (size_t i = 0; i < rowBytes / 2; ++i) {
        uint16_t host;
        std::memcpy(&host, source + 2 * i, 2);
        const uint16_t v = HostToFile16(host);
        row[2 * i] = static_cast<uint8_t>(v >> 8);
        row[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
      }
      png_write_row(png, row.data());
    } else {
      // 8-bit rows are written as the image holds them.
      png_write_row(png, source);
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---------------------------------------------------------------------------
// TIFF

// libtiff reports through process-wide handlers; the host reads and writes
// one file at a time, on one thread.
std::string g_tiffMessage;

void TiffErrorHandler(const char*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  if (g_tiffMessage.empty()) g_tiffMessage = text;
}

void TiffWarningHandler(const char*, const char*, va_list) {}

void InstallTiffHandlers() {
  TIFFSetErrorHandler(TiffErrorHandler);
  TIFFSetWarningHandler(TiffWarningHandler);
  g_tiffMessage.clear();
}

std::string TiffMessage(const char* fallback) {
  return g_tiffMessage.empty() ? std::string(fallback) : g_tiffMessage;
}

// libtiff reads and writes through the host's own open file, so a TIFF is
// opened once, by the same checks as every other image.
int64_t FileTell(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return ftello(file);
#endif
}

bool FileSeek(std::FILE* file, int64_t offset, int whence) {
#ifdef _WIN32
  return _fseeki64(file, offset, whence) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), whence) == 0;
#endif
}

tmsize_t TiffRead(thandle_t handle, void* buffer, tmsize_t size) {
  return static_cast<tmsize_t>(std::fread(buffer, 1, static_cast<size_t>(size), static_cast<std::FILE*>(handle)));
}

tmsize_t TiffWrite(thandle_t handle, void* buffer, tmsize_t size) {
  return static_cast<tmsize_t>(
      std::fwrite(buffer, 1, static_cast<size_t>(size), static_cast<std::FILE*>(handle)));
}

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
  std::FILE* file = static_cast<std::FILE*>(handle);
  if (!FileSeek(file, static_cast<int64_t>(offset), whence)) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(FileTell(file));
}

// The file belongs to the caller, who closes it.
int TiffClose(thandle_t) { return 0; }

toff_t TiffSize(thandle_t handle) {
  std::FILE* file = static_cast<std::FILE*>(handle);
  const int64_t at = FileTell(file);
  if (at < 0 || !FileSeek(file, 0, SEEK_END)) return 0;
  const int64_t size = FileTell(file);
  FileSeek(file, at, SEEK_SET);
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

TIFF* OpenTiff(const std::string& path, std::FILE* file, const char* mode) {
  return TIFFClientOpen(path.c_str(), mode, file, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                        TiffUnmap);
}

// Copies one decoded strip row or tile row (contiguous samples, or one plane
// when planar) into the image.
void StoreTiffSamples(HostImage& image, const uint8_t* source, int32_t x0, int32_t y, int32_t count,
                      int32_t plane, bool planar) {
  const int32_t planes = ImagePlanes(image);
  const int32_t bytes = SampleBytes(image.depth);
  uint8_t* target = image.pixels.data() + ImageRowBytes(image) * static_cast<size_t>(y) +
                    static_cast<size_t>(x0) * static_cast<size_t>(planes * bytes);
  if (!planar) {
    std::memcpy(target, source, static_cast<size_t>(count) * static_cast<size_t>(planes * bytes));
    return;
  }
  for (int32_t x = 0; x < count; ++x) {
    std::memcpy(target + static_cast<size_t>(x) * static_cast<size_t>(planes * bytes) +
                    static_cast<size_t>(plane * bytes),
                source + static_cast<size_t>(x) * static_cast<size_t>(bytes),
                static_cast<size_t>(bytes));
  }
}

// Uncompressed strips of interleaved samples straight into the image's rows,
// a strip at a time, without a line buffer. Only when every strip's data lies
// inside the file (so the rows made are paid for by the file's own bytes);
// any other layout is left to the caller with nothing read.
enum class StripRead { otherLayout, done, failed };

StripRead ReadWholeStrips(TIFF* tif, HostImage& image) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  const size_t rowBytes = ImageRowBytes(image);
  if (compression != COMPRESSION_NONE || static_cast<size_t>(TIFFScanlineSize(tif)) != rowBytes)
    return StripRead::otherLayout;
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  const uint32_t height = static_cast<uint32_t>(image.height);
  rowsPerStrip = std::min(rowsPerStrip, height);
  if (rowsPerStrip == 0) return StripRead::otherLayout;
  const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  if (TIFFNumberOfStrips(tif) < strips) return StripRead::otherLayout;
  const toff_t fileSize = TiffSize(TIFFClientdata(tif));
  for (uint32_t s = 0; s < strips; ++s) {
    const uint64_t rows = std::min(rowsPerStrip, height - s * rowsPerStrip);
    const uint64_t wanted = rows * rowBytes;
    const uint64_t offset = TIFFGetStrileOffset(tif, s), bytes = TIFFGetStrileByteCount(tif, s);
    if (bytes < wanted || offset > fileSize || wanted > fileSize - offset) return StripRead::otherLayout;
  }
  for (uint32_t s = 0; s < strips; ++s) {
    const uint32_t firstRow = s * rowsPerStrip;
    const uint32_t rows = std::min(rowsPerStrip, height - firstRow);
    GrowImageRows(image, static_cast<int32_t>(firstRow + rows));
    const tmsize_t wanted = static_cast<tmsize_t>(rows * rowBytes);
    if (TIFFReadEncodedStrip(tif, s, image.pixels.data() + firstRow * rowBytes, wanted) != wanted)
      return StripRead::failed;
  }
  return StripRead::done;
}

// The pixels grow with the strips and tiles as they are read, so a file that
// claims more than it holds fails at the end of its data at the cost of what
// it held.
bool ReadTiffPixels(TIFF* tif, HostImage& image, bool planar) {
  const int32_t planes = ImagePlanes(image);
  const int32_t planeLoops = planar ? planes : 1;
  if (TIFFIsTiled(tif)) {
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tif);
    if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0) return false;
    // Every tile's data lies inside the file before a tile buffer is made, so
    // a file that claims tiles it does not hold costs nothing.
    const toff_t fileSize = TiffSize(TIFFClientdata(tif));
    for (uint32_t t = 0; t < TIFFNumberOfTiles(tif); ++t) {
      const uint64_t offset = TIFFGetStrileOffset(tif, t), bytes = TIFFGetStrileByteCount(tif, t);
      if (bytes == 0 || offset > fileSize || bytes > fileSize - offset) {
        g_tiffMessage = "the TIFF image's tiles lie beyond the end of the file";
        return false;
      }
    }
    // Left uninitialised: only what the tile's data fills takes memory.
    const std::unique_ptr<uint8_t[]> tile(new uint8_t[static_cast<size_t>(tileBytes)]);
    const size_t tileRowBytes = static_cast<size_t>(TIFFTileRowSize(tif));
    for (int32_t plane = 0; plane < planeLoops; ++plane) {
      for (uint32_t ty = 0; ty < static_cast<uint32_t>(image.height); ty += tileHeight) {
        for (uint32_t tx = 0; tx < static_cast<uint32_t>(image.width); tx += tileWidth) {
          if (TIFFReadTile(tif, tile.get(), tx, ty, 0, static_cast<uint16_t>(plane)) < 0) {
            return false;
          }
          const uint32_t rows = std::min(tileHeight, static_cast<uint32_t>(image.height) - ty);
          const uint32_t cols = std::min(tileWidth, static_cast<uint32_t>(image.width) - tx);
          GrowImageRows(image, static_cast<int32_t>(ty + rows));
          for (uint32_t r = 0; r < rows; ++r) {
            StoreTiffSamples(image, tile.get() + tileRowBytes * r, static_cast<int32_t>(tx),
                             static_cast<int32_t>(ty + r), static_cast<int32_t>(cols), plane,
                             planar);
          }
        }
      }
    }
    return true;
  }
  if (!planar) {
    const StripRead strips = ReadWholeStrips(tif, image);
    if (strips != StripRead::otherLayout) return strips == StripRead::done;
  }
  std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(tif)));
  for (int32_t plane = 0; plane < planeLoops; ++plane) {
    for (int32_t y = 0; y < image.height; ++y) {
      if (TIFFReadScanline(tif, line.data(), static_cast<uint32_t>(y),
                           static_cast<uint16_t>(plane)) < 0) {
        return false;
      }
      GrowImageRows(image, y + 1);
      StoreTiffSamples(image, line.data(), 0, y, image.width, plane, planar);
    }
  }
  return true;
}

// Premultiplied ("associated") alpha back to the straight alpha of the host.
void UnpremultiplyTiff(HostImage& image) {
  const int32_t planes = ImagePlanes(image);
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  for (size_t i = 0; i < pixels; ++i) {
    const size_t base = i * static_cast<size_t>(planes);
    if (image.depth == 32) {
      float* s = reinterpret_cast<float*>(image.pixels.data()) + base;
      const float a = s[planes - 1];
      for (int32_t c = 0; c < planes - 1; ++c) s[c] = a > 0.0f ? s[c] / a : 0.0f;
    } else if (image.depth == 16) {
      uint16_t* s = Samples16(image) + base;
      const uint32_t a = s[planes - 1];
      for (int32_t c = 0; c < planes - 1; ++c) {
        s[c] = a == 0
                   ? 0
                   : static_cast<uint16_t>(std::min<uint32_t>(32768u, (s[c] * 32768u + a / 2) / a));
      }
    } else {
      uint8_t* s = image.pixels.data() + base;
      const uint32_t a = s[planes - 1];
      for (int32_t c = 0; c < planes - 1; ++c) {
        s[c] =
            a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255u, (s[c] * 255u + a / 2) / a));
      }
    }
  }
}

ImageIoResult ReadTiff(std::FILE* file, const std::string& path, HostImage& image) {
  InstallTiffHandlers();
  TIFF* tif = OpenTiff(path, file, "r");
  if (!tif) return Fail(ImageIoStatus::corrupt, path, TiffMessage("not a readable TIFF file"));
  uint32_t width = 0, height = 0;
  uint16_t samplesPerPixel = 1, bitsPerSample = 1, sampleFormat = SAMPLEFORMAT_UINT;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK, planarConfig = PLANARCONFIG_CONTIG;
  uint16_t extraCount = 0;
  uint16_t* extraTypes = nullptr;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planarConfig);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
  const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 0;

  std::string refusal;
  const bool integer8or16 =
      (bitsPerSample == 8 || bitsPerSample == 16) && sampleFormat == SAMPLEFORMAT_UINT;
  const bool float32 = bitsPerSample == 32 && sampleFormat == SAMPLEFORMAT_IEEEFP;
  int32_t colourPlanes = 0;
  if (hasPhotometric && photometric == PHOTOMETRIC_MINISBLACK) colourPlanes = 1;
  if (hasPhotometric && photometric == PHOTOMETRIC_RGB) colourPlanes = 3;
  if (!integer8or16 && !float32) {
    refusal = "TIFF images of " + std::to_string(bitsPerSample) +
              "-bit samples of this format are not handled (only 8 and 16-bit integer and "
              "32-bit float)";
  } else if (colourPlanes == 0) {
    refusal = "only greyscale (black is zero) and RGB TIFF images are handled";
  } else if (samplesPerPixel < colourPlanes || samplesPerPixel > colourPlanes + 1) {
    refusal = samplesPerPixel > colourPlanes + 1
                  ? "multichannel images (more than one channel beside the colours) are not "
                    "handled"
                  : "the TIFF image has fewer samples than its colour model needs";
  } else if (width == 0 || height == 0 || width > 300000 || height > 300000) {
    refusal = "the TIFF image's size is out of range";
  }
  if (!refusal.empty()) {
    TIFFClose(tif);
    return Fail(ImageIoStatus::unsupported, path, refusal);
  }
  const bool hasAlpha = samplesPerPixel == colourPlanes + 1;
  const bool associated =
      hasAlpha && extraCount >= 1 && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
  if (!StartImage(image, static_cast<int32_t>(width), static_cast<int32_t>(height), colourPlanes, hasAlpha,
                  bitsPerSample)) {
    TIFFClose(tif);
    return Fail(ImageIoStatus::unsupported, path, "the image is too large to hold in memory");
  }
  bool ok = false;
  try {
    ok = ReadTiffPixels(tif, image, planarConfig == PLANARCONFIG_SEPARATE);
  } catch (const std::bad_alloc&) {
    g_tiffMessage = "the image is too large to hold in memory";
  }
  TIFFClose(tif);
  if (!ok) {
    image = HostImage();
    return Fail(ImageIoStatus::corrupt, path, TiffMessage("the TIFF image data cannot be read"));
  }
  if (image.depth == 16) {
    uint16_t* s = Samples16(image);
    for (size_t i = 0; i < image.pixels.size() / 2; ++i) s[i] = FileToHost16(s[i]);
  }
  if (associated) UnpremultiplyTiff(image);
  return ImageIoResult();
}

// ---- TIFF strips, compressed on several threads ---------------------------

// Runs body(i) for every i in [0, count) on up to one thread per processor.
void ParallelFor(int32_t count, const std::function<void(int32_t)>& body) {
  const int32_t processors = static_cast<int32_t>(std::thread::hardware_concurrency());
  const int32_t threads = std::clamp(processors, 1, std::min(count, 64));
  std::atomic<int32_t> next{0};
  auto work = [&]() {
    for (int32_t i = next++; i < count; i = next++) body(i);
  };
  std::vector<std::thread> helpers;
  for (int32_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

// Rows of one strip: about 256 KiB of samples, so that a large image keeps
// every thread busy and its strips small enough to hold a few at a time.
int32_t TiffRowsPerStrip(size_t rowBytes, int32_t height) {
  const size_t rows = std::max<size_t>(1, (size_t(256) << 10) / std::max<size_t>(rowBytes, 1));
  return static_cast<int32_t>(std::min<size_t>(rows, static_cast<size_t>(height)));
}

// The rows [first, first + count) as the file holds them: 16-bit samples on
// the file's scale in the file's (native) byte order, then, when predict is
// set, the predictor of the compression: each sample less the one of the
// pixel before; a float row first has its bytes split into planes, the most
// significant first, and those bytes are differenced.
void EncodeTiffRows(const HostImage& image, int32_t first, int32_t count, bool predict, uint8_t* out) {
  const size_t rowBytes = ImageRowBytes(image);
  const int32_t planes = ImagePlanes(image);
  std::vector<uint8_t> split(image.depth == 32 && predict ? rowBytes : 0);
  for (int32_t r = 0; r < count; ++r) {
    uint8_t* row = out + rowBytes * static_cast<size_t>(r);
    std::memcpy(row, image.pixels.data() + rowBytes * static_cast<size_t>(first + r), rowBytes);
    const int64_t samples = static_cast<int64_t>(rowBytes) / SampleBytes(image.depth);
    if (image.depth == 16) {
      uint16_t* s = reinterpret_cast<uint16_t*>(row);
      for (int64_t i = 0; i < samples; ++i) s[i] = HostToFile16(s[i]);
      if (predict)
        for (int64_t i = samples - 1; i >= planes; --i) s[i] = static_cast<uint16_t>(s[i] - s[i - planes]);
      continue;
    }
    if (!predict) continue;
    if (image.depth == 32) {
      // Byte b of sample i goes to plane 3 - b (the file is little-endian).
      for (int64_t i = 0; i < samples; ++i)
        for (int64_t b = 0; b < 4; ++b) split[static_cast<size_t>((3 - b) * samples + i)] = row[4 * i + b];
      std::memcpy(row, split.data(), rowBytes);
    }
    for (int64_t i = static_cast<int64_t>(rowBytes) - 1; i >= planes; --i)
      row[i] = static_cast<uint8_t>(row[i] - row[i - planes]);
  }
}

// The strip's bytes deflated into out (zlib's format, as libtiff's deflate
// codec writes it) with matches of runs only: on a photograph's predicted
// samples, which repeat little but in runs, that takes a fifth of the CPU of
// zlib's default level for a file 8 % smaller, and flat areas still shrink
// to almost nothing. False when zlib fails.
bool DeflateTiffStrip(const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
  z_stream z = {};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return result == Z_STREAM_END;
}

// Every strip of the image: encoded and, with compress, deflated a few
// strips per thread at a time, then written in order.
bool WriteTiffStrips(TIFF* tif, const HostImage& image, bool compress) {
  const size_t rowBytes = ImageRowBytes(image);
  const int32_t rowsPerStrip = TiffRowsPerStrip(rowBytes, image.height);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rowsPerStrip));
  const int32_t strips = (image.height + rowsPerStrip - 1) / rowsPerStrip;
  const int32_t processors = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  const int32_t wave = std::min(strips, 4 * processors);
  std::vector<std::vector<uint8_t>> raw(static_cast<size_t>(wave)), packed(static_cast<size_t>(wave));
  std::vector<uint8_t> packedOk(static_cast<size_t>(wave));
  for (int32_t firstStrip = 0; firstStrip < strips; firstStrip += wave) {
    const int32_t count = std::min(wave, strips - firstStrip);
    ParallelFor(count, [&](int32_t k) {
      const int32_t strip = firstStrip + k;
      const int32_t firstRow = strip * rowsPerStrip;
      const int32_t rows = std::min(rowsPerStrip, image.height - firstRow);
      std::vector<uint8_t>& data = raw[static_cast<size_t>(k)];
      data.resize(rowBytes * static_cast<size_t>(rows));
      EncodeTiffRows(image, firstRow, rows, compress, data.data());
      packedOk[static_cast<size_t>(k)] = !compress || DeflateTiffStrip(data, packed[static_cast<size_t>(k)]);
    });
    for (int32_t k = 0; k < count; ++k) {
      std::vector<uint8_t>& bytes = compress ? packed[static_cast<size_t>(k)] : raw[static_cast<size_t>(k)];
      if (!packedOk[static_cast<size_t>(k)] ||
          TIFFWriteRawStrip(tif, static_cast<uint32_t>(firstStrip + k), bytes.data(),
                            static_cast<tmsize_t>(bytes.size())) < 0)
        return false;
    }
  }
  return true;
}

bool WriteTiff(std::FILE* file, const std::string& path, const HostImage& image) {
  InstallTiffHandlers();
  TIFF* tif = OpenTiff(path, file, "w");
  if (!tif) return false;
  const int32_t planes = ImagePlanes(image);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(planes));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(image.depth));
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT,
               static_cast<uint16_t>(image.depth == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
  TIFFSetField(
      tif, TIFFTAG_PHOTOMETRIC,
      static_cast<uint16_t>(image.colourPlanes == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
  if (image.hasAlpha) {
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(1), &extra);
  }
  const bool compress = TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE);
  if (compress) {
    TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(COMPRESSION_ADOBE_DEFLATE));
    TIFFSetField(
        tif, TIFFTAG_PREDICTOR,
        static_cast<uint16_t>(image.depth == 32 ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL));
  }
  bool ok = false;
  try {
    ok = WriteTiffStrips(tif, image, compress);
  } catch (const std::bad_alloc&) {
    g_tiffMessage = "not enough memory for the strips";
  }
  // Closing flushes the directory: its failure is a failed write.
  ok = TIFFFlush(tif) != 0 && ok;
  TIFFClose(tif);
  return ok;
}

enum class FileFormat { unknown, jpeg, png, tiff };

FileFormat FormatFromExtension(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".jpg" || ext == ".jpeg") return FileFormat::jpeg;
  if (ext == ".png") return FileFormat::png;
  if (ext == ".tif" || ext == ".tiff") return FileFormat::tiff;
  return FileFormat::unknown;
}

FileFormat FormatFromSignature(const uint8_t* head, size_t count) {
  if (count >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return FileFormat::jpeg;
  if (count >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return FileFormat::png;
  if (count >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0)) {
    return FileFormat::tiff;
  }
  return FileFormat::unknown;
}

// Writes through an open FILE* and closes it; false when any step failed.
bool CloseChecked(FILE* file, bool ok) {
  ok = std::fflush(file) == 0 && std::ferror(file) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

ImageIoResult ReadImageFile(const std::string& path, HostImage& image) {
  image = HostImage();
  std::string why;
  FILE* file = OpenOrdinaryFileForReading(path, &why);
  if (!file) return Fail(ImageIoStatus::cannotOpen, path, why);
  uint8_t head[8] = {};
  const size_t count = std::fread(head, 1, sizeof head, file);
  std::rewind(file);
  const FileFormat format = FormatFromSignature(head, count);
  ImageIoResult result;
  if (format == FileFormat::jpeg) {
    char message[JMSG_LENGTH_MAX] = {};
    const JpegOutcome outcome = DecodeJpeg(file, image, message);
    if (outcome != JpegOutcome::ok) {
      result = Fail(
          outcome == JpegOutcome::unsupported ? ImageIoStatus::unsupported : ImageIoStatus::corrupt,
          path, std::string(outcome == JpegOutcome::unsupported ? "" : "damaged JPEG: ") + message);
    }
  } else if (format == FileFormat::png) {
    PngErrorState state;
    state.message[0] = 0;
    state.tooLarge = false;
    if (!DecodePng(file, image, &state)) {
      result = state.tooLarge ? Fail(ImageIoStatus::unsupported, path, state.message)
                              : Fail(ImageIoStatus::corrupt, path,
                                     std::string("damaged PNG: ") + state.message);
    }
  } else if (format == FileFormat::tiff) {
    result = ReadTiff(file, path, image);
  } else {
    result = Fail(ImageIoStatus::corrupt, path, "not a JPEG, PNG or TIFF image");
  }
  std::fclose(file);
  if (result.status != ImageIoStatus::ok) image = HostImage();
  return result;
}

ImageIoResult CheckOutputFormat(const std::string& path, const HostImage& image) {
  const FileFormat format = FormatFromExtension(path);
  if (format == FileFormat::unknown) {
    return Fail(ImageIoStatus::unsupported, path,
                "unknown output format: name the file .jpg, .jpeg, .png, .tif or .tiff");
  }
  if (format == FileFormat::jpeg && (image.depth != 8 || image.hasAlpha)) {
    return Fail(ImageIoStatus::unsupported, path,
                "JPEG files hold 8-bit images without transparency: write a .png or .tif");
  }
  if (format == FileFormat::png && image.depth == 32) {
    return Fail(ImageIoStatus::unsupported, path,
                "PNG files hold no 32-bit float images: write a .tif");
  }
  return ImageIoResult();
}

ImageIoResult WriteImageFile(const std::string& path, const HostImage& image) {
  ImageIoResult check = CheckOutputFormat(path, image);
  if (check.status != ImageIoStatus::ok) return check;
  const FileFormat format = FormatFromExtension(path);
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != ImageByteCount(image)) {
    return Fail(ImageIoStatus::unsupported, path, "the image is empty");
  }
  // A fresh file of its own beside the target, created exclusively: nothing
  // planted at the target's name or at any temporary name is written
  // through, and the target is replaced only by a complete file.
  std::string partial;
  FILE* file = CreateFileBeside(path, &partial);
  if (!file) return Fail(ImageIoStatus::cannotOpen, path, "cannot be created");
  bool ok = false;
  std::string detail;
  if (format == FileFormat::tiff) {
    ok = WriteTiff(file, path, image);
    detail = TiffMessage("");
  } else {
    if (format == FileFormat::jpeg) {
      char message[JMSG_LENGTH_MAX] = {};
      ok = EncodeJpeg(file, image, message);
      detail = message;
    } else {
      PngErrorState state;
      state.message[0] = 0;
      std::vector<uint8_t> row(ImageRowBytes(image));
      ok = EncodePng(file, image, row, &state);
      detail = state.message;
    }
  }
  ok = CloseChecked(file, ok);
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(partial, path, ec);
    if (ec && std::filesystem::is_regular_file(path)) {
      // Some systems refuse to rename over an existing file.
      std::error_code removed;
      std::filesystem::remove(path, removed);
      std::filesystem::rename(partial, path, ec);
    }
    ok = !ec;
    if (!ok) detail = ec.message();
  }
  if (!ok) {
    std::filesystem::remove(partial, ec);
    return Fail(ImageIoStatus::writeFailed, path,
                "could not be written" + (detail.empty() ? std::string() : ": " + detail));
  }
  return ImageIoResult();
}

ImageIoResult ReadMaskFile(const std::string& path, int32_t width, int32_t height,
                           HostImage& mask) {
  HostImage source;
  ImageIoResult result = ReadImageFile(path, source);
  if (result.status != ImageIoStatus::ok) return result;
  if (source.colourPlanes != 1 || source.hasAlpha) {
    return Fail(ImageIoStatus::unsupported, path,
                "a selection mask must be a greyscale image without transparency");
  }
  if (source.width != width || source.height != height) {
    return Fail(ImageIoStatus::unsupported, path,
                "the selection mask is " + std::to_string(source.width) + " x " +
                    std::to_string(source.height) + ", the image " + std::to_string(width) + " x " +
                    std::to_string(height));
  }
  if (!TryInitImage(mask, width, height, 1, false, 8)) {
    return Fail(ImageIoStatus::unsupported, path, "the mask is too large to hold in memory");
  }
  const size_t count = mask.pixels.size();
  for (size_t i = 0; i < count; ++i) {
    if (source.depth == 8) {
      mask.pixels[i] = source.pixels[i];
    } else if (source.depth == 16) {
      const uint32_t v = reinterpret_cast<const uint16_t*>(source.pixels.data())[i];
      mask.pixels[i] =
          static_cast<uint8_t>((std::min<uint32_t>(v, 32768u) * 255u + 16384u) / 32768u);
    } else {
      const float v = reinterpret_cast<const float*>(source.pixels.data())[i];
      const float clamped = v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);  // NaN reads as 0
      mask.pixels[i] = static_cast<uint8_t>(std::lround(clamped * 255.0f));
    }
  }
  return ImageIoResult();
}
