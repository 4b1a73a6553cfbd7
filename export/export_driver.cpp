/*
 * Carries an export from the request to the published file. RunExportWithProgress puts the target
 * path, job kind and cancel flag into the Workspace, and RunPendingExportJob reads them back to
 * start the layered PSD or the flat JPEG job. A job checks the kind and the source image, sets up
 * the engine with BeginJob, computes the layout, renders into the Workspace's internal image and
 * writes an ExportFile, which is published once complete or discarded after a failure or cancel.
 * Failures leave their text in one shared buffer and travel back as a code.
 */
#include "export/export_driver.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "export/codec/metadata.h"
#include "export/export_file.h"
#include "export/export_layout.h"
#include "export/export_renders.h"
#include "export/psd_writer.h"
#include "export/settings_keywords.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/path_utils.h"
#include "frame/render_driver.h"
#include "frame/settings_thumbnail.h"
#include "projection/net_catalogue.h"
#include "projection/projection_names.h"
#include "render/imaging/hole_fill.h"
#include "render/imaging/tiled_image.h"

namespace {

constexpr int16_t kExportJpegQuality = 80;

// Holds the text of the latest failure; each report overwrites it and the start of an export
// empties it.
char gMessage[640];
// Either callback may be null: without isOpen no export counts as running, and without run the job
// runs directly inside RunExportWithProgress.
ExportProgressWindow gWindow = {};
// Brings the job's code back past the progress window, since nothing is taken from what its run
// callback returns.
int16_t gJobResult = kExportOk;

int16_t CannotWrite(const PathRecord* path) {
  return ReportExportFailure(
      kFileOpenFailed, "cannot write %s: its folder is missing or cannot be written, or the name is not a file's",
      path->path);
}

int16_t WriteFailed(const PathRecord* path) {
  return ReportExportFailure(kFileWriteFailed, "writing %s failed (is the disk full?); nothing was written",
                             path->path);
}

// A null flag means that the caller offers no way to cancel.
bool Cancelled(const uint8_t* cancel) { return cancel != nullptr && *cancel != 0; }

// The faces, the face map and the texture of an output without faces to
// export answer with a refusal.
bool KindAvailable(const ParameterRecord* params) {
  switch (static_cast<uint32_t>(params->exportKind)) {
    case kExportKindPolyhedronTexture:
    case kExportKindPolyhedronFaces:
    case kExportKindFaceMap:
      if (HasExportableNet(params->output)) return true;
      ReportExportFailure(kExportUnavailable, "the output projection \"%s\" has no polyhedron faces to export",
                          OutputProjectionName(params->output));
      return false;
    default:
      return true;
  }
}

// The host image in the source image (the first render of a run imports
// it; an export may come first).
bool SourceReady(EngineState* engine) {
  if (EnsureSourceImage(engine)) return true;
  ReportExportFailure(kExportNoImage, "the image could not be read for the export");
  return false;
}

// A fresh export image starts as transparent black, so no old memory
// reaches a file.
void ZeroImage(TiledImage* image) {
  for (int32_t t = 0; t < image->tileCount; ++t) {
    const ImageTile& tile = image->tiles[t];
    if (tile.pixels == nullptr) continue;
    // Rows are cleared over the full kTileSide pixels, whatever the image's width.
    std::memset(tile.pixels, 0, static_cast<size_t>(tile.rows) * kTileSide * static_cast<size_t>(image->bytesPerPixel));
  }
}

// A failure has already been reported when this answers false, so callers just pass on
// kExportNoImage. Both callers release the image after either answer.
bool CreateExportImage(EngineState* engine, TiledImage* image, int32_t width, int32_t height, int32_t pixelType) {
  ImageInit(image, engine, HostBufferProcs());
  if (!ImageCreateUnpadded(image, width, height, pixelType, kWrapClamp)) {
    ReportExportFailure(kExportNoImage, "not enough memory for an export image of %d x %d pixels",
                        static_cast<int>(width), static_cast<int>(height));
    return false;
  }
  ZeroImage(image);
  return true;
}

// Depth codes other than the 16 and 32 bit ones fall back to 8 bits a channel.
int32_t PixelTypeOfDepth(int32_t depthCode) {
  switch (depthCode) {
    case kDepth16: return kPixelRGBA16;
    case kDepth32: return kPixelRGBAF;
    default: return kPixelRGBA8;
  }
}

// The driver's part around a job: the host state, the export output mode at
// zoom 1 and the internal image as the target, then all of it back.
struct JobFrame {
  HostState state;
  TiledImage* target;
};

// SaveHostState comes first, so that it sees the engine before the job changes anything. EndJob
// has to follow on every path; neither job function returns between the two calls.
void BeginJob(EngineState* engine, ParameterRecord* params, JobFrame* frame) {
  SaveHostState(&frame->state, engine);
  frame->target = engine->workspace->targetImage;
  params->outputMode = kOutputModeExport;
  params->zoomDivisor = 1;
  engine->workspace->targetImage = &engine->workspace->internalImage;
}

void EndJob(EngineState* engine, JobFrame* frame) {
  engine->workspace->targetImage = frame->target;
  RestoreHostState(&frame->state, engine);
}

// What a layer of the document renders with.
struct LayerContext {
  EngineState* engine;
  ParameterRecord* params;
  const ExportLayout* layout;
};

// The context must be the LayerContext that WritePsdFile puts into doc.layers. It lives on that
// function's stack, so this callback may be used only until WritePsd returns.
void RenderLayer(void* context, TiledImage* image, int32_t layerIndex) {
  const LayerContext* c = static_cast<const LayerContext*>(context);
  RenderExportLayer(c->engine, c->params, image, layerIndex, c->layout);
}

// One document into an open file: the keywords and metadata blocks, the
// check that the format holds it, the export image, and the document with
// its layers rendered one by one.
int16_t WritePsdFile(EngineState* engine, ParameterRecord* params, ExportFile* file, const uint8_t* cancel,
                     const ExportLayout* layout) {
  IptcInfo iptc;
  ClearIptcKeywords(&iptc);
  const KeywordLayout keywords = KeywordLayoutOf(layout);
  AddExportKeywords(&iptc, &keywords, static_cast<int32_t>(layout->kind));
  AddSettingsKeywords(&iptc, params);
  MetaBlock exif;
  MetaBlockInit(&exif);
  // Comes after the keywords, because it works on the IptcInfo that holds them.
  BuildPhotoshopResourceBlock(&iptc, false, false);
  BuildExifBlock(&exif, false, false);

  TiledImage* image = &engine->workspace->internalImage;
  LayerContext context = {engine, params, layout};
  PsdDocument doc = {};
  doc.layout = layout;
  doc.image = image;
  // Without a host profile the document keeps the null pointer and zero length it was initialised
  // with.
  if (HostIccProfileData() != nullptr && HostIccProfileSize() > 0) {
    doc.iccData = static_cast<const uint8_t*>(HostIccProfileData());
    doc.iccLength = static_cast<uint32_t>(HostIccProfileSize());
  }
  doc.iptc = &iptc.block;
  doc.exif = &exif;
  doc.layers = {RenderLayer, &context};
  // The writer gets the engine's own counter, so progress can be read while the document is being
  // written.
  doc.layersDone = &engine->exportLayersDone;
  doc.cancel = cancel;

  int16_t result = kExportOk;
  char why[256];
  // Checked before the export image is created, so a document that the format cannot hold costs no
  // pixel memory; the reason in why goes into the message.
  if (!PsdFitsFormat(doc, why, sizeof why)) {
    result = ReportExportFailure(kExportTooLarge, "%s cannot be written: %s", file->target.path, why);
  } else if (!CreateExportImage(engine, image, layout->width, layout->height, PixelTypeOfDepth(layout->depthCode))) {
    result = kExportNoImage;
  } else {
    result = WritePsd(doc, file->file);
    // A failed write gains its message here, and the writer's cancel code becomes the export's
    // own. Other codes pass through unchanged.
    if (result == kFileWriteFailed) WriteFailed(&file->target);
    if (result == kPsdCancelled) result = ReportExportFailure(kExportBusyOrCancelled, "the export was cancelled");
  }
  ImageRelease(image);
  MetaBlockFree(&iptc.block, false);
  MetaBlockFree(&exif, false);
  // Closing can still turn a good result into a write failure. After an earlier failure the file
  // is not closed here but left to the caller's DiscardExportFile.
  if (result == kExportOk && CloseExportFile(file) != kFileOk) result = WriteFailed(&file->target);
  return result;
}

// The six documents of a cube map; all six take their names or none.
int16_t WriteCubeMap(EngineState* engine, ParameterRecord* params, const PathRecord* path, const uint8_t* cancel,
                     ExportLayout* layout) {
  ExportFile files[kCubeFaceCount];
  int32_t opened = 0;
  int16_t result = kExportOk;
  // Each face is a document of its own with a single layer; faceId tells the renderer and the
  // keywords which face it is.
  layout->layers = 1;
  for (int32_t face = 1; face <= kCubeFaceCount && result == kExportOk; ++face) {
    layout->faceId = face;
    PathRecord facePath;
    MakeNumberedPath(path, &facePath, 0, 0, nullptr, 0, LayerName(face, layout), false);
    // An empty path is taken to mean that the name with the face's part added does not fit in
    // kPathCapacity - 1 characters and the terminator.
    if (facePath.path[0] == '\0') {
      result = ReportExportFailure(kFileOpenFailed,
                                   "the name of the cube face of %s would be longer than %d characters", path->path,
                                   static_cast<int>(kPathCapacity - 1));
      break;
    }
    if (OpenExportFile(&facePath, &files[opened]) != kFileOk) {
      result = CannotWrite(&facePath);
      break;
    }
    // The count goes up only after a successful open, so the loop at the end touches no unopened
    // entry. If face 3 fails to open, opened is 2 and files[0] and files[1] are discarded.
    result = WritePsdFile(engine, params, &files[opened++], cancel, layout);
  }
  // The last look at the flag, after all six documents are written and before the first is
  // published.
  if (result == kExportOk && Cancelled(cancel))
    result = ReportExportFailure(kExportBusyOrCancelled, "the export was cancelled");
  // Publishing waits until the six documents are complete, so a failure or cancel before this loop
  // discards every file opened so far.
  for (int32_t i = 0; i < opened; ++i) {
    if (result != kExportOk)
      DiscardExportFile(&files[i]);
    else if (PublishExportFile(&files[i]) != kFileOk)
      result = WriteFailed(&files[i].target);
  }
  return result;
}

int16_t WriteOneDocument(EngineState* engine, ParameterRecord* params, const PathRecord* path, const uint8_t* cancel,
                         const ExportLayout* layout) {
  ExportFile file;
  if (OpenExportFile(path, &file) != kFileOk) return CannotWrite(path);
  int16_t result = WritePsdFile(engine, params, &file, cancel, layout);
  // A cancel that arrives while the last bytes are written is still honoured here, since the file
  // has not been published yet.
  if (result == kExportOk && Cancelled(cancel))
    result = ReportExportFailure(kExportBusyOrCancelled, "the export was cancelled");
  if (result != kExportOk) {
    DiscardExportFile(&file);
    return result;
  }
  return PublishExportFile(&file) == kFileOk ? kExportOk : WriteFailed(path);
}

// The plan's layers are drawn from one model of the current settings,
// counted into the Workspace's colour statistics once the document is
// written.
int16_t WriteSpherePlan(EngineState* engine, ParameterRecord* params, const PathRecord* path, const uint8_t* cancel,
                        ExportLayout* layout) {
  int16_t result = kExportOk;
  if (!BuildBrickModelOfSettings(engine, &layout->brick)) {
    result = ReportExportFailure(kExportNoImage, "the brick sphere of %d layers could not be built (not enough memory)",
                                 static_cast<int>(layout->layers));
  } else {
    // The model must be in the layout by now, because RenderLayer hands this same layout to the
    // renderer for every layer.
    result = WriteOneDocument(engine, params, path, cancel, layout);
    Workspace* ws = engine->workspace;
    if (result == kExportOk) CountBrickColours(&layout->brick, ws->brickColourTotals, ws->brickColourVisible);
  }
  // Reached after a failed build too, so the model is freed on both paths.
  FreeBrickModel(&layout->brick);
  return result;
}

// A JPEG has at most 65,535 pixels a side; the encoder's buffer takes six
// bytes a pixel within 2 GB.
bool JpegHolds(int32_t width, int32_t height) {
  // Sides under 16 count as 16 in the buffer size. The product is formed in 64 bits, since 65535 x
  // 65535 x 6 would overflow an int32_t. At a width of 65535 the greatest height is 5461: 65535 x
  // 5461 x 6 = 2147319810 fits, while one row more gives 2147713020 and does not.
  return width >= 1 && height >= 1 && width <= 65535 && height <= 65535 &&
         static_cast<int64_t>(width < 16 ? 16 : width) * (height < 16 ? 16 : height) * 6 <= INT32_MAX;
}

bool EndsWithNoCase(const char* text, const char* end) {
  const size_t n = std::strlen(text), m = std::strlen(end);
  // The lengths are unsigned, so n - m below would wrap round for a text shorter than the ending.
  // For "MAP.JPG" and ".jpg" the comparison starts at index 7 - 4 = 3.
  if (m > n) return false;
  for (size_t i = 0; i < m; ++i)
    if (AsciiToLower(text[n - m + i]) != AsciiToLower(end[i])) return false;
  return true;
}

}  // namespace

