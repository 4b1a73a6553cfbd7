/*
 * Reads and writes files through the platform layer and builds the path records that name them,
 * reporting failure by status codes. Single values go through exact-length helpers, so a short
 * transfer counts as a failure; multi-byte values are big-endian there, while the buffered writer
 * emits little-endian. A file can be replaced as a whole by writing a fresh one beside it and
 * swapping the two on closing. The buffered writer must be initialised first and flushed last, and
 * it gathers errors in a flag instead of returning them.
 */
#include "frame/file_io.h"

#include <cassert>
#include <cstring>

#include "frame/path_utils.h"

// Where the temp-folder files go when the system names no temporary folder.
// Linux has none: the shared /tmp would let other users plant links and
// settings, so no file is read or written there.
#ifdef _WIN32
static const char kTempFallback[] = "C:\\Windows\\Temp\\";
#else
static const char kTempFallback[] = "";
#endif

// The caller's handle is set only on success. Any mode other than kOpenForWriting passes false to
// the platform, and the last argument is ignored.
int16_t OpenPathRecord(const PathRecord* record, FileHandle* file, uint8_t mode, int32_t) {
  if (!record || !file) return kFileOpenFailed;
  // A path that fills the field without a terminator names nothing.
  if (!std::memchr(record->path, 0, sizeof record->path)) return kFileOpenFailed;
  FileHandle h = kNoFile;
  if (!PlatformOpenFile(record->path, mode == kOpenForWriting, &h)) return kFileOpenFailed;
  *file = h;
  return kFileOk;
}

// Callers write to replacement->file, not to the target, which stays as it was until
// CloseReplacement swaps the fresh file in.
int16_t OpenReplacement(const PathRecord* target, ReplacementFile* replacement) {
  if (!target || !replacement) return kFileOpenFailed;
  const size_t n = BoundedLength(target->path, sizeof target->path);
  // Rejecting a path that fills the field leaves room for the terminator, which the n + 1 bytes
  // below include.
  if (n == 0 || n == sizeof target->path) return kFileOpenFailed;
  std::memcpy(replacement->targetPath, target->path, n + 1);
  replacement->file = kNoFile;
  if (!PlatformCreateFileBeside(replacement->targetPath, replacement->freshPath, sizeof replacement->freshPath,
                                &replacement->file))
    return kFileOpenFailed;
  return kFileOk;
}

// Pass complete as false to abandon the new content: the fresh file is removed, the target is left
// alone and the result is kFileWriteFailed. A second call is refused, as the handle has been
// cleared.
int16_t CloseReplacement(ReplacementFile* replacement, bool complete) {
  if (!replacement || replacement->file == kNoFile) return kFileWriteFailed;
  // The file is closed before the swap, so the replacement works on a finished file.
  PlatformCloseFile(replacement->file);
  replacement->file = kNoFile;
  if (complete && PlatformReplaceFile(replacement->freshPath, replacement->targetPath)) return kFileOk;
  PlatformRemoveFile(replacement->freshPath);
  return kFileWriteFailed;
}

// The name is appended directly, with no separator added. If it does not fit, the path becomes
// empty and the status is still kFileOk, so callers learn of it from the path or from a failing
// open.
int16_t TempPathRecord(PathRecord* record, const char* name) {
  if (!record) return kFileNoRecord;
  uint32_t n = PlatformTempPath(record->path, sizeof record->path);
  if (n == 0) {
    std::memcpy(record->path, kTempFallback, sizeof kTempFallback);
    n = (uint32_t)(sizeof kTempFallback - 1);
    // Without a folder the record names nothing, which no open accepts.
    if (n == 0) return kFileOk;
  }
  if (name) {
    size_t extra = std::strlen(name);
    if (n + extra + 1 > sizeof record->path) {
      record->path[0] = 0;
      return kFileOk;
    }
    std::memcpy(record->path + n, name, extra + 1);
  }
  return kFileOk;
}

