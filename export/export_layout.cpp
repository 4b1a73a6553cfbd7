/*
 * Works out the size, layer count, depth and layer names of an export from the settings.
 * LayoutSingleImage fills the defaults and ComputeExportLayout overrides them by kind. Polyhedron
 * faces take the long way: the whole output net gives the layer count, then each face is built
 * alone at several turns to find its narrowest box. Those turns, centres and the common scale are
 * left in the Workspace, so a layout has to be computed before its one-face renders. LayerName and
 * KeywordLayoutOf only read a finished layout.
 */
#include "export/export_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "nets/poly_net.h"
#include "platform/memory.h"
#include "projection/net_catalogue.h"

namespace {

// The entries of a face whose layout is not measured.
constexpr float kUnmeasured = -999.999f;

// One build of the page net for the measurement: face `face` alone at the
// turn, unfitted.
void BuildOneFace(int32_t projection, PolyNet* net, int32_t face, float angle, const ParameterRecord* params) {
  ShapeDescriptor shape;
  GetShapeDescriptor(projection, &shape);
  // selectedFace stays on this face after the call; ComputeExportLayout sets it back to -1 once
  // all faces are measured.
  net->selectedFace = face;
  const uint8_t fineDetail = params->outputMode != kOutputModePreview ? 1 : 0;
  EnsureNet(projection, shape, net, 1.0f, params->tabs * 0.005f, kFitNone, angle, kNetModeOneFace, HostBufferProcs(),
            fineDetail);
}

// For each face the turn that makes it narrowest, and the centre of its box
// at that turn, into the Workspace for the one-face renders; the common
// scale; and the height-to-width ratio of the widest face (0 when no face
// has a width). Faces without corners keep their unmeasured entries.
float MeasureFaceLayout(Workspace* ws, const ParameterRecord* params, int32_t projection, int32_t faceCount,
                        PolyNet* net) {
  // Keeps the index inside the Workspace's fixed faceLayout arrays; a negative count measures
  // nothing.
  faceCount = std::clamp(faceCount, 0, kNetMaxFaces);
  // Every entry is marked first, so a face skipped below cannot keep the turn and centre of an
  // earlier layout.
  for (int32_t i = 0; i < faceCount; ++i)
    ws->faceLayoutCentreX[i] = ws->faceLayoutCentreY[i] = ws->faceLayoutAngle[i] = kUnmeasured;
  // The two maxima are kept apart and may come from different faces, so one layer size holds each
  // measured face. Boxes of 2.0 by 1.5 and 1.0 by 2.0 give widest 2.0 and tallest 2.0, hence a
  // scale of 0.5 and a ratio of 1.0.
  float widest = 0.0f, tallest = 0.0f;
  for (int32_t i = 0; i < faceCount; ++i) {
    // The build at turn 0 supplies the corner count and the edge headings that the candidate turns
    // come from.
    BuildOneFace(projection, net, i, 0.0f, params);
    // The candidates: each edge's heading, and its opposite.
    const int32_t corners = std::clamp(net->faces[i].cornerCount2D, 0, kNetMaxCorners);
    // A copy, because each build in the loop below lays the same net out again and may change the
    // headings stored in it.
    float headings[kNetMaxCorners];
    for (int32_t j = 0; j < corners; ++j) headings[j] = net->faces[i].edgeHeadings2D[j];
    bool measured = false;
    float bestWidth = 0.0f, bestHeight = 0.0f;
    for (int32_t j = 0; j < 2 * corners; ++j) {
      // Even j takes an edge's heading and odd j its negative: j = 2 tries headings[1], j = 3
      // tries -headings[1].
      const float angle = j % 2 == 0 ? headings[j / 2] : -headings[j / 2];
      BuildOneFace(projection, net, i, angle, params);
      float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
      FaceGroupExtents(net, minX, maxX, minY, maxY, i, 0);
      const float width = std::fabs(maxX - minX), height = std::fabs(maxY - minY);
      // Only a strictly smaller width replaces the best, so of equal widths the first turn tried
      // stays: widths 2.0, 1.5, 1.5 keep the second.
      if (measured && !(width < bestWidth)) continue;
      measured = true;
      bestWidth = width;
      bestHeight = height;
      ws->faceLayoutCentreX[i] = (minX + maxX) / 2.0f;
      ws->faceLayoutCentreY[i] = (minY + maxY) / 2.0f;
      ws->faceLayoutAngle[i] = angle;
    }
    // A face without corners had no candidate turn and must not count towards the common size.
    if (!measured) continue;
    if (bestWidth > widest) widest = bestWidth;
    if (bestHeight > tallest) tallest = bestHeight;
  }
  // The guard avoids a division by zero when no face has a width.
  ws->faceLayoutScale = widest > 0.0f ? 1.0f / widest : 0.0f;
  return widest > 0.0f ? tallest / widest : 0.0f;
}

// The layout is measured on the companion projection's net where the net
// names one, in a net of its own (a square layout when there is no memory
// for it).
float MeasureExportFaceLayout(Workspace* ws, const ParameterRecord* params, int32_t projection, int32_t faceCount,
                              PolyNet* net) {
  // -1 means that the net names no companion. The measurement then runs in the net passed in,
  // which ends up holding a single face.
  const int32_t companion = net->anchors[0];
  if (companion == -1) return MeasureFaceLayout(ws, params, projection, faceCount, net);
  int64_t handle = -1;
  PolyNet* own = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &handle, HostBufferProcs()));
  if (own == nullptr) return 1.0f;
  // The block comes without a usable net in it, so InitNet has to run before the first build.
  InitNet(own);
  const float ratio = MeasureFaceLayout(ws, params, companion, faceCount, own);
  // The arrays hang on the net, so they are released before the block that holds their pointers.
  FreeNetArrays(own, HostBufferProcs());
  FreeBlock(&own, &handle, HostBufferProcs());
  return ratio;
}

}  // namespace