// The pointer leads to the shared buffer, so a caller that wants to keep the text past the next
// export or report must copy it.
const char* ExportMessage() { return gMessage; }

void ClearExportMessage() { gMessage[0] = '\0'; }

// Gives back the code it received, so that a caller can report and return in one statement. Text
// beyond 639 characters is cut and still terminated. The arguments must not point into gMessage,
// because it is written while they are being read.
int16_t ReportExportFailure(int16_t code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(gMessage, sizeof gMessage, format, args);
  va_end(args);
  return code;
}

// The callbacks are copied, so the caller's struct need not outlive the call; null goes back to
// running jobs without a window.
void SetExportProgressWindow(const ExportProgressWindow* window) {
  gWindow = window != nullptr ? *window : ExportProgressWindow{};
}

int16_t RunExportWithProgress(EngineState* engine, ParameterRecord* params, const PathRecord* path,
                              uint8_t* cancelOut, uint32_t jobKind) {
  gMessage[0] = '\0';
  if (cancelOut != nullptr) *cancelOut = 0;
  // Tested before the Workspace is touched, because the path, kind and cancel flag there belong to
  // the export that is still running.
  if (gWindow.isOpen != nullptr && gWindow.isOpen())
    return ReportExportFailure(kExportBusyOrCancelled, "an export is running already");
  if (engine == nullptr || engine->workspace == nullptr || params == nullptr)
    return ReportExportFailure(kExportNoImage, "the filter has no engine to export with");
  Workspace* ws = engine->workspace;
  // Just the pointer is kept, so the PathRecord has to stay alive until the job has ended.
  ws->exportTargetPath = path;
  ws->exportJobKind = static_cast<int32_t>(jobKind);
  ws->exportCancel = 0;
  gJobResult = kExportOk;
  // The callback has to return only after the job is over, since the cancel flag and gJobResult
  // are read straight after it.
  if (gWindow.run != nullptr)
    gWindow.run(engine, params);
  else
    RunPendingExportJob(engine, params);
  if (ws->exportCancel != 0) {
    if (cancelOut != nullptr) *cancelOut = 1;
    return ReportExportFailure(kExportBusyOrCancelled, "the export was cancelled");
  }
  return gJobResult;
}

