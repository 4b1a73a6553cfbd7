/*
 * Exports a brick sphere as a plan image, an HTML page of colour counts and an LDraw model. The
 * plan goes through the general export driver, while the page and the model are written from one
 * BrickModel, built once and freed at the end. Both text files share a single path that opens,
 * writes, flushes and then publishes the file. The LDraw writers pass the current layer and the
 * origin to each other in the model itself, so the model must be writable there.
 */
#include "export/brick_files.h"

#include <bit>
#include <cstdio>
#include <new>

#include "export/export_driver.h"
#include "export/export_file.h"
#include "export/export_layout.h"
#include "export/text_out.h"
#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/render_driver.h"
#include "platform/cursors.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

constexpr int32_t kPlanCellPixels = 10;
constexpr uint8_t kPlanEmptyLine = 230;
constexpr int32_t kStudPitch = 20;  // LDraw units between two studs

// One plan value v (0..255) with an opaque alpha, by the image's depth.
void PutPlanPixel(TiledImage* image, int32_t x, int32_t y, const uint8_t rgb[3]) {
  switch (image->pixelType) {
    case kPixelRGBA16: {
      uint32_t c[3];
      // Widens 0..255 to 0..32768, where 32768 is full intensity. 128 gives 16384 + 64 = 16448;
      // 255 would give only 32767, hence its own case.
      for (int32_t k = 0; k < 3; ++k) c[k] = rgb[k] == 255 ? 32768u : (uint32_t{rgb[k]} << 7) | (rgb[k] >> 1);
      ImageSetRGBA16(x, y, image, 0, c[0], c[1], c[2], 32768);
      break;
    }
    case kPixelRGBAF: {
      uint32_t c[3];
      // ImageSetRGBAF takes the channels as the bit patterns of floats, so the value is scaled to
      // 0..1 and then reinterpreted, not converted to an integer.
      for (int32_t k = 0; k < 3; ++k) c[k] = std::bit_cast<uint32_t>(static_cast<float>(rgb[k] * (1.0 / 255.0)));
      ImageSetRGBAF(x, y, image, 0, c[0], c[1], c[2], std::bit_cast<uint32_t>(1.0f));
      break;
    }
    default:
      ImageSetRGBA8(x, y, image, 0, rgb[0], rgb[1], rgb[2], 255);
      break;
  }
}

// Cell (x, y) of layer z: pass 0 draws it empty, pass 1 draws a filled cell.
void DrawPlanCell(const BrickModel* model, TiledImage* image, int32_t x, int32_t y, int32_t z, int32_t pass) {
  const int32_t colour = pass == 0 ? 0 : GetBrickCellColour(model, x, y, z);
  // Pass 1 leaves empty cells as pass 0 drew them. In pass 0 the colour is 0 for each cell, so the
  // fill is palette entry 0 and the border is the light line.
  if (pass == 1 && colour == 0) return;
  const bool hidden = colour != 0 && (GetBrickCellFlags(model, x, y, z) & kBrickVisible) == 0;
  const uint8_t* display = BrickPaletteColour(colour).display;
  const uint8_t black[3] = {0, 0, 0};
  const uint8_t line[3] = {kPlanEmptyLine, kPlanEmptyLine, kPlanEmptyLine};
  for (int32_t j = 0; j < kPlanCellPixels; ++j)
    for (int32_t i = 0; i < kPlanCellPixels; ++i) {
      const bool border = i == 0 || j == 0 || i == kPlanCellPixels - 1 || j == kPlanCellPixels - 1;
      // A filled cell without the visible flag gets a black dot of 2 x 2 pixels, at 4 and 5 in
      // both directions, the middle of its 10 pixels.
      const bool dot = hidden && i >= 4 && i <= 5 && j >= 4 && j <= 5;
      const uint8_t* rgb = display;
      if (border) rgb = colour != 0 ? black : line;
      if (dot) rgb = black;
      // Cells are 10 pixels wide but 9 apart, so neighbours share a border line: cell 0 covers 0
      // to 9 and cell 1 covers 9 to 18. A row of w cells needs 9 * w + 1 pixels.
      PutPlanPixel(image, 9 * x + i, 9 * y + j, rgb);
    }
}

