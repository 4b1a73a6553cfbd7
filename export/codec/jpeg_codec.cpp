/*
 * Turns a tiled image into a JPEG stream in memory and back, driving libjpeg through callbacks of
 * its own. The public functions check their arguments, work out clamped sizes and fill a job
 * record; RunCompression or RunDecompression then makes the library calls in the order the library
 * demands. Stream bytes pass through a staging buffer on their way to or from the caller's memory,
 * and the staging buffer and the managers that track it live in the library's pools, so destroying
 * the codec object frees them. A fatal library error, including those raised by the callbacks,
 * jumps back into the run routine, which returns false.
 */
#include "export/codec/jpeg_codec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "export/codec/maker.h"
#include "export/codec/metadata.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

#include "export/codec/quant_tables.inc"

namespace {

// Both directions rely on this one size: it is what gets allocated and what the flush and fill
// callbacks count with, so it can change only for all of them together.
constexpr size_t kStagingBytes = 4096;
// The most data one marker segment holds (its length word counts itself).
constexpr uint32_t kMaxMarkerData = 65533;
// Profile bytes per APP2 marker, after the 14 bytes of the chunk header.
constexpr uint32_t kIccChunkBytes = 65519;
// 12 signature bytes with their zero, the chunk number and the chunk count. 65519 + 14 = 65533,
// exactly the most a marker may hold.
constexpr uint32_t kIccChunkHeader = 14;
constexpr int kMarkerApp1 = JPEG_APP0 + 1;
constexpr int kMarkerApp2 = JPEG_APP0 + 2;
constexpr int kMarkerApp13 = JPEG_APP0 + 13;

// The blocks and profile that the file head carries besides the comment.
struct JpegHeadMarkers {
  // All pointers here are borrowed: the caller keeps the memory alive through the encode and frees
  // it afterwards.
  const uint8_t* iccData;
  uint32_t iccLength;  // 0: no profile
  const IptcInfo* app13;
  const MetaBlock* app1;
};

// ---------------------------------------------------------------------------
// Error manager: a fatal error of the library destroys the codec object and
// returns to the routine that started it; warnings are dropped.

struct JpegErrorManager {
  jpeg_error_mgr library;  // first, so the library's pointer reaches the rest
  // Valid only while the routine that called setjmp is still running, so each run routine sets it
  // anew for its own job.
  std::jmp_buf exit;
};

// Must not return, since the library counts on that. The manager sits in the job record and not in
// a library pool, so it outlives jpeg_destroy and its jump buffer can still be used. The jump runs
// no destructors, so the run routines must not hold objects that need one.
void JpegErrorExit(j_common_ptr cinfo) {
  JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  jpeg_destroy(cinfo);
  std::longjmp(manager->exit, 1);
}

// Replaces the library's default, which also counts warnings. The result of a decode therefore
// rests on fatal errors alone.
void JpegIgnoreMessage(j_common_ptr, int) {}

void JpegResetErrorMgr(j_common_ptr cinfo) {
  cinfo->err->num_warnings = 0;
  cinfo->err->msg_code = 0;
}

// Fills in the library's defaults first and then replaces three callbacks; the other order would
// lose them. Must be done before the codec object is created, because creation can already raise
// an error.
jpeg_error_mgr* JpegInstallErrorManager(JpegErrorManager* manager) {
  jpeg_error_mgr* err = jpeg_std_error(&manager->library);
  err->error_exit = JpegErrorExit;
  err->emit_message = JpegIgnoreMessage;
  err->reset_error_mgr = JpegResetErrorMgr;
  err->trace_level = 0;
  err->num_warnings = 0;
  err->msg_code = 0;
  return err;
}

// ---------------------------------------------------------------------------
// Memory destination: the library writes into a 4096-byte staging buffer,
// which is copied to the caller's buffer whenever it fills and at the end.

struct MemoryDestMgr {
  jpeg_destination_mgr library;
  uint8_t* buffer;
  uint64_t capacity;
  // Never exceeds capacity, so capacity - written cannot wrap below zero.
  uint64_t written;
  JOCTET* staging;
};

MemoryDestMgr* DestOf(j_compress_ptr cinfo) { return reinterpret_cast<MemoryDestMgr*>(cinfo->dest); }

// Copies all count bytes or none: when they do not fit, ERREXIT leaves for good before the buffer
// is touched. With capacity 5000 the first 4096 bytes go in, and a second full piece fails because
// only 904 are left.
void CopyStaged(j_compress_ptr cinfo, size_t count) {
  MemoryDestMgr* dest = DestOf(cinfo);
  if (count == 0) return;
  if (count > dest->capacity - dest->written) ERREXIT(cinfo, JERR_FILE_WRITE);
  std::memcpy(dest->buffer + dest->written, dest->staging, count);
  dest->written += count;
}

// Called by jpeg_start_compress. The staging buffer belongs to the image pool, which the library
// releases when the image is finished or the object destroyed.
void StartDestination(j_compress_ptr cinfo) {
  MemoryDestMgr* dest = DestOf(cinfo);
  dest->staging = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kStagingBytes));
  dest->library.next_output_byte = dest->staging;
  dest->library.free_in_buffer = kStagingBytes;
}