// Needs the Workspace fields that RunExportWithProgress fills in beforehand. The code is both
// returned and kept in gJobResult, so a window's run callback may ignore the return value. An
// unknown kind is reported and runs nothing.
int16_t RunPendingExportJob(EngineState* engine, ParameterRecord* params) {
  Workspace* ws = engine->workspace;
  switch (static_cast<uint32_t>(ws->exportJobKind)) {
    case kExportJobLayeredPsd:
      gJobResult = ExportLayeredPsd(engine, params, ws->exportTargetPath, &ws->exportCancel);
      break;
    case kExportJobFlatJpeg:
      gJobResult = ExportFlatImageFile(engine, params, ws->exportTargetPath, &ws->exportCancel);
      break;
    default:
      gJobResult =
          ReportExportFailure(kExportUnavailable, "no export job of kind %d", static_cast<int>(ws->exportJobKind));
      break;
  }
  return gJobResult;
}

int16_t ExportLayeredPsd(EngineState* engine, ParameterRecord* params, const PathRecord* path, const uint8_t* cancel) {
  gMessage[0] = '\0';
  if (path == nullptr || path->path[0] == '\0')
    return ReportExportFailure(kFileOpenFailed, "no file was named for the export");
  // Both checks report their own failure and come before BeginJob, so returning here leaves no
  // engine state to put back.
  if (!KindAvailable(params)) return kExportUnavailable;
  if (!SourceReady(engine)) return kExportNoImage;
  JobFrame frame;
  BeginJob(engine, params, &frame);
  ExportLayout layout;
  int16_t result = kExportOk;
  if (!ComputeExportLayout(engine, params, &layout)) {
    if (params->exportKind == kExportKindPolyhedronFaces)
      result = ReportExportFailure(kExportUnavailable, "the output's net has no face to export");
    else
      result = ReportExportFailure(kExportUnavailable, "no layout for exports of kind %d",
                                   static_cast<int>(params->exportKind));
  } else {
    // Taken before WriteCubeMap sets the layout's layers to 1, so the total keeps the count that
    // ComputeExportLayout gave.
    engine->exportLayersTotal = static_cast<uint32_t>(layout.layers);
    engine->exportLayersDone = 0;
    if (layout.kind == kExportKindCubeMap)
      result = WriteCubeMap(engine, params, path, cancel, &layout);
    else if (layout.kind == kExportKindSpherePlan)
      result = WriteSpherePlan(engine, params, path, cancel, &layout);
    else
      result = WriteOneDocument(engine, params, path, cancel, &layout);
  }
  EndJob(engine, &frame);
  return result;
}

