/*
 * Measures, searches, filters and rewrites NUL-terminated text, and builds paths in buffers the
 * caller supplies. Scans that go through StrLength stop at kMaxStringLength, while copying,
 * appending and joining measure with strlen. FileNameFromPath and FolderFromPath both cut at
 * LastSeparator, so their two parts meet without gap or overlap when a separator exists.
 * MakeNumberedPath takes a path apart with them, edits the base name and gives the pieces to
 * MakePathRecord, which joins them or leaves an empty path.
 */
#include "frame/path_utils.h"

#include <cstdio>
#include <cstring>

bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\';
#else
  return c == '\\' || c == '/';
#endif
}

size_t BoundedLength(const char* text, size_t capacity) {
  // A byte loop: it never looks past the terminator.
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return n;
}

int32_t StrLength(const char* text) {
  if (!text) return 0;
  return (int32_t)BoundedLength(text, kMaxStringLength);
}

// The two texts may overlap, as memmove is used; the caller guarantees room for the text and its
// terminator.
char* StrCopy(char* destination, const char* source) {
  std::memmove(destination, source, std::strlen(source) + 1);
  return destination;
}

char* StrAppend(char* destination, const char* source) {
  std::memmove(destination + std::strlen(destination), source, std::strlen(source) + 1);
  return destination;
}

char AsciiToLower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Looks for no terminator, so the caller keeps offset + n within haystack, as StrFind does.
bool StrMatchAt(const char* needle, const char* haystack, int32_t n, int32_t offset) {
  for (int32_t i = 0; i < n; ++i)
    if (needle[i] != haystack[offset + i]) return false;
  return true;
}

bool StrMatchAtNoCase(const char* needle, const char* haystack, int32_t n, int32_t offset) {
  for (int32_t i = 0; i < n; ++i)
    if (AsciiToLower(needle[i]) != AsciiToLower(haystack[offset + i])) return false;
  return true;
}

int32_t StrFind(const char* needle, const char* haystack, bool ignoreCase) {
  if (!needle || !haystack) return -1;
  int32_t n = StrLength(needle), h = StrLength(haystack);
  if (n == 0 || h == 0 || n > h) return -1;
  // The last start that still leaves n characters is h - n: "PSD" in the nine characters of
  // "image.psd" is tried at 0 to 6.
  for (int32_t at = 0; at <= h - n; ++at) {
    bool hit = ignoreCase ? StrMatchAtNoCase(needle, haystack, n, at) : StrMatchAt(needle, haystack, n, at);
    if (hit) return at;
  }
  return -1;
}

int32_t StrFindLastChar(const char* text, char c) {
  int32_t n = StrLength(text);
  if (n == 0) return -1;
  for (int32_t i = n - 1; i >= 0; --i)
    if (text[i] == c) return i;
  // A missing character gives the last index, not -1: '\' in "abc" gives 2. Only empty or null
  // text gives -1.
  return n - 1;
}

// Index of the last folder separator, or -1.
static int32_t LastSeparator(const char* path) {
  for (int32_t i = StrLength(path) - 1; i >= 0; --i)
    if (IsPathSeparator(path[i])) return i;
  return -1;
}

void FilterNumericText(char* text, bool allowPoint) {
  if (!text) return;
  char copy[256];
  // Reads from a copy while text is rewritten. Just the first 255 characters are considered, so
  // longer text is cut there.
  size_t n = BoundedLength(text, 255);
  std::memcpy(copy, text, n);
  copy[n] = 0;
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = copy[i];
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || (allowPoint && c == '.')) text[out++] = c;
  }
  text[out] = 0;
}

void FilterIntegerText(char* text) { FilterNumericText(text, false); }

void SpacesToUnderscores(char* text) {
  if (!text) return;
  for (int32_t i = 0, n = StrLength(text); i < n; ++i)
    if (text[i] == ' ') text[i] = '_';
}

void SanitizeFileName(char* text) {
  if (!text) return;
  for (int32_t i = 0, n = StrLength(text); i < n; ++i) {
    unsigned c = (unsigned char)text[i];
    if (c < 32) {
      c = ' ';
    } else if (c > 127) {
      // Folds a high byte into other characters: 0xAE gives 46 + 32 = 78, 'N'. A '.' made this way
      // becomes '_' so that it cannot pass for an extension dot.
      c = (c & 127) + 32;
      if (c == '.') c = '_';
    }
    // Comes after the folding so that separators made by it are caught too: 0x8F gives 15 + 32 =
    // 47, '/', and then '_'.
    if (c == '\\' || c == '/' || c == ':') c = '_';
    text[i] = (char)c;
  }
}

void MakeSafeFileName(char* text) {
  if (!text) return;
  SpacesToUnderscores(text);
  SanitizeFileName(text);
}

void CToPascalInPlace(char* buffer) {
  int32_t n = StrLength(buffer);
  // One length byte counts to 255 at most, so longer text is cut. No terminator is written.
  if (n > 255) n = 255;
  std::memmove(buffer + 1, buffer, (size_t)n);
  buffer[0] = (char)n;
}

void PascalToCInPlace(char* buffer) {
  // The length is read before the move overwrites it. The move takes 255 bytes whatever the
  // length, so the buffer must be that large even for short text.
  uint8_t n = (uint8_t)buffer[0];
  std::memmove(buffer, buffer + 1, 255);
  buffer[n] = 0;
}

void AppendHtmlBreak(char* text) { StrAppend(text, "<br>\r"); }

void StripExtension(char* name) {
  if (!name) return;
  // Folders are not recognised here, so pass a bare name: a dot in a folder would be cut at as
  // well.
  char* dot = std::strrchr(name, '.');
  if (dot) *dot = 0;
}