// The library calls this when the staging buffer is full, so the whole 4096 bytes are taken
// whatever free_in_buffer says. TRUE tells it to go on; FALSE would suspend the encoder.
boolean FlushDestination(j_compress_ptr cinfo) {
  MemoryDestMgr* dest = DestOf(cinfo);
  CopyStaged(cinfo, kStagingBytes);
  dest->library.next_output_byte = dest->staging;
  dest->library.free_in_buffer = kStagingBytes;
  return TRUE;
}

// Called by jpeg_finish_compress for the last, partly filled piece: with 4000 bytes still free, 96
// are copied.
void FinishDestination(j_compress_ptr cinfo) {
  MemoryDestMgr* dest = DestOf(cinfo);
  CopyStaged(cinfo, kStagingBytes - dest->library.free_in_buffer);
}

// Needs a created codec object, whose memory manager supplies the record. The permanent pool keeps
// it until the object is destroyed, so the length can still be read after the image is finished.
void JpegMemoryDest(j_compress_ptr cinfo, uint8_t* buffer, uint64_t capacity) {
  if (cinfo->dest == nullptr) {
    cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemoryDestMgr)));
  }
  MemoryDestMgr* dest = DestOf(cinfo);
  dest->library.init_destination = StartDestination;
  dest->library.empty_output_buffer = FlushDestination;
  dest->library.term_destination = FinishDestination;
  dest->buffer = buffer;
  dest->capacity = capacity;
  dest->written = 0;
  dest->staging = nullptr;
}

// Complete only after jpeg_finish_compress, which copies the last piece, and readable only until
// the object is destroyed, since the record goes with it.
uint64_t JpegMemoryDestSize(j_compress_ptr cinfo) { return DestOf(cinfo)->written; }

// ---------------------------------------------------------------------------
// Memory source: the caller's bytes reach the library through a 4096-byte
// staging buffer; the last piece may be shorter. A stream that asks for more
// than the caller's bytes hold fails (the library's input read error).

struct MemorySourceMgr {
  jpeg_source_mgr library;
  const uint8_t* buffer;
  uint64_t size;
  uint64_t offset;
  JOCTET* staging;
};

MemorySourceMgr* SourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<MemorySourceMgr*>(cinfo->src); }

// Nothing to prepare: JpegMemorySource leaves the buffer empty, so the library's first read calls
// FillSource.
void StartSource(j_decompress_ptr) {}

// Hands over the next piece: a stream of 10,000 bytes arrives as 4096, 4096 and 1808. The error on
// an empty rest keeps the library from waiting for, or making up, data beyond the end.
boolean FillSource(j_decompress_ptr cinfo) {
  MemorySourceMgr* src = SourceOf(cinfo);
  const uint64_t left = src->size - src->offset;
  if (left == 0) ERREXIT(cinfo, JERR_FILE_READ);
  const size_t count = left < kStagingBytes ? static_cast<size_t>(left) : kStagingBytes;
  std::memcpy(src->staging, src->buffer + src->offset, count);
  src->offset += count;
  src->library.next_input_byte = src->staging;
  src->library.bytes_in_buffer = count;
  return TRUE;
}

// Moves past data the library does not want, such as large application markers. With 1000 bytes
// buffered, a skip of 10,000 uses them up, drops two full pieces and ends 808 bytes into the
// third. A skip beyond the stream's end fails in FillSource.
void SkipSource(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  MemorySourceMgr* src = SourceOf(cinfo);
  size_t rest = static_cast<size_t>(count);
  while (rest > src->library.bytes_in_buffer) {
    rest -= src->library.bytes_in_buffer;
    FillSource(cinfo);
  }
  src->library.next_input_byte += rest;
  src->library.bytes_in_buffer -= rest;
}

void TermSource(j_decompress_ptr) {}