int32_t HostDepthCode() {
  if (Is8BitImage()) return kDepth8;
  if (Is16BitImage()) return kDepth16;
  if (Is32BitImage()) return kDepth32;
  return kDepth8;
}

void LayoutSingleImage(const EngineState* engine, const ParameterRecord* params, ExportLayout* layout) {
  layout->channels = 4;
  layout->layers = 1;
  layout->firstLayer = 1;
  // No cube face is chosen here. For a cube map the caller sets 1 to 6 for each file before the
  // layer is rendered or named.
  layout->faceId = -1;
  layout->kind = static_cast<uint32_t>(params->exportKind);
  layout->depthCode = HostDepthCode();
  // The image rectangle is the default size; the cases below replace it for kinds with a size of
  // their own.
  const VRect& image = engine->imageRect;
  layout->width = image.right - image.left;
  layout->height = image.bottom - image.top;
  switch (layout->kind) {
    case kExportKindResult:
      layout->width = params->psdWidth;
      layout->height = params->psdHeight;
      break;
    case kExportKindPolyhedronTexture:
      layout->width = layout->height = params->faceSize;
      break;
    case kExportKindFaceMap:
      layout->width = 2 * params->faceSize;
      layout->height = params->faceSize;
      break;
    default:
      break;
  }
}

bool ComputeExportLayout(EngineState* engine, const ParameterRecord* params, ExportLayout* layout) {
  const uint32_t kind = static_cast<uint32_t>(params->exportKind);
  switch (kind) {
    case kExportKindCubeMap:
      LayoutSingleImage(engine, params, layout);
      layout->layers = kCubeFaceCount;
      layout->width = layout->height = params->cubeSide;
      return true;
    case kExportKindPolyhedronFaces: {
      LayoutSingleImage(engine, params, layout);
      // The whole net of the output, for its faces.
      PolyNet* net = &engine->workspace->outputNet;
      ShapeDescriptor shape;
      GetShapeDescriptor(params->output, &shape);
      // -1 selects the whole net, undoing what a one-face build or render may have left.
      net->selectedFace = -1;
      EnsureNet(params->output, shape, net, 1.0f, params->tabs * 0.005f, kFitToPage, 0.0f, kNetModeWhole,
                HostBufferProcs(), 1);
      // Counted before the measurement, which may rebuild this net with one face at a time.
      layout->layers = FaceGroupCount(net);
      const float ratio = MeasureExportFaceLayout(engine->workspace, params, params->output, layout->layers, net);
      net->selectedFace = -1;
      // One side of the face size shortened by the ratio.
      const float size = static_cast<float>(params->faceSize);
      // The longer side keeps the face size and the other is cut to whole pixels. With a face size
      // of 1000, a ratio of 1.25 gives 800 by 1000 and a ratio of 0.5 gives 1000 by 500.
      layout->width = ratio > 1.0f ? static_cast<int32_t>(size / ratio) : params->faceSize;
      layout->height = ratio > 1.0f ? params->faceSize : static_cast<int32_t>(size * ratio);
      return true;
    }
    case kExportKindWholeImage:
    case kExportKindPolyhedronTexture:
    case kExportKindResult:
    case kExportKindFaceMap:
      LayoutSingleImage(engine, params, layout);
      return true;
    // The layout is left unwritten here, so a caller must not read it after false.
    default:
      return false;
  }
}

const char* LayerName(int32_t index, const ExportLayout* layout) {
  static char name[32];
  static const char* const kCubeSuffixes[kCubeFaceCount] = {"_d", "_u", "_l", "_b", "_r", "_f"};
  switch (layout->kind) {
    case kExportKindSpherePlan:
      // The top is tested before the bottom, so a plan with a single layer is named "1 top". Three
      // layers give "1 bottom", "2" and "3 top".
      if (index == layout->layers)
        std::snprintf(name, sizeof name, "%01d top", static_cast<int>(index));
      else if (index == 1)
        std::snprintf(name, sizeof name, "%01d bottom", static_cast<int>(index));
      else
        std::snprintf(name, sizeof name, "%d", static_cast<int>(index));
      return name;
    case kExportKindCubeMap:
      // A faceId outside 1 to 6, such as the -1 of a fresh layout, falls through to the general
      // name instead of indexing the table.
      if (layout->faceId >= 1 && layout->faceId <= kCubeFaceCount) return kCubeSuffixes[layout->faceId - 1];
      return "Layer 1";
    case kExportKindPolyhedronFaces:
    case kExportKindPolyhedronTexture:
      std::snprintf(name, sizeof name, "face %01d", static_cast<int>(index));
      return name;
    default:
      return "Layer 1";
  }
}

KeywordLayout KeywordLayoutOf(const ExportLayout* layout) {
  KeywordLayout keywords;
  keywords.depthCode = layout->depthCode;
  keywords.exportKind = layout->kind;
  keywords.faceId = layout->faceId;
  return keywords;
}
