#include "export/export_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "nets/face_layout.h"
#include "nets/poly_net.h"
#include "platform/memory.h"
#include "projection/net_catalogue.h"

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
  layout->faceId = -1;
  layout->kind = static_cast<uint32_t>(params->exportKind);
  layout->depthCode = HostDepthCode();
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
  layout->brick = {};
  layout->brick.blockHandle = -1;
  switch (kind) {
    case kExportKindSpherePlan: {
      LayoutSingleImage(engine, params, layout);
      layout->layers = ClampBrickLayers(params->brickLayers);
      const int32_t side = 9 * BrickLayerWidth(layout->layers, params->brickPlates != 0 ? 1 : 0) + 1;
      layout->width = layout->height = side;
      return true;
    }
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
      net->selectedFace = -1;
      EnsureNet(params->output, shape, net, 1.0f, params->tabs * 0.005f, kFitToPage, 0.0f, kNetModeWhole,
                HostBufferProcs(), 1);
      layout->layers = FaceGroupCount(net);
      Workspace* ws = engine->workspace;
      const FaceLayoutBuild build = {GetShapeDescriptor, params->tabs * 0.005f,
                                     static_cast<uint8_t>(params->outputMode != kOutputModePreview ? 1 : 0),
                                     HostBufferProcs()};
      const FaceLayoutTables tables = {ws->faceLayoutCentreX, ws->faceLayoutCentreY, ws->faceLayoutAngle,
                                       &ws->faceLayoutScale};
      float ratio = 0.0f;
      MeasureExportFaceLayout(build, params->output, layout->layers, net, tables, &ratio);
      net->selectedFace = -1;
      // No face with a width: nothing to lay out.
      if (!(ratio > 0.0f)) return false;
      // One side of the face size shortened by the ratio.
      const float size = static_cast<float>(params->faceSize);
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
    default:
      return false;
  }
}

const char* LayerName(int32_t index, const ExportLayout* layout) {
  static char name[32];
  static const char* const kCubeSuffixes[kCubeFaceCount] = {"_d", "_u", "_l", "_b", "_r", "_f"};
  switch (layout->kind) {
    case kExportKindSpherePlan:
      if (index == layout->layers)
        std::snprintf(name, sizeof name, "%01d top", static_cast<int>(index));
      else if (index == 1)
        std::snprintf(name, sizeof name, "%01d bottom", static_cast<int>(index));
      else
        std::snprintf(name, sizeof name, "%d", static_cast<int>(index));
      return name;
    case kExportKindCubeMap:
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