int16_t PathRecordFolder(const PathRecord* source, PathRecord* destination) {
  if (!source || !destination) return kFileNoFolderArg;
  PathRecord copy = *source;  // source and destination may be the same record
  // Guarantees a terminator before the path is scanned, even if the source filled its field.
  copy.path[kPathCapacity - 1] = 0;
  FolderFromPath(destination->path, copy.path);
  return kFileOk;
}

// Joins parent and name without a separator between them and adds one at the end: "a/" and "b"
// give "a/b/". The status does not tell whether the folder was created.
int16_t MakeSubfolder(const PathRecord* parent, const char* name, PathRecord* out) {
  if (!parent || !name || !out) return kFileNoSubfolderArg;
  size_t a = BoundedLength(parent->path, sizeof parent->path);
  size_t b = std::strlen(name);
  // The 2 covers the closing separator and the terminator.
  if (a + b + 2 > sizeof out->path) {
    out->path[0] = 0;
    return kFileOk;
  }
  // Built in a local buffer, so out may be the same record as parent.
  char built[kPathCapacity];
  std::memcpy(built, parent->path, a);
  std::memcpy(built + a, name, b);
  built[a + b] = kPathSeparator;
  built[a + b + 1] = 0;
  std::memcpy(out->path, built, a + b + 2);
  PlatformCreateFolder(out->path);
  return kFileOk;
}

// The text need not be terminated: three characters "abc" get a zero at path[3]. Text that fills
// the field loses its last character to the terminator.
void SetPathRecord(PathRecord* record, const char* text, int32_t count) {
  if (!record || !text || count <= 0) return;
  if (count > kPathCapacity) count = kPathCapacity;
  std::memcpy(record->path, text, (size_t)count);
  if (count == kPathCapacity) record->path[kPathCapacity - 1] = 0;
  else if (!std::memchr(record->path, 0, (size_t)count)) record->path[count] = 0;
}

int16_t TruncateFile(FileHandle file) {
  return PlatformSetEndOfFile(file) ? kFileOk : kFileWriteFailed;
}

// count holds the wanted size on entry and the size read on return. A short read is not an error
// by itself, so callers must compare the two.
int16_t FileReadBlock(FileHandle file, uint32_t* count, void* buffer) {
  uint32_t done = 0;
  bool ok = PlatformReadFile(file, buffer, *count, &done);
  *count = done;
  return ok ? kFileOk : kFileReadFailed;
}

// Reads exactly n bytes or reports -19.
static int16_t ReadExact(FileHandle file, uint8_t* bytes, uint32_t n) {
  uint32_t done = 0;
  if (!PlatformReadFile(file, bytes, n, &done) || done != n) return kFileReadFailed;
  return kFileOk;
}