// Needs a created codec object. The record and the staging buffer are allocated once per object;
// the rest is set on each call, so a second call would start a new stream.
void JpegMemorySource(j_decompress_ptr cinfo, const uint8_t* buffer, uint64_t size) {
  if (cinfo->src == nullptr) {
    cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySourceMgr)));
    SourceOf(cinfo)->staging = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kStagingBytes));
  }
  MemorySourceMgr* src = SourceOf(cinfo);
  src->library.init_source = StartSource;
  src->library.fill_input_buffer = FillSource;
  src->library.skip_input_data = SkipSource;
  src->library.resync_to_restart = jpeg_resync_to_restart;
  src->library.term_source = TermSource;
  src->library.next_input_byte = nullptr;
  src->library.bytes_in_buffer = 0;
  src->buffer = buffer;
  src->size = size;
  src->offset = 0;
}

// ---------------------------------------------------------------------------
// The file head after SOI and the library's own APP0: COM, APP1, APP2, APP13.

void WriteMarker(j_compress_ptr cinfo, int marker, const uint8_t* data, uint32_t length) {
  // An oversized block is left out and the encode goes on; passed to the library, it would raise a
  // fatal error.
  if (length > kMaxMarkerData) return;
  jpeg_write_marker(cinfo, marker, data, length);
}

// The ICC profile in chunks of at most 65,519 bytes, each headed by
// "ICC_PROFILE", a zero byte, its number from 1 and the chunk count. A
// profile of more than 255 chunks, which the count byte cannot hold, is left
// out.
void WriteIccProfileMarkers(j_compress_ptr cinfo, const uint8_t* data, uint32_t length) {
  if (data == nullptr || length == 0) return;
  // Rounds up: 65,519 bytes make one chunk and 65,520 make two.
  const uint32_t chunks = length / kIccChunkBytes + (length % kIccChunkBytes != 0 ? 1 : 0);
  if (chunks > 255) return;
  // The twelve elements include the terminating zero, which the loop below writes as part of the
  // signature.
  static const char kSignature[12] = "ICC_PROFILE";
  uint32_t done = 0;
  for (uint32_t k = 1; k <= chunks; ++k) {
    const uint32_t count = length - done < kIccChunkBytes ? length - done : kIccChunkBytes;
    // The length is fixed here, so exactly this many bytes must follow through jpeg_write_m_byte.
    jpeg_write_m_header(cinfo, kMarkerApp2, count + kIccChunkHeader);
    for (char c : kSignature) jpeg_write_m_byte(cinfo, c);
    jpeg_write_m_byte(cinfo, static_cast<int>(k));
    jpeg_write_m_byte(cinfo, static_cast<int>(chunks));
    for (uint32_t i = 0; i < count; ++i) jpeg_write_m_byte(cinfo, data[done + i]);
    done += count;
  }
}

// Must run between jpeg_start_compress and the first scanline, the only time the library accepts
// markers. The order of the calls is the order in the file.
void WriteJpegFileHeader(j_compress_ptr cinfo, const JpegHeadMarkers* markers) {
  WriteMarker(cinfo, JPEG_COM, reinterpret_cast<const uint8_t*>(kMakerWebAddress),
              static_cast<uint32_t>(std::strlen(kMakerWebAddress)) + 1);
  if (markers->app1 != nullptr && markers->app1->buffer != nullptr)
    WriteMarker(cinfo, kMarkerApp1, markers->app1->buffer, markers->app1->length);
  WriteIccProfileMarkers(cinfo, markers->iccData, markers->iccLength);
  if (markers->app13 != nullptr && markers->app13->block.buffer != nullptr)
    WriteMarker(cinfo, kMarkerApp13, markers->app13->block.buffer, markers->app13->block.length);
}

// ---------------------------------------------------------------------------
// Encoding and decoding. Each runs in a routine of its own that holds all
// its state in one record, so nothing local is live across the library's
// return through the error exit.

JSAMPLE ToSample(float v) {
  // Not-a-number counts as 0.
  if (!(v > 0.0f)) return 0;
  // Clamping before the conversion also catches infinity, which an integer cannot hold.
  if (v > 1.0f) v = 1.0f;
  return static_cast<JSAMPLE>(static_cast<int32_t>(v * 255.0f));
}