void WriteLDrawCell(BrickModel* model, TextOut* out, int32_t x, int32_t y, int32_t z) {
  const int32_t colour = GetBrickCellColour(model, x, y, z);
  if (colour == 0) return;
  // An LDraw part line: colour, position, the identity matrix and the part file. The LDraw y axis
  // points down, so a higher layer gets a smaller y. The origins must already be set by
  // WriteLDrawLayer.
  TextOutPrintf(out, "1 %d %d %d %d 1 0 0 0 1 0 0 0 1 %s\r\n", static_cast<int>(BrickLDrawColour(colour)),
                static_cast<int>(model->originX + kStudPitch * x),
                static_cast<int>(model->originY - model->layerHeight * z),
                static_cast<int>(model->originZ - kStudPitch * y), model->plates != 0 ? "3024.DAT" : "3005.DAT");
}

void WriteLDrawLayer(BrickModel* model, TextOut* out) {
  const int32_t w = BrickLayerWidth(model->layerCount, model->plates);
  // The origin puts the middle cell at 0: for w = 9, half is 4, originX is -80 and cell 4 lands on
  // -80 + 20 * 4 = 0. Likewise, of 10 layers the one with index 5 lands on height 0.
  const int32_t half = w / 2;
  model->originX = -kStudPitch * half;
  model->originZ = kStudPitch * half;
  model->originY = model->layerCount / 2 * model->layerHeight;
  const int32_t k = model->currentLayer;
  // The step line separates layers, so the first layer has none before it.
  if (k != 1) TextOutPut(out, "0 STEP\r\n");
  TextOutPrintf(out, "0 Layer %d of %d\r\n", static_cast<int>(k), static_cast<int>(model->layerCount));
  for (int32_t y = 0; y < w; ++y)
    for (int32_t x = 0; x < w; ++x) WriteLDrawCell(model, out, x, y, k - 1);
}

// One text file beside the chosen one, under a name of its own until it is
// complete: 0, or the failure with its message.
template <typename Writer>
int16_t WriteTextFile(const PathRecord* path, Writer write) {
  // An empty path stands for a companion name that did not fit, so it is reported as such before
  // anything is opened.
  if (path->path[0] == '\0')
    return ReportExportFailure(kFileOpenFailed, "the name of a brick sphere file would be longer than %d characters",
                               static_cast<int>(kPathCapacity - 1));
  ExportFile file;
  if (OpenExportFile(path, &file) != kFileOk)
    return ReportExportFailure(kFileOpenFailed, "cannot write %s: its folder is missing or cannot be written",
                               path->path);
  TextOut* out = new (std::nothrow) TextOut;
  if (out == nullptr) {
    // The file is already open here, so it has to be discarded before returning.
    DiscardExportFile(&file);
    return ReportExportFailure(kExportNoImage, "not enough memory to write %s", path->path);
  }
  TextOutInit(out, file.file);
  write(out);
  const bool written = TextOutFlush(out);
  delete out;
  // The buffered text must be flushed before the file is published. If the flush fails, publishing
  // is not tried; either failure discards the file.
  if (!written || PublishExportFile(&file) != kFileOk) {
    DiscardExportFile(&file);
    return ReportExportFailure(kFileWriteFailed, "writing %s failed (is the disk full?)", path->path);
  }
  return kExportOk;
}

}  // namespace

void DrawBrickPlanLayer(const BrickModel* model, TiledImage* image, int32_t layer) {
  if (model == nullptr || model->cells == nullptr || image == nullptr || !ImageHasTiles(image)) return;
  const int32_t w = BrickLayerWidth(model->layerCount, model->plates);
  const int32_t z = layer - 1;
  // The empty grid is finished before any filled cell is drawn. In a single pass, the light border
  // of an empty neighbour drawn later would overwrite the shared black edge of a filled cell.
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t y = 0; y < w; ++y)
      for (int32_t x = 0; x < w; ++x) DrawPlanCell(model, image, x, y, z, pass);
}