// Leaves the target unchanged on failure. The bytes 00 00 01 02 give 258, whatever the processor's
// byte order.
int16_t ReadBE32(uint32_t* target, FileHandle file) {
  uint8_t b[4];
  int16_t status = ReadExact(file, b, 4);
  if (status == kFileOk) {
    *target = (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
  }
  return status;
}

int16_t ReadByte(uint8_t* target, FileHandle file) {
  uint8_t b;
  int16_t status = ReadExact(file, &b, 1);
  if (status == kFileOk) *target = b;
  return status;
}

int16_t SkipBytes(int32_t count, FileHandle file) {
  // Also keeps the assertion below true, since a count of zero would leave a rest of zero.
  if (count <= 0) return kFileOk;
  uint8_t scratch[256];
  int16_t status = kFileOk;
  // Whole 256-byte reads first, the rest (1..256 bytes) one byte at a time.
  int32_t blocks = count > 256 ? (count - 257) / 256 + 1 : 0;
  // Once the end is reached every further read fails alike, so the first
  // failure is the result.
  for (int32_t i = 0; i < blocks && status == kFileOk; ++i) status = ReadExact(file, scratch, 256);
  // 600 gives 343 / 256 + 1 = 2 blocks and a rest of 88; 512 gives one block and a rest of 256, as
  // an exact multiple leaves its last block to the byte loop.
  int32_t rest = count - 256 * blocks;
  assert(rest >= 1 && rest <= 256);
  for (int32_t i = 0; i < rest && status == kFileOk; ++i) status = ReadExact(file, scratch, 1);
  return status;
}

// Unlike FileReadBlock, a short transfer is a failure here; count still returns the bytes written.
int16_t FileWriteBlock(FileHandle file, uint32_t* count, const void* buffer) {
  uint32_t done = 0;
  bool ok = PlatformWriteFile(file, buffer, *count, &done);
  ok = ok && done == *count;
  *count = done;
  return ok ? kFileOk : kFileWriteFailed;
}

static int16_t WriteExact(FileHandle file, const uint8_t* bytes, uint32_t n) {
  uint32_t done = 0;
  return PlatformWriteFile(file, bytes, n, &done) && done == n ? kFileOk : kFileWriteFailed;
}

int16_t WriteBE32(uint32_t value, FileHandle file) {
  uint8_t b[4] = {(uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value};
  return WriteExact(file, b, 4);
}

int16_t WriteBE16(uint16_t value, FileHandle file) {
  uint8_t b[2] = {(uint8_t)(value >> 8), (uint8_t)value};
  return WriteExact(file, b, 2);
}

int16_t WriteByte(uint8_t value, FileHandle file) { return WriteExact(file, &value, 1); }

// Copies the bit pattern without converting the value: 1.0f gives 0x3F800000.
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

int16_t WriteFloatBits(float value, FileHandle file) { return WriteBE32(FloatBits(value), file); }

int16_t WriteZeros(int16_t count, FileHandle file) {
  if (count < 1) return kFileOk;
  static const uint8_t zeros[256] = {};
  int16_t status = kFileOk;
  // 300 zeros go out as 256 and then 44. A failed block does not stop the loop, but the failure is
  // kept in the status.
  for (int32_t left = count; left > 0; left -= 256) {
    uint32_t n = left > 256 ? 256u : (uint32_t)left;
    if (WriteExact(file, zeros, n) != kFileOk) status = kFileWriteFailed;
  }
  return status;
}

// Writes neither the terminator nor a length, so a reader must know where the text ends.
int16_t WriteText(const char* text, FileHandle file) {
  if (!text) return kFileOpenFailed;
  return WriteExact(file, (const uint8_t*)text, (uint32_t)std::strlen(text));
}

// 0x11223344 becomes 0x44332211.
uint32_t ByteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint16_t ByteSwap16(uint16_t v) { return (uint16_t)((v >> 8) | (v << 8)); }

void BufWriterInit(BufWriter* writer, FileHandle file) {
  writer->pending = 0;
  writer->file = file;
  writer->failed = false;
}

// The failed flag stays set once raised, so one check after the final flush covers all the writes.
// pending is cleared even on failure, which keeps later bytes inside the buffer.
void BufWriterFlush(BufWriter* writer) {
  if (writer->pending > 0) {
    if (WriteExact(writer->file, writer->buffer, (uint32_t)writer->pending) != kFileOk) writer->failed = true;
    writer->pending = 0;
  }
}

void BufWriterPutByte(uint8_t value, BufWriter* writer) {
  writer->buffer[writer->pending++] = value;
  // Flushing as soon as the buffer is full keeps pending below the capacity, so the next store is
  // in range.
  if (writer->pending == kBufWriterCapacity) BufWriterFlush(writer);
}

// Low byte first, the reverse of WriteBE16: 0x1234 is stored as 34 12.
void BufWriterPutLE16(uint16_t value, BufWriter* writer) {
  BufWriterPutByte((uint8_t)value, writer);
  BufWriterPutByte((uint8_t)(value >> 8), writer);
}

void BufWriterPutLE32(uint32_t value, BufWriter* writer) {
  for (int i = 0; i < 4; ++i) BufWriterPutByte((uint8_t)(value >> (8 * i)), writer);
}