// Must stay a plain record, because it is cleared with memset and left by longjmp. The length
// counts only when RunCompression returns true.
struct CompressJob {
  jpeg_compress_struct cinfo;
  JpegErrorManager error;
  const TiledImage* image;
  int32_t width, height;
  // Row 0 to 9 of the quantisation and sampling tables.
  int32_t tableRow;
  uint8_t* buffer;
  uint64_t capacity;
  JpegHeadMarkers markers;
  uint64_t length;
};

// Encodes one job from creating the codec object to destroying it. On failure the error exit has
// already destroyed the object, so the false return has nothing left to free.
bool RunCompression(CompressJob* job) {
  j_compress_ptr cinfo = &job->cinfo;
  cinfo->err = JpegInstallErrorManager(&job->error);
  // Has to stand before the first library call that can fail. After an error, control comes back
  // here a second time with a value other than 0.
  if (setjmp(job->error.exit) != 0) return false;
  jpeg_create_compress(cinfo);
  JpegMemoryDest(cinfo, job->buffer, job->capacity);
  cinfo->image_width = static_cast<JDIMENSION>(job->width);
  cinfo->image_height = static_cast<JDIMENSION>(job->height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  cinfo->data_precision = 8;
  // Depends on the colour space set above and assigns each component its sampling and table slot,
  // so the system's own choices have to follow it.
  jpeg_set_defaults(cinfo);
  // The library gathers statistics for Huffman tables that suit this picture, which makes the
  // stream smaller at the cost of another pass.
  cinfo->optimize_coding = TRUE;
  const int32_t r = job->tableRow;
  cinfo->comp_info[0].h_samp_factor = kLuminanceSampling[r][0];
  cinfo->comp_info[0].v_samp_factor = kLuminanceSampling[r][1];
  for (int c = 1; c < cinfo->num_components; ++c) {
    cinfo->comp_info[c].h_samp_factor = 1;
    cinfo->comp_info[c].v_samp_factor = 1;
  }
  // The tables as they stand: scale 100, no clamping to baseline limits.
  jpeg_add_quant_table(cinfo, 0, kLuminanceQuant[r], 100, FALSE);
  jpeg_add_quant_table(cinfo, 1, kChrominanceQuant[r], 100, FALSE);
  jpeg_start_compress(cinfo, TRUE);
  WriteJpegFileHeader(cinfo, &job->markers);
  // Allocated after the start call, which has refused sides beyond the library's limit, so width x
  // 3 cannot overflow.
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(job->width) * 3, 1);
  const TiledImage* image = job->image;
  for (int32_t y = 0; y < job->height; ++y) {
    // Repeats the last row when the picture is lower than the encoded size: for 10 rows encoded as
    // 16, rows 10 to 15 read row 9. Columns work the same way below.
    const int32_t sy = y < image->levelMaxY[0] ? y : image->levelMaxY[0];
    for (int32_t x = 0; x < job->width; ++x) {
      const int32_t sx = x < image->levelMaxX[0] ? x : image->levelMaxX[0];
      float rgba[4];
      // Reading as floats lets one path serve images of different pixel types; alpha is read but
      // not stored.
      ImageGetPixelF(sx, sy, image, 0, rgba);
      for (int32_t c = 0; c < 3; ++c) row[0][3 * x + c] = ToSample(rgba[c]);
    }
    jpeg_write_scanlines(cinfo, row, 1);
  }
  jpeg_finish_compress(cinfo);
  // Read after the finish, which adds the last piece, and before the destroy, which frees the
  // record.
  job->length = JpegMemoryDestSize(cinfo);
  jpeg_destroy_compress(cinfo);
  return true;
}

struct DecompressJob {
  jpeg_decompress_struct cinfo;
  JpegErrorManager error;
  TiledImage* image;
  int32_t targetWidth, targetHeight;
  const uint8_t* buffer;
  uint64_t size;
};

