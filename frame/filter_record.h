// Host access: every read and write of the host's FilterRecord, the 32-bit
// rectangles of big documents, the host callbacks, the set-up of pixel
// requests, the RenderArea with the pass counters, the HostState that a
// temporary render puts back, and the rectangle helpers. Host thread only;
// none of the accessors checks the record.
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

struct EngineState;
struct JobSpec;
struct ReadDescriptorProcs;
struct WriteDescriptorProcs;

// Big-document rectangles: the 32-bit rects while the host's flag for 32-bit
// coordinates is set, else the 16-bit ones (sign-extended when read,
// narrowed when written).
VRect GetFilterRect();
VRect GetInRect();
VRect GetOutRect();
VRect GetMaskRect();
VPoint GetFloatCoord();
void SetInRect(VRect r);
void SetOutRect(VRect r);
void SetMaskRect(VRect r);

// FilterRecord accessors.
int16_t HostPlanes();
int16_t HostInLayerPlanes();
int16_t HostInLoPlane();
int16_t HostInHiPlane();
void* HostInData();
void* HostOutData();
void* HostMaskData();
int32_t HostInRowBytes();
int32_t HostOutRowBytes();
int32_t HostMaskRowBytes();
bool HostHaveMask();
int16_t HostFilterCase();
bool HasEditableTransparency();
bool HasAdvanceState();
bool CanAdvanceState();
DisplayPixelsProc HostDisplayPixels();
uint8_t HostSamplingSupport();
int32_t HostSignature();
void* HostPlatformData();
// The parent window that the host names for the plug-in's windows in the
// current call (the filter's or the about box's), or null.
void* HostParentWindow();
BufferProcs* HostBufferProcs();
// The host's basic suite of the current call (through which the host offers
// suites of its own), or null.
SPBasicSuite* HostBasicSuite();
HandleProcs* HostHandleProcs();
ColorServicesProc HostColorServices();
DescriptorParameters* HostDescriptorParams();
// The descriptor procs; null when the host offers no descriptor parameters.
ReadDescriptorProcs* HostReadDescriptorProcs();
WriteDescriptorProcs* HostWriteDescriptorProcs();
void* HostIccProfileData();
int32_t HostIccProfileSize();
bool HostCanUseIccProfiles();
void SetHostBufferSpace(int32_t value);
bool IsGrayImage();
bool Is8BitImage();
bool Is16BitImage();
bool Is32BitImage();
bool OutputIsFloat();
int16_t BaseImageMode(int16_t mode);
// The host image's mode (kImageMode*).
int16_t HostImageMode();

// Paint Shop Pro 8 ("PSP8"), which the scripting code treats apart.
constexpr int32_t kHostSigPSP8 = MakeFourCharCode('P', 'S', 'P', '8');

// Host calls.
void AdvanceHostState();  // the host's answer becomes the host result
bool HostAbortRequested();
void ReportProgress(int32_t done, int32_t total);
void ResetProgressIfFinal();

// Request set-up.
void SetHostRects(VRect rect);
void SetHostPlanesAndRate(int32_t zoom, int16_t padding);
void ClearHostRects();
void RequestMinimalOutRect();
void RequestMinimalMaskRect();
void RequestHostRects(EngineState* engine, int32_t zoom);
void RequestFullArea(EngineState* engine);

// The RenderArea (the image area being rendered) and the passes.
void StoreRenderArea(VRect r);
VRect GetRenderArea();
void SwapRenderArea(VRect* saved, VRect newArea);
void RestoreRenderArea(VRect r);
// The area a job covers: its JobSpec's rect for the mip jobs, else the
// RenderArea.
void RenderAreaForJob(VRect* out, int32_t kind, const JobSpec* spec);
void SetRenderArea(EngineState* engine, VRect rect, int32_t zoom);
void ResetRenderArea(EngineState* engine);
void SetPassCount(int32_t n);
void SetCurrentPass(int32_t n);
void ClearCurrentPass();
int32_t PassCount();
int32_t CurrentPass();

// The host request and output state around a temporary render.
struct HostState {
  VRect inRect;
  VRect outRect;
  VRect maskRect;
  int32_t zoomDivisor;
  int32_t importRow;
  int32_t panX;
  int32_t panY;
  int32_t outputMode;
};

void SaveHostState(HostState* state, EngineState* engine);
void RestoreHostState(HostState* state, EngineState* engine);

// Rectangle helpers. Right and bottom are exclusive; integer arithmetic
// divides toward zero.
bool VRectIsEmpty(VRect r);
bool VRectEqual(VRect a, VRect b);
void Rect16ToVRect(VRect* out, Rect16 r16);
Rect16 VRectToRect16(VRect r);
VRect* MakeVRect(VRect* out, int32_t left, int32_t top, int32_t right, int32_t bottom);
void SetVRect(VRect* r, int32_t left, int32_t top, int32_t right, int32_t bottom);
void SetRect16(Rect16* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void IntersectVRect(VRect* out, VRect* a, VRect b);
void ScaleVRect(VRect* r, int32_t mul, int32_t div);
void InsetVRect(VRect* r, int32_t dx, int32_t dy);
void OffsetVRect(VRect* out, VRect in, int32_t dx, int32_t dy);
void ClampVRectSize(VRect* out, VRect limit, VRect* r);
void VRectToOrigin(VRect* out, VRect in);
void CentreVRect(VRect* out, VRect* r, VRect within);
