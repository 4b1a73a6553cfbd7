// The host interface of a filter plug-in: the records and callbacks that a
// host hands to PluginMain, declared by this project for its own plug-in and
// its own host. Both sides include this one header, so their layouts agree.
//
// Conventions: results are signed 16-bit (0 success); rectangles are
// top, left, bottom, right with right and bottom exclusive; rates are 16.16
// fixed point; booleans are one byte. Callbacks use the platform's default
// calling convention (Windows x64 has only one).
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Selectors of PluginMain, in the order a host uses them in one filter run.

constexpr int16_t kSelectorAbout = 0;
constexpr int16_t kSelectorParameters = 1;
constexpr int16_t kSelectorPrepare = 2;
constexpr int16_t kSelectorStart = 3;
constexpr int16_t kSelectorContinue = 4;
constexpr int16_t kSelectorFinish = 5;

// Host results shared by both sides (the plug-in adds its own positive codes).
constexpr int16_t kResultNoError = 0;
constexpr int16_t kResultOutOfMemory = -108;
constexpr int16_t kResultUserCancel = -128;
constexpr int16_t kResultBadParameters = -30100;

// Image modes (FilterRecord::imageMode). The deep modes have their own ids.
constexpr int16_t kImageModeBitmap = 0;
constexpr int16_t kImageModeGrayScale = 1;
constexpr int16_t kImageModeIndexed = 2;
constexpr int16_t kImageModeRGB = 3;
constexpr int16_t kImageModeCMYK = 4;
constexpr int16_t kImageModeHSL = 5;
constexpr int16_t kImageModeHSB = 6;
constexpr int16_t kImageModeMultichannel = 7;
constexpr int16_t kImageModeDuotone = 8;
constexpr int16_t kImageModeLab = 9;
constexpr int16_t kImageModeGray16 = 10;
constexpr int16_t kImageModeRGB48 = 11;
constexpr int16_t kImageModeLab48 = 12;
constexpr int16_t kImageModeCMYK64 = 13;
constexpr int16_t kImageModeDeepMultichannel = 14;
constexpr int16_t kImageModeDuotone16 = 15;
constexpr int16_t kImageModeRGB96 = 16;
constexpr int16_t kImageModeGray32 = 17;

// Filter cases (FilterRecord::filterCase): what the filter is applied to.
constexpr int16_t kFilterCaseUnsupported = -1;
constexpr int16_t kFilterCaseFlatImageNoSelection = 1;
constexpr int16_t kFilterCaseFlatImageWithSelection = 2;
constexpr int16_t kFilterCaseFloatingSelection = 3;
constexpr int16_t kFilterCaseEditableTransparencyNoSelection = 4;
constexpr int16_t kFilterCaseEditableTransparencyWithSelection = 5;
constexpr int16_t kFilterCaseProtectedTransparencyNoSelection = 6;
constexpr int16_t kFilterCaseProtectedTransparencyWithSelection = 7;

// Four-character codes are read from the most significant byte down.
constexpr int32_t MakeFourCharCode(char a, char b, char c, char d) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

// ---------------------------------------------------------------------------
// Geometry.

struct Rect16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct VRect {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
};

struct Point16 {
  int16_t v;
  int16_t h;
};

struct VPoint {
  int32_t v;
  int32_t h;
};

// ---------------------------------------------------------------------------
// Handles and buffers: opaque to the plug-in, owned by the host.

struct HostHandleData;
typedef HostHandleData* HostHandle;

struct HostBufferData;
typedef HostBufferData* BufferID;

// New handles are zero-filled by this project's host; a plug-in must not rely
// on it. lockProc returns the block's address (null on failure).
typedef HostHandle (*NewHandleProc)(int32_t size);
typedef void (*DisposeHandleProc)(HostHandle handle);
typedef int32_t (*GetHandleSizeProc)(HostHandle handle);
typedef int16_t (*SetHandleSizeProc)(HostHandle handle, int32_t newSize);
typedef char* (*LockHandleProc)(HostHandle handle, uint8_t moveHigh);
typedef void (*UnlockHandleProc)(HostHandle handle);

struct HandleProcs {
  int16_t handleProcsVersion;
  int16_t numHandleProcs;
  NewHandleProc newProc;
  DisposeHandleProc disposeProc;
  GetHandleSizeProc getSizeProc;
  SetHandleSizeProc setSizeProc;
  LockHandleProc lockProc;
  UnlockHandleProc unlockProc;
};

typedef int16_t (*AllocateBufferProc)(int32_t size, BufferID* bufferID);
typedef void* (*LockBufferProc)(BufferID bufferID, uint8_t moveHigh);
typedef void (*UnlockBufferProc)(BufferID bufferID);
typedef void (*FreeBufferProc)(BufferID bufferID);
typedef int32_t (*BufferSpaceProc)(void);

struct BufferProcs {
  int16_t bufferProcsVersion;
  int16_t numBufferProcs;
  AllocateBufferProc allocateProc;
  LockBufferProc lockProc;
  UnlockBufferProc unlockProc;
  FreeBufferProc freeProc;
  BufferSpaceProc spaceProc;
};

// ---------------------------------------------------------------------------
// Display of 8-bit pixels in the host's window (the live preview).

// A planar or interleaved 8-bit picture: the sample of plane p at (row, col)
// is at baseAddr + row * rowBytes + col * colBytes + p * planeBytes.
struct PixelMap {
  int32_t version;
  VRect bounds;
  int32_t imageMode;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes;
  void* baseAddr;
};