void WriteSphereStatistics(TextOut* out, int32_t layers, const uint32_t totals[kBrickPaletteSize],
                           const uint32_t visible[kBrickPaletteSize]) {
  static const char kBreak[] = "<br>\r";
  TextOutPut(out, "<html><head><title>Sphere statistics</title></head><body><pre>");
  TextOutPrintf(out, "Cell count for %d-layer sphere:%s", static_cast<int>(layers), kBreak);
  TextOutPrintf(out, "(A 2x4 brick counts as 8 cells)%s%s%s", kBreak, kBreak, kBreak);
  TextOutPrintf(out, "color      total   visible%s%s", kBreak, kBreak);
  // Colour 0 marks an empty cell, so the rows start at 1.
  for (int32_t c = 1; c < kBrickPaletteSize; ++c) {
    // The name padded to the column of the totals.
    TextOutPrintf(out, "%-11s%5u     %5u%s", BrickPaletteColour(c).name, static_cast<unsigned>(totals[c]),
                  static_cast<unsigned>(visible[c]), kBreak);
  }
  TextOutPrintf(out, "</pre></body></html>%s", kBreak);
}

void WriteLDraw(BrickModel* model, TextOut* out) {
  char date[64];
  FormatExportDate(date, sizeof date);
  TextOutPrintf(out, "0 Lego sphere generated by Orbimap 2 %s\r\n", date);
  for (int32_t k = 1; k <= model->layerCount; ++k) {
    // WriteLDrawLayer reads the layer from the model; it counts from 1 here and becomes the cell
    // index k - 1 there.
    model->currentLayer = k;
    WriteLDrawLayer(model, out);
  }
  TextOutPut(out, "0\r\n");
}

int16_t ExportBrickSphereFiles(EngineState* engine, ParameterRecord* params, const PathRecord* path,
                               uint8_t* cancelOut) {
  ClearExportMessage();
  // Cleared before the checks, so an early return reports no cancellation.
  if (cancelOut != nullptr) *cancelOut = 0;
  if (engine == nullptr || engine->workspace == nullptr || params == nullptr)
    return ReportExportFailure(kExportNoImage, "the filter has no engine to export with");
  if (path == nullptr || path->path[0] == '\0')
    return ReportExportFailure(kFileOpenFailed, "no file was named for the brick sphere");
  const bool plan = params->spherePlan != 0;
  int16_t result = kExportOk;
  if (plan) result = ExportKindToFile(engine, params, kExportKindSpherePlan, path, cancelOut);
  // The statistics page depends on the plan having succeeded, if one was asked for; the LDraw file
  // is written even after the plan failed.
  const bool statistics = params->sphereStats != 0 && result == kExportOk;
  const bool ldraw = params->LDraw != 0;
  if (!statistics && !ldraw) return result;

  BrickModel model = {};
  model.blockHandle = -1;
  // Building and sampling a large sphere takes a moment.
  SetWaitCursor();
  const bool built = BuildBrickModelOfSettings(engine, &model);
  // The arrow comes back before the result is checked, so a failed build does not leave the wait
  // cursor on.
  SetArrowCursor();
  if (!built) {
    FreeBrickModel(&model);
    const int16_t failure =
        ReportExportFailure(kExportNoImage, "the brick sphere of %d layers could not be built (no image, or not "
                                            "enough memory); no statistics page or LDraw file was written",
                            static_cast<int>(ClampBrickLayers(params->brickLayers)));
    return result != kExportOk ? result : failure;
  }
  Workspace* ws = engine->workspace;
  // The counts go into arrays of the workspace, which outlive the model; they are refreshed even
  // when only the LDraw file is wanted.
  CountBrickColours(&model, ws->brickColourTotals, ws->brickColourVisible);
  if (statistics) {
    PathRecord page;
    CompanionPath(path, ".html", false, &page, nullptr);
    const int16_t written = WriteTextFile(&page, [&](TextOut* out) {
      WriteSphereStatistics(out, model.layerCount, ws->brickColourTotals, ws->brickColourVisible);
    });
    if (result == kExportOk) result = written;
  }
  if (ldraw) {
    PathRecord ldr;
    CompanionPath(path, ".ldr", false, &ldr, nullptr);
    // A failure before keeps its message.
    char kept[640];
    // Copied because WriteTextFile can replace the message with its own. When an earlier step
    // failed, its code and this text are reported again after the LDraw attempt, whatever that
    // gave.
    std::snprintf(kept, sizeof kept, "%s", ExportMessage());
    const int16_t written = WriteTextFile(&ldr, [&](TextOut* out) { WriteLDraw(&model, out); });
    if (result == kExportOk)
      result = written;
    else
      ReportExportFailure(result, "%s", kept);
  }
  FreeBrickModel(&model);
  return result;
}