// Decodes one job row by row straight into the image, so an error halfway leaves the earlier rows
// in place. As in the encoder, the error exit has already destroyed the object when false is
// returned.
bool RunDecompression(DecompressJob* job) {
  j_decompress_ptr cinfo = &job->cinfo;
  cinfo->err = JpegInstallErrorManager(&job->error);
  if (setjmp(job->error.exit) != 0) return false;
  jpeg_create_decompress(cinfo);
  JpegMemorySource(cinfo, job->buffer, job->size);
  jpeg_read_header(cinfo, TRUE);
  // The stream's own size must fit the target before a row is decoded.
  const bool fits = cinfo->image_width <= static_cast<JDIMENSION>(job->targetWidth) &&
                    cinfo->image_height <= static_cast<JDIMENSION>(job->targetHeight);
  // Four-component streams are turned away because the library does not convert them to RGB.
  const bool known = cinfo->num_components == 1 || cinfo->num_components == 3;
  if (!fits || !known) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  // Takes effect only between reading the header and starting the decoder.
  cinfo->out_color_space = cinfo->num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(cinfo);
  const int32_t components = cinfo->output_components;
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * static_cast<JDIMENSION>(components), 1);
  TiledImage* image = job->image;
  // The caller admits only grey8 and RGBA8, so anything else here is RGBA8.
  const bool grey = image->pixelType == kPixelGrey8;
  while (cinfo->output_scanline < cinfo->output_height) {
    // Taken before the read, which advances output_scanline.
    const int32_t y = static_cast<int32_t>(cinfo->output_scanline);
    jpeg_read_scanlines(cinfo, row, 1);
    const JSAMPLE* p = row[0];
    for (int32_t x = 0; x < static_cast<int32_t>(cinfo->output_width); ++x, p += components) {
      const uint32_t r = p[0];
      const uint32_t g = components == 3 ? p[1] : r;
      const uint32_t b = components == 3 ? p[2] : r;
      if (grey) {
        // The weights add up to 255, so the result fits a byte: pure red gives 77 x 255 >> 8 = 76.
        ImageSetGrey8(x, y, image, 0, components == 3 ? (77 * r + 150 * g + 28 * b) >> 8 : r);
      } else {
        ImageSetRGBA8(x, y, image, 0, r, g, b, 255);
      }
    }
  }
  // Reads on to the end marker, so a stream without one fails here at the latest.
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return true;
}

}  // namespace

// Only the size of rect counts, not its position. Every return before the last leaves *outLength
// at 0, while the buffer may already hold part of a stream after a failure.
int16_t CompressImageToJpeg(const TiledImage* image, VRect rect, uint8_t* outBuffer, uint64_t capacity,
                            int16_t quality, uint64_t* outLength, uint32_t iccLength, const uint8_t* iccData,
                            const IptcInfo* app13, const MetaBlock* app1) {
  if (outLength != nullptr) *outLength = 0;
  if (image == nullptr || !ImageHasTiles(image)) return kJpegNoImage;
  if (outBuffer == nullptr) return kJpegFailed;
  // The upper limit of 99 keeps q / 10 within row 9; 100 would point past the last row.
  const int16_t q = quality < 0 ? 0 : (quality > 99 ? 99 : quality);
  CompressJob job;
  std::memset(&job, 0, sizeof job);
  job.image = image;
  // Subtracted in 64 bits, since the difference of two extreme 32-bit edges does not fit in 32.
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  job.width = static_cast<int32_t>(width < kJpegMinSide ? kJpegMinSide : (width > INT32_MAX ? INT32_MAX : width));
  job.height =
      static_cast<int32_t>(height < kJpegMinSide ? kJpegMinSide : (height > INT32_MAX ? INT32_MAX : height));
  job.tableRow = q / 10;
  job.buffer = outBuffer;
  job.capacity = capacity;
  // Without profile data the length is forced to 0, so callers may pass a length along with a null
  // pointer.
  job.markers = JpegHeadMarkers{iccData, iccData != nullptr ? iccLength : 0u, app13, app1};
  if (!RunCompression(&job)) return kJpegFailed;
  if (outLength != nullptr) *outLength = job.length;
  return kJpegOk;
}

// Only the size of rect counts here too; pixels go to the image's top-left corner.
int16_t DecompressJpegToImage(TiledImage* image, VRect rect, const uint8_t* buffer, uint64_t size) {
  if (image == nullptr || !ImageHasTiles(image)) return kJpegNoImage;
  if (image->pixelType != kPixelRGBA8 && image->pixelType != kPixelGrey8) return kJpegFailed;
  if (buffer == nullptr) return kJpegFailed;
  DecompressJob job;
  std::memset(&job, 0, sizeof job);
  job.image = image;
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  // The smaller of the rect's and the image's width, and 0 for an inverted rect, which then
  // refuses every stream. A rect 16 wide on an image 32 wide admits streams up to 16 wide.
  job.targetWidth = static_cast<int32_t>(width < image->levelWidth[0] ? (width < 0 ? 0 : width) : image->levelWidth[0]);
  job.targetHeight =
      static_cast<int32_t>(height < image->levelHeight[0] ? (height < 0 ? 0 : height) : image->levelHeight[0]);
  job.buffer = buffer;
  job.size = size;
  return RunDecompression(&job) ? kJpegOk : kJpegFailed;
}