int16_t ExportFlatImageFile(EngineState* engine, ParameterRecord* params, const PathRecord* path,
                            const uint8_t* cancel) {
  gMessage[0] = '\0';
  if (path == nullptr || path->path[0] == '\0')
    return ReportExportFailure(kFileOpenFailed, "no file was named for the export");
  if (!KindAvailable(params)) return kExportUnavailable;
  if (!SourceReady(engine)) return kExportNoImage;
  JobFrame frame;
  BeginJob(engine, params, &frame);
  ExportLayout layout;
  int16_t result = kExportOk;
  ExportFile file = {};
  TiledImage* image = &engine->workspace->internalImage;
  // The layout and the JPEG limits are checked before the file is opened, so a refused size leaves
  // nothing on disk to discard.
  if (!ComputeExportLayout(engine, params, &layout)) {
    result = ReportExportFailure(kExportUnavailable, "no layout for exports of kind %d",
                                 static_cast<int>(params->exportKind));
  } else if (!JpegHolds(layout.width, layout.height)) {
    result = ReportExportFailure(kExportTooLarge, "%s cannot be written: a JPEG file of %d x %d pixels is too large",
                                 path->path, static_cast<int>(layout.width), static_cast<int>(layout.height));
  } else if (OpenExportFile(path, &file) != kFileOk) {
    result = CannotWrite(path);
  } else {
    engine->exportLayersTotal = static_cast<uint32_t>(layout.layers);
    engine->exportLayersDone = 0;
    // Baseline JPEG has 8 bits a channel, so the layout's depth code is not used here, unlike in
    // WritePsdFile.
    if (!CreateExportImage(engine, image, layout.width, layout.height, kPixelRGBA8)) {
      result = kExportNoImage;
    } else {
      if (layout.kind == kExportKindPolyhedronTexture) {
        // The net page with its gaps transparent, then filled from the
        // faces around them, so no seam of the solid shows the backdrop.
        const int32_t gaps = params->transparentGaps;
        // The setting belongs to the caller's record, so it is changed for this one render and put
        // back straight after.
        params->transparentGaps = 1;
        RenderExportImage(engine, params, image);
        params->transparentGaps = gaps;
        FillHoles(image);
      } else {
        RenderExportImage(engine, params, image);
      }
      const int16_t written = WriteExportJpeg(image, file.file, static_cast<int32_t>(layout.kind));
      // The writer answers with a file code, which is turned into an export code and message here.
      if (written != kFileOk) result = WriteFailed(path);
      engine->exportLayersDone = 1;
    }
    ImageRelease(image);
    // The flag is not handed to the render or the JPEG writer; this function looks at it once,
    // between writing and publishing.
    if (result == kExportOk && Cancelled(cancel))
      result = ReportExportFailure(kExportBusyOrCancelled, "the export was cancelled");
    // Publishing and discarding stay inside the branch that opened the file, so the refusals above
    // never reach them with an unopened one.
    if (result == kExportOk)
      result = PublishExportFile(&file) == kFileOk ? kExportOk : WriteFailed(path);
    else
      DiscardExportFile(&file);
  }
  EndJob(engine, &frame);
  return result;
}