void GetExtension(char* destination, const char* name) {
  if (!destination) return;
  // Cleared first, so a null, one-character or dotless name gives an empty extension. The two
  // buffers must therefore be distinct.
  destination[0] = 0;
  if (!name || StrLength(name) < 2) return;
  const char* dot = std::strrchr(name, '.');
  if (dot) StrCopy(destination, dot);
}

void AppendJpgExtension(char* name) { StrAppend(name, ".jpg"); }

bool IsGifFileName(const char* name) { return StrFind(".gif", name, true) >= 0; }

bool IsJpegFileName(const char* name) {
  return StrFind(".jpg", name, true) >= 0 || StrFind(".jpeg", name, true) >= 0;
}

bool IsTifFileName(const char* name) { return StrFind(".tif", name, true) >= 0; }

bool IsImageFileName(const char* name) {
  if (!name) return false;
  static const char* const kExtensions[] = {".psd", ".bmp", ".jpg", ".jpeg", ".png", ".gif", ".tif"};
  for (const char* ext : kExtensions)
    if (StrFind(ext, name, true) >= 0) return true;
  return false;
}

void FileNameFromPath(char* destination, const char* path) {
  if (!destination || !path) return;
  // Without a separator the index is -1, so the copy starts at 0 and takes the whole path.
  StrCopy(destination, path + (LastSeparator(path) + 1));
}

void FolderFromPath(char* destination, const char* path) {
  if (!destination || !path) return;
  int32_t at = LastSeparator(path);
  // The separator stays with the folder. A path without one is copied whole, so a bare name comes
  // back as its own folder.
  int32_t n = at >= 0 ? at + 1 : StrLength(path);
  std::memmove(destination, path, (size_t)n);
  destination[n] = 0;
}

// Accepts both slashes on every platform, unlike IsPathSeparator.
static bool NeedsSeparator(const char* folder) {
  size_t n = std::strlen(folder);
  return n > 0 && folder[n - 1] != '\\' && folder[n - 1] != '/';
}

void MakePathRecord(PathRecord* record, const char* folder, const char* name, int32_t max) {
  if (!record || !folder || !name) return;
  if (max > kPathCapacity) max = kPathCapacity;
  size_t f = std::strlen(folder), n = std::strlen(name);
  size_t sep = NeedsSeparator(folder) ? 1 : 0;
  if (max <= 0 || f + sep + n + 1 > (size_t)max) {
    record->path[0] = 0;
    return;
  }
  // Joined in a local buffer first, so folder or name may point into the record itself.
  char built[kPathCapacity];
  std::memcpy(built, folder, f);
  if (sep) built[f] = kPathSeparator;
  std::memcpy(built + f + sep, name, n + 1);
  std::memcpy(record->path, built, f + sep + n + 1);
}

void PathRecordFileName(const PathRecord* record, char* destination) {
  if (!record || !destination) return;
  char copy[kPathCapacity];
  size_t n = BoundedLength(record->path, kPathCapacity - 1);
  std::memcpy(copy, record->path, n);
  copy[n] = 0;
  FileNameFromPath(destination, copy);
}

void MakeNumberedPath(const PathRecord* source, PathRecord* out, uint32_t index, int32_t count,
                      const char* extension, int32_t sanitize, const char* suffix, bool spaced) {
  if (!source) return;
  const char* sep = spaced ? " " : "";
  bool hasExtension = extension && extension[0];
  bool hasSuffix = suffix && suffix[0];
  // With no number, extension or suffix wanted, the record is copied as it is, and sanitize has no
  // effect.
  if (!(count >= 2 || hasExtension) && !hasSuffix) {
    if (out) *out = *source;
    return;
  }
  // Split the source into folder, base name and extension.
  char src[kPathCapacity];
  size_t len = BoundedLength(source->path, kPathCapacity - 1);
  std::memcpy(src, source->path, len);
  src[len] = 0;
  char base[kPathCapacity], ext[kPathCapacity], folder[kPathCapacity];
  FileNameFromPath(base, src);
  GetExtension(ext, base);
  if (hasExtension) std::snprintf(ext, sizeof ext, "%s", extension);
  FolderFromPath(folder, src);
  if (LastSeparator(src) < 0) folder[0] = 0;  // a bare name has no folder part
  StripExtension(base);
  if (sanitize == 1) MakeSafeFileName(base);

  // The number, or the suffix in its place.
  char num[kPathCapacity] = "";
  // A suffix wins over the number. Numbers are padded to three digits but not cut: 3 gives "003",
  // 1234 stays "1234".
  if (hasSuffix) std::snprintf(num, sizeof num, "%s%s", sep, suffix);
  else if (count >= 2) std::snprintf(num, sizeof num, "%s%03lu", sep, (unsigned long)index);

  // Folder + name, or an empty path when it does not fit.
  if (!out) return;
  // Large enough for all three parts at full length, so nothing is truncated before the size check
  // below.
  char name[3 * kPathCapacity];
  std::snprintf(name, sizeof name, "%s%s%s", base, num, ext);
  size_t f = std::strlen(folder), n = std::strlen(name);
  // The 2 reserves a separator and the terminator, even when the folder already ends in a
  // separator.
  if (f + n + 2 > (size_t)kPathCapacity) {
    out->path[0] = 0;
    return;
  }
  MakePathRecord(out, folder, name, kPathCapacity);
}

int16_t ChangeExtension(const PathRecord* source, PathRecord* out, const char* extension, int32_t sanitize) {
  // A count of 0 and no suffix leave only the extension to change. The return value is 0 even when
  // the path did not fit, so callers must look for an empty path.
  MakeNumberedPath(source, out, 0, 0, extension, sanitize, nullptr, true);
  return 0;
}
