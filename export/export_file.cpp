#include "export/export_file.h"

#include <cstring>

#include "platform/files.h"

int16_t OpenExportFile(const PathRecord* target, ExportFile* out) {
  out->file = kNoFile;
  out->fresh.path[0] = '\0';
  if (target == nullptr || !std::memchr(target->path, 0, sizeof target->path) || target->path[0] == '\0')
    return kFileOpenFailed;
  out->target = *target;
  // What has the name already must be a file that can be replaced, not a
  // folder: the export then fails before anything is written.
  FileHandle existing = kNoFile;
  if (PlatformPathExists(target->path)) {
    if (OpenPathRecord(target, &existing, kOpenForReading) != kFileOk) return kFileOpenFailed;
    PlatformCloseFile(existing);
  }
  // A fresh exclusive name beside the target: a link planted there is never
  // written through.
  FileHandle file = kNoFile;
  if (!PlatformCreateFileBeside(target->path, out->fresh.path, sizeof out->fresh.path, &file)) {
    out->fresh.path[0] = '\0';
    return kFileOpenFailed;
  }
  out->file = file;
  return kFileOk;
}

int16_t CloseExportFile(ExportFile* file) {
  if (file->file == kNoFile) return kFileOk;
  const int16_t status = TruncateFile(file->file);
  PlatformCloseFile(file->file);
  file->file = kNoFile;
  return status;
}

int16_t PublishExportFile(ExportFile* file) {
  if (CloseExportFile(file) != kFileOk || !PlatformReplaceFile(file->fresh.path, file->target.path)) {
    DiscardExportFile(file);
    return kFileWriteFailed;
  }
  file->fresh.path[0] = '\0';
  return kFileOk;
}

void DiscardExportFile(ExportFile* file) {
  CloseExportFile(file);
  if (file->fresh.path[0] != '\0') PlatformRemoveFile(file->fresh.path);
  file->fresh.path[0] = '\0';
}