// Shows srcRect of the map with its top-left corner at (dstRow, dstCol) of
// the device context (an HDC on Windows).
typedef int16_t (*DisplayPixelsProc)(const PixelMap* source, const VRect* srcRect,
                                     int32_t dstRow, int32_t dstCol, void* platformContext);

// ---------------------------------------------------------------------------
// Colour services: the host's colour picker.

constexpr int16_t kColorServicesChooseColor = 0;
constexpr int16_t kColorSpaceRGB = 0;

struct ColorServicesInfo {
  int32_t infoSize;  // sizeof(ColorServicesInfo), 56 on 64-bit targets
  int16_t selector;
  int16_t sourceSpace;
  int16_t resultSpace;
  uint8_t resultGamutInfoValid;
  uint8_t resultInGamut;
  void* reservedSourceSpaceInfo;
  void* reservedResultSpaceInfo;
  int16_t colorComponents[4];  // 0..255 in the RGB space
  void* reserved;
  const unsigned char* pickerPrompt;  // length-prefixed text, or null
};

typedef int16_t (*ColorServicesProc)(ColorServicesInfo* info);

// ---------------------------------------------------------------------------
// Callbacks of a filter run.

// Commits the previous out buffer and delivers the data of the rects,
// planes, rates and paddings currently in the record.
typedef int16_t (*AdvanceStateProc)(void);
// True when the user asked to cancel.
typedef uint8_t (*TestAbortProc)(void);
typedef void (*ProgressProc)(int32_t done, int32_t total);

// ---------------------------------------------------------------------------
// Records.

// The first field is the parent window of the plug-in's dialogs (an HWND on
// Windows, null where there is none).
struct PlatformData {
  void* hwnd;
};

// The host's basic service suite: the host hands out suites of its own by
// name and version. AcquireSuite answers 0 and the suite's address, or
// kSuiteUnavailable; every suite acquired is released once.
constexpr int32_t kSuiteUnavailable = MakeFourCharCode('!', 'f', 'n', 'd');

typedef int32_t (*AcquireSuiteProc)(const char* name, int32_t version, const void** suite);
typedef int32_t (*ReleaseSuiteProc)(const char* name, int32_t version);

struct SPBasicSuite {
  AcquireSuiteProc AcquireSuite;
  ReleaseSuiteProc ReleaseSuite;
};

// The scripting descriptor parameters and their procedure suites are
// declared in host/descriptor_suite.h.
struct DescriptorParameters;

// 32-bit coordinates for documents larger than the 16-bit rects can hold.
// While using32BitCoordinates is non-zero, the 32-bit rects are the ones in
// force and the 16-bit rects of the FilterRecord are ignored.
struct BigDocumentData {
  int32_t using32BitCoordinates;
  VPoint imageSize32;
  VRect filterRect32;
  VRect inRect32;
  VRect outRect32;
  VRect maskRect32;
  VPoint floatCoord32;
  VPoint wholeSize32;
};

// What the about selector receives in place of the FilterRecord.
struct AboutRecord {
  void* platformData;  // a PlatformData
  SPBasicSuite* sSPBasic;
  void* plugInRef;
};

// The record of one filter run. The host fills it before each selector;
// the plug-in writes the request fields (rects, planes, rates, paddings)
// before calling advanceState.
struct FilterRecord {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  HostHandle parameters;  // the plug-in's parameters, kept by the host

  Point16 imageSize;
  int16_t planes;
  Rect16 filterRect;

  int32_t maxSpace;
  int32_t bufferSpace;

  // Request: what the next advanceState delivers.
  Rect16 inRect;
  int16_t inLoPlane;
  int16_t inHiPlane;
  Rect16 outRect;
  int16_t outLoPlane;
  int16_t outHiPlane;

  // Delivered data: planes interleaved within a pixel, rows rowBytes apart.
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;

  uint8_t isFloating;
  uint8_t haveMask;
  uint8_t autoMask;
  Rect16 maskRect;
  void* maskData;  // one byte per pixel
  int32_t maskRowBytes;

  int16_t imageMode;
  int16_t depth;  // bits per sample: 8, 16 or 32
  int32_t hostSig;
  void* platformData;  // a PlatformData
  BufferProcs* bufferProcs;
  HandleProcs* handleProcs;

  int32_t inputRate;  // 16.16: every d-th pixel is delivered for d << 16
  int32_t maskRate;
  int16_t inputPadding;  // -1: the host replicates the edge pixels
  int16_t outputPadding;
  int16_t maskPadding;

  Point16 floatCoord;
  Point16 wholeSize;

  AdvanceStateProc advanceState;
  uint8_t samplingSupport;  // non-zero: input rates other than 1 are served
  int16_t filterCase;
  int16_t inLayerPlanes;  // the index of the transparency sample

  int16_t inPreDummyPlanes;
  int16_t inPostDummyPlanes;
  int16_t outPreDummyPlanes;
  int16_t outPostDummyPlanes;

  DisplayPixelsProc displayPixels;
  ColorServicesProc colorServices;
  DescriptorParameters* descriptorParameters;

  void* iCCprofileData;
  int32_t iCCprofileSize;
  int32_t canUseICCProfiles;

  SPBasicSuite* sSPBasic;
  BigDocumentData* bigDocumentData;
};

// The one entry point of a plug-in. data is the host's slot for the
// plug-in's own handle, passed back unchanged on every call.
typedef void (*PluginMainProc)(int16_t selector, void* record, intptr_t* data, int16_t* result);
