#include "export/export_layout.h"

#include <cstdio>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "nets/poly_net.h"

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
  switch (kind) {
    case kExportKindCubeMap:
      LayoutSingleImage(engine, params, layout);
      layout->layers = kCubeFaceCount;
      layout->width = layout->height = params->cubeSide;
      return true;
    case kExportKindPolyhedronFaces: {
      LayoutSingleImage(engine, params, layout);
      layout->layers = FaceGroupCount(&engine->workspace->outputNet);
      // The nets do not measure their faces' layout for the export yet, so
      // every face takes the square layer of a failed measurement.
      layout->width = layout->height = params->faceSize;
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
