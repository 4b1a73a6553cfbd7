#pragma once
// String and path routines on NUL-terminated ANSI text. None allocates; all
// work in place or into the caller's buffer. Folders are separated by '\'
// (on Linux '/' is accepted as well wherever a separator is looked for).

#include <cstddef>
#include <cstdint>

#include "frame/file_io.h"

constexpr int32_t kMaxStringLength = 32767;

// The separator that path builders append.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

bool IsPathSeparator(char c);
// Length of text within the first capacity bytes (capacity when unterminated).
size_t BoundedLength(const char* text, size_t capacity);

int32_t StrLength(const char* text);
char* StrCopy(char* destination, const char* source);
char* StrAppend(char* destination, const char* source);
char AsciiToLower(char c);
bool StrMatchAt(const char* needle, const char* haystack, int32_t n, int32_t offset);
bool StrMatchAtNoCase(const char* needle, const char* haystack, int32_t n, int32_t offset);
int32_t StrFind(const char* needle, const char* haystack, bool ignoreCase);
int32_t StrFindLastChar(const char* text, char c);
void FilterNumericText(char* text, bool allowPoint);
void FilterIntegerText(char* text);
void SpacesToUnderscores(char* text);
void SanitizeFileName(char* text);
void MakeSafeFileName(char* text);
void CToPascalInPlace(char* buffer);  // buffer of at least 256 bytes
void PascalToCInPlace(char* buffer);  // buffer of at least 257 bytes
void AppendHtmlBreak(char* text);

void StripExtension(char* name);
void GetExtension(char* destination, const char* name);
void AppendJpgExtension(char* name);
bool IsGifFileName(const char* name);
bool IsJpegFileName(const char* name);
bool IsTifFileName(const char* name);
bool IsImageFileName(const char* name);
void FileNameFromPath(char* destination, const char* path);
void FolderFromPath(char* destination, const char* path);

// record = folder + separator (unless the folder is empty or ends in one) +
// name; an empty path when that needs more than max bytes with the terminator.
void MakePathRecord(PathRecord* record, const char* folder, const char* name, int32_t max);
void PathRecordFileName(const PathRecord* record, char* destination);
// Numbered output path ("Pic 003.psd"), or one with a new extension or a
// suffix in place of the number ("Pic faces.psd").
void MakeNumberedPath(const PathRecord* source, PathRecord* out, uint32_t index, int32_t count,
                      const char* extension, int32_t sanitize, const char* suffix, bool spaced);
int16_t ChangeExtension(const PathRecord* source, PathRecord* out, const char* extension, int32_t sanitize);
