#pragma once
// The ProjectionView: everything the per-point mapping needs for one view of
// a render tile job, gathered on the host's thread before the job's worker
// starts, so that workers read settings from the view and never from the
// ParameterRecord. Also the PlaneFrame that fits an output projection's plane
// rectangle into the output page.

#include <cstdint>

#include "projection/sector_layout.h"
#include "projection/sphere/rotation.h"
#include "projection/sphere/sphere_math.h"
#include "render/imaging/sampler_settings.h"

struct BrickModel;
struct CellGrid;
struct FaceLookup;
struct MappedPoint;
struct PolyNet;
struct TiledImage;
struct ViewSettings;

// The output page runs from (pageLeft, pageTop) = (0, 0) to (pageRight,
// pageBottom) = (1, aspect); the plane rectangle [xMin, xMax] x [yMin, yMax]
// is fitted into it, centred, keeping proportions. Plane y grows downward.
struct PlaneFrame {
  double pageLeft, pageRight, pageTop, pageBottom;
  double xMin, xMax, yMin, yMax;
  double centreX, centreY;
  double fit;         // page units per plane unit
  double planeScale;  // 1 / fit
};

// The mirrors output's two tables of random offsets and the spin integer they
// were drawn for.
constexpr int32_t kMirrorOffsetCount = 150;
struct MirrorOffsets {
  double offsets[2][kMirrorOffsetCount][2];
  int32_t key;
};

constexpr int32_t kReferenceDotCapacity = 200;
constexpr int32_t kReferenceDotCount = 128;

// mappingMode
constexpr int32_t kMappingOrdinary = 0;
constexpr int32_t kMappingBrickPreview = 1;  // output 45
constexpr int32_t kMappingNetView = 2;       // output 1045

// hemisphereMode
constexpr int32_t kHemisphereNone = 0;
constexpr int32_t kHemisphereBeforeRotation = 1;
constexpr int32_t kHemisphereAfterRotation = 2;
constexpr int32_t kHemisphereNet = 3;

struct ProjectionView {
  SamplerSettings samplerSettings;
  TiledImage* source;          // engine image 0, the source copy
  MappedPoint* cellRowBuffer;  // the engine's cell row buffer
  CellGrid* cells;             // the view's lattice in its render tile
  int64_t cellsBuffer;  // handle of the cells allocation
  int32_t viewIndex;
  int32_t viewTag;  // viewIndex + 1000
  int32_t zoomDivisor, panX, panY;
  float outWidth, outHeight;  // the output image in pixels
  float outAspect;            // outHeight / outWidth
  float inWidth, inHeight;    // the source image (the host's filter rect)
  float inAspect;             // inHeight / inWidth
  float invOutWidth, invOutHeight, invInWidth, invInHeight;
  float lensScale;      // 2 tan(FOV / 2), FOV / 180 capped at 0.999
  float lensScaleHalf;  // 2 tan(FOV / 4), FOV / 360 capped at 0.999
  int32_t outputId;
  int32_t inputId;
  float goreCount;
  int32_t gridColumns, gridRows;  // multi-view layouts
  float curveParam;               // 2^(FOV / 90 - 1), gore family
  float lensShift;                // output 60: tan of the latitude
  float tabColour[4];
  float holeColour[4];  // always a copy of tabColour
  float backdropColour[4];
  float lineColour[4];
  SectorLayout sector;
  PlaneFrame frame;
  int32_t mappingMode;
  int32_t flip;
  int32_t hemisphereMode;
  uint8_t falseColourFaces;
  float fov, latitude, longitude, spin;  // degrees
  float tabs;
  PolyNet* pageNet;
  PolyNet* inputNet;  // null when no polyhedral input model is built
  BrickModel* brick;
  uint8_t hasNet;
  uint8_t keepTransparency;
  uint8_t transparentGaps;
  uint8_t graticule;
  uint8_t edges;
  uint8_t indicatrix;
  uint8_t netVertices;
  int32_t grid2;  // graticule spacing: 2..7 every 5 .. 45 degrees; 1 none
  ViewRotation rotation;
  float* curveTable;      // the 401-entry lazy table of the Workspace
  float* mollweideTable;  // the 400-entry lazy table of the Workspace
  TiledImage* lut;        // engine image 1, the ProjectionLut
  const MirrorOffsets* mirrors;  // the mirrors output's offsets in the Workspace
  float dots[kReferenceDotCapacity][3];
  int32_t dotCount;
  int32_t altOutputId;  // the projection whose net the net view shows
  UvSineMemo* uvMemo;   // the render tile's, for the handlers' UvToVectorF; may be null
};

// Fills one view from the settings of the render, on the host's thread
// before the job's worker starts. firstTile is set for the first tile of a
// job, which alone builds the shared nets and sets their context pointers.
// jobLookup is the job's output-net face lookup, which receives the view's
// output id, scale and hemisphere mode; null when the caller has none.
void SetupView(const ViewSettings& settings, bool firstTile, ProjectionView* view, FaceLookup* jobLookup = nullptr);
// The fixed view used when the settings' viewDefaults byte is set.
void ViewDefaults(const ViewSettings& settings, bool firstTile, ProjectionView* view);
// Hole colour, sizes and the links to the nets and the brick model.
void LinkViewNets(const ViewSettings& settings, bool firstTile, ProjectionView* view);
// The plane rectangle and layout fields of view->outputId; aspect is the
// output aspect, fov in degrees.
void SetupProjectionFrame(const PolyNet* pageNet, PlaneFrame& frame, float aspect, ProjectionView* view,
                          int32_t anamorphosis, float fov);
void SetPlaneFrame(PlaneFrame& frame, double aspect, double xMin, double yMin, double xMax, double yMax);
// Output point (u to the right, v downward, 0..1) to plane point.
void PlaneFromOutputPoint(float u, float v, double out[2], const PlaneFrame& frame);
// The 128 indicatrix reference directions.
void BuildReferenceDots(ProjectionView* view);
// A job's face-lookup defaults.
void InitLevelRecord(FaceLookup* lookup);
// The multi-view layouts "4 views" .. "72 views".
bool IsViewsLayout(int32_t outputId);
// Whether every point of the view that lies between lattice points showing
// a valid, in-range sample of the default region shows one as well: an
// output whose inside is a box, drawn without a net and without the
// indicatrix, over an input that covers the sphere. A cell whose four
// corners are such points then needs no check of its centre.
bool CentreFollowsValidCorners(const ProjectionView& view);

// The view's copies of the preview zoom and pan and the engine's cell row
// buffer.
void SetViewZoomPan(const ViewSettings& settings, ProjectionView* view);
// The view's output and source sizes, aspects and reciprocals.
void SetViewOutputSize(const ViewSettings& settings, ProjectionView* view);
