#pragma once
// The file layer: every file the filter reads or writes is named by a
// PathRecord and goes through these routines. Multi-byte items are
// big-endian. Results are small signed codes (kFile*), 0 for success.

#include <cstdint>

#include "platform/files.h"

constexpr int32_t kPathCapacity = 260;

// A file location: a full ANSI path, NUL-terminated.
struct PathRecord {
  char path[kPathCapacity];
};

// Result codes of the file routines.
constexpr int16_t kFileOk = 0;
constexpr int16_t kFileReadFailed = -19;   // a read failed or ran past the end
constexpr int16_t kFileWriteFailed = -20;  // a write failed
constexpr int16_t kFileOpenFailed = 99;    // open failed, or WriteText got no text
constexpr int16_t kFileNoRecord = 1;       // TempPathRecord got no record
constexpr int16_t kFileNoSubfolderArg = 396;
constexpr int16_t kFileNoFolderArg = 398;

// Open modes of OpenPathRecord.
constexpr uint8_t kOpenForReading = 0;
constexpr uint8_t kOpenForWriting = 1;

// Mode 1 opens for writing (an existing file is kept as it is, a missing one
// created); any other mode opens an existing file for reading. 99 and *file
// unchanged on failure. The fourth argument is accepted and ignored.
int16_t OpenPathRecord(const PathRecord* record, FileHandle* file, uint8_t mode, int32_t unused = 0);

// A file written under a fresh name beside its target and moved over the
// target's name once complete. The fresh file is created exclusively, never
// through a link, so a link planted at the target's name is replaced, never
// followed, and a failed write leaves whatever had the name as it was.
struct ReplacementFile {
  FileHandle file;
  char freshPath[kPathCapacity + 16];
  char targetPath[kPathCapacity];
};

// 0, or 99 when no fresh file could be made beside the target.
int16_t OpenReplacement(const PathRecord* target, ReplacementFile* replacement);

// Closes the fresh file and, when the write was complete, moves it over the
// target: 0; else (or when the move fails) deletes it: -20.
int16_t CloseReplacement(ReplacementFile* replacement, bool complete);

// record = the temporary folder (with its trailing separator) + name. A name
// that would not fit leaves an empty path, which no open accepts.
int16_t TempPathRecord(PathRecord* record, const char* name);

// destination = the folder of source, up to and including its last separator.
int16_t PathRecordFolder(const PathRecord* source, PathRecord* destination);

// out = parent + name + separator, and that folder is created (an existing
// folder, or one that cannot be made, is not reported).
int16_t MakeSubfolder(const PathRecord* parent, const char* name, PathRecord* out);

// Copies count bytes of text into the path (at most the field's size) and
// keeps the field terminated.
void SetPathRecord(PathRecord* record, const char* text, int32_t count);

// Cuts the file at the current write position; -20 when that fails.
int16_t TruncateFile(FileHandle file);

// Reading. A read that delivers fewer bytes than its item needs leaves the
// target unchanged and reports -19.
int16_t FileReadBlock(FileHandle file, uint32_t* count, void* buffer);  // short count is not an error
int16_t ReadBE32(uint32_t* target, FileHandle file);
int16_t ReadByte(uint8_t* target, FileHandle file);
int16_t SkipBytes(int32_t count, FileHandle file);

// Writing; -20 when a write fails or comes up short.
int16_t FileWriteBlock(FileHandle file, uint32_t* count, const void* buffer);
int16_t WriteBE32(uint32_t value, FileHandle file);
int16_t WriteBE16(uint16_t value, FileHandle file);
int16_t WriteByte(uint8_t value, FileHandle file);
int16_t WriteFloatBits(float value, FileHandle file);
int16_t WriteZeros(int16_t count, FileHandle file);
int16_t WriteText(const char* text, FileHandle file);

uint32_t ByteSwap32(uint32_t value);
uint16_t ByteSwap16(uint16_t value);
uint32_t FloatBits(float value);
float FloatFromBits(uint32_t bits);

// A 400-byte write buffer in front of one open file. A failed platform write
// empties the buffer like a good one; `failed` remembers it for the caller.
constexpr int32_t kBufWriterCapacity = 400;
struct BufWriter {
  uint8_t buffer[kBufWriterCapacity];
  int32_t pending;
  FileHandle file;
  bool failed;
};

void BufWriterInit(BufWriter* writer, FileHandle file);
void BufWriterPutByte(uint8_t value, BufWriter* writer);
void BufWriterPutLE16(uint16_t value, BufWriter* writer);
void BufWriterPutLE32(uint32_t value, BufWriter* writer);
void BufWriterFlush(BufWriter* writer);