int16_t WriteExportJpeg(const TiledImage* image, FileHandle file, int32_t keywordKind) {
  IptcInfo iptc;
  ClearIptcKeywords(&iptc);
  // This function receives the kind but no layout, so the keywords are added with a null
  // KeywordLayout.
  AddExportKeywords(&iptc, nullptr, keywordKind);
  MetaBlock exif;
  MetaBlockInit(&exif);
  const int16_t result = WriteJpegImage(image, file, false, kExportJpegQuality, 0, nullptr, &iptc, &exif);
  // The writer was given pointers to both blocks, so they are freed only after it has returned.
  MetaBlockFree(&iptc.block, false);
  MetaBlockFree(&exif, false);
  return result;
}

// Both params and path are read here, ahead of the checks in RunExportWithProgress and the jobs,
// so neither may be null.
int16_t ExportKindToFile(EngineState* engine, ParameterRecord* params, uint32_t kind, const PathRecord* path,
                         uint8_t* cancelOut) {
  params->exportKind = static_cast<int32_t>(kind);
  // The name's ending picks the format for these two kinds: a whole image saved as map.JPG runs
  // the flat job, as map.psd the layered one. Any other kind goes to the layered job, even under a
  // name ending in .jpg.
  const bool jpeg = (kind == kExportKindWholeImage || kind == kExportKindResult) &&
                    (EndsWithNoCase(path->path, ".jpg") || EndsWithNoCase(path->path, ".jpeg"));
  if (jpeg) return RunExportWithProgress(engine, params, path, cancelOut, kExportJobFlatJpeg);
  // The record is copied before the export runs, so the path is remembered even if the export then
  // fails; a JPEG export leaves the earlier one in place.
  params->lastPsdPath = *path;
  return RunExportWithProgress(engine, params, path, cancelOut, kExportJobLayeredPsd);
}
