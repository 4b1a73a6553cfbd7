// A small in-test host for the frame's tests: a FilterRecord with handle and
// buffer procedures and an advanceState that serves one interleaved image
// (8, 16 or 32 bits per sample) and commits the out buffers into a copy of it.
// One FakeHost is current at a time (the callbacks reach it through
// gFakeHost). Tests only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "host/plugin_api.h"
#include "platform/files.h"
#include "platform/test_folder.h"

// Points the filter's temporary folder at the running test's fresh folder,
// so the files the filter keeps there stay apart from the user's; answers it.
inline std::filesystem::path UseTestTempFolder() {
  const std::filesystem::path folder = TestFolder();
  PlatformSetTempPathOverride(folder.string().c_str());
  return folder;
}

struct HostHandleData {
  std::vector<char> bytes;
};

struct HostBufferData {
  std::vector<char> bytes;
};

struct FakeHost;
inline FakeHost* gFakeHost = nullptr;

struct FakeHost {
  FilterRecord record{};
  BigDocumentData big{};
  HandleProcs handleProcs{};
  BufferProcs bufferProcs{};
  PlatformData platform{};
  intptr_t dataSlot = 0;
  int16_t result = 0;

  // The document: width x height pixels of `planes` samples.
  int32_t width = 0, height = 0, planes = 0, sampleBytes = 1;
  std::vector<uint8_t> source;  // what the filter reads
  std::vector<uint8_t> image;  // the document as committed so far
  std::vector<uint8_t> mask;  // one byte per pixel, empty when none

  // The delivered buffers and the rect of the pending out buffer.
  std::vector<uint8_t> inBuffer, outBuffer, maskBuffer;
  VRect pendingOut{0, 0, 0, 0};
  int32_t pendingOutRowBytes = 0;
  int32_t pendingOutPlanes = 0;

  // Behaviour switches and counters.
  int32_t failNewAfter = -1;  // newProc fails once this many handles exist
  bool failLock = false;
  int32_t abortAfterPolls = -1;  // abortProc answers true from this poll on
  int32_t abortPolls = 0;
  int32_t failAdvanceAfter = -1;  // advanceState answers advanceError once this many calls have succeeded
  int16_t advanceError = -36;
  int32_t advanceCalls = 0;
  int32_t newCalls = 0;
  int32_t lockCalls = 0;
  std::vector<std::pair<int32_t, int32_t>> progress;  // what progressProc received: (done, total)
  std::vector<std::unique_ptr<HostHandleData>> handles;
  std::vector<std::unique_ptr<HostBufferData>> buffers;

  FakeHost() { gFakeHost = this; }
  ~FakeHost() {
    if (gFakeHost == this) gFakeHost = nullptr;
  }
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // An image mode, depth and size; the source pixels are a pattern that
  // differs per sample. use32Bit chooses the rects in force.
  void SetImage(int16_t mode, int16_t depth, int32_t w, int32_t h, int32_t p, bool use32Bit = true) {
    width = w;
    height = h;
    planes = p;
    sampleBytes = depth == 16 ? 2 : depth == 32 ? 4 : 1;
    source.resize(static_cast<size_t>(w) * h * p * sampleBytes);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>((i * 131 + i / 7) & 0xFF);
    image.assign(source.size(), 0);
    pendingOut = VRect{0, 0, 0, 0};  // an out buffer of the old image is never committed into the new one
    record.imageMode = mode;
    record.depth = depth;
    record.planes = static_cast<int16_t>(p);
    record.filterCase = kFilterCaseFlatImageNoSelection;
    record.filterRect = Rect16{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    record.imageSize = Point16{static_cast<int16_t>(h), static_cast<int16_t>(w)};
    record.maxSpace = 1 << 30;
    big.using32BitCoordinates = use32Bit ? 1 : 0;
    big.filterRect32 = VRect{0, 0, h, w};
    big.imageSize32 = VPoint{h, w};
    record.bigDocumentData = &big;
    record.handleProcs = &handleProcs;
    record.bufferProcs = &bufferProcs;
    record.platformData = &platform;
    record.advanceState = &AdvanceState;
    record.abortProc = &TestAbort;
    record.progressProc = &Progress;
    record.samplingSupport = 1;
    record.hostSig = MakeFourCharCode('8', 'B', 'I', 'M');
    handleProcs = HandleProcs{1, 6, &NewHandle, &DisposeHandle, &GetHandleSize, nullptr, &LockHandle, &UnlockHandle};
    bufferProcs = BufferProcs{1, 5, &AllocateBuffer, &LockBuffer, &UnlockBuffer, &FreeBuffer, nullptr};
  }

  // The plug-in's entry point that Call calls (the entry tests' PluginMain).
  PluginMainProc entry = nullptr;

  void Call(int16_t selector) {
    gFakeHost = this;
    entry(selector, &record, &dataSlot, &result);
    if (selector == kSelectorStart) CommitOut();  // the host commits the last out buffer
  }

  VRect InRect() const { return big.using32BitCoordinates ? big.inRect32 : Widen(record.inRect); }
  VRect OutRect() const { return big.using32BitCoordinates ? big.outRect32 : Widen(record.outRect); }
  VRect MaskRect() const { return big.using32BitCoordinates ? big.maskRect32 : Widen(record.maskRect); }

  static VRect Widen(Rect16 r) { return VRect{r.top, r.left, r.bottom, r.right}; }

  size_t PixelOffset(int32_t x, int32_t y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return (static_cast<size_t>(y) * width + x) * planes * sampleBytes;
  }

  // Copies the pending out buffer into the document.
  void CommitOut() {
    const VRect r = pendingOut;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        const uint8_t* from = outBuffer.data() + static_cast<size_t>(y - r.top) * pendingOutRowBytes +
                              static_cast<size_t>(x - r.left) * pendingOutPlanes * sampleBytes;
        std::memcpy(image.data() + PixelOffset(x, y) + record.outLoPlane * sampleBytes, from,
                    static_cast<size_t>(pendingOutPlanes) * sampleBytes);
      }
    pendingOut = VRect{0, 0, 0, 0};
  }

  // Fills buffer with the rect's planes lo..hi of pixels, every rate-th
  // pixel, edges replicated.
  void Deliver(std::vector<uint8_t>& buffer, const std::vector<uint8_t>& from, VRect r, int32_t lo, int32_t hi,
               int32_t rate, int32_t* rowBytes) {
    const int32_t n = hi - lo + 1;
    const int32_t w = std::max(0, r.right - r.left), h = std::max(0, r.bottom - r.top);
    *rowBytes = w * n * sampleBytes;
    buffer.assign(static_cast<size_t>(*rowBytes) * h + 1, 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        std::memcpy(buffer.data() + static_cast<size_t>(y) * *rowBytes + static_cast<size_t>(x) * n * sampleBytes,
                    from.data() + PixelOffset((r.left + x) * rate, (r.top + y) * rate) + lo * sampleBytes,
                    static_cast<size_t>(n) * sampleBytes);
  }

  static int16_t AdvanceState() {
    FakeHost& host = *gFakeHost;
    FilterRecord& rec = host.record;
    ++host.advanceCalls;
    if (host.failAdvanceAfter >= 0 && host.advanceCalls > host.failAdvanceAfter) return host.advanceError;
    host.CommitOut();
    const int32_t rate = std::max(1, rec.inputRate >> 16);
    const VRect in = host.InRect();
    const VRect out = host.OutRect();
    rec.inData = nullptr;
    rec.outData = nullptr;
    rec.maskData = nullptr;
    if (!(in.left >= in.right || in.top >= in.bottom)) {
      host.Deliver(host.inBuffer, host.source, in, rec.inLoPlane, rec.inHiPlane, rate, &rec.inRowBytes);
      rec.inData = host.inBuffer.data();
    }
    if (!(out.left >= out.right || out.top >= out.bottom)) {
      host.Deliver(host.outBuffer, host.image, out, rec.outLoPlane, rec.outHiPlane, 1, &rec.outRowBytes);
      rec.outData = host.outBuffer.data();
      host.pendingOut = out;
      host.pendingOutRowBytes = rec.outRowBytes;
      host.pendingOutPlanes = rec.outHiPlane - rec.outLoPlane + 1;
    }
    return 0;
  }

  static uint8_t TestAbort() {
    FakeHost& host = *gFakeHost;
    const int32_t poll = host.abortPolls++;
    return host.abortAfterPolls >= 0 && poll >= host.abortAfterPolls ? 1 : 0;
  }

  static void Progress(int32_t done, int32_t total) { gFakeHost->progress.emplace_back(done, total); }

  static HostHandle NewHandle(int32_t size) {
    FakeHost& host = *gFakeHost;
    ++host.newCalls;
    if (host.failNewAfter >= 0 && static_cast<int32_t>(host.handles.size()) >= host.failNewAfter) return nullptr;
    auto handle = std::make_unique<HostHandleData>();
    handle->bytes.assign(static_cast<size_t>(size), static_cast<char>(0xA5));  // contents undefined
    host.handles.push_back(std::move(handle));
    return host.handles.back().get();
  }

  static void DisposeHandle(HostHandle) {}

  static int32_t GetHandleSize(HostHandle handle) { return static_cast<int32_t>(handle->bytes.size()); }

  static char* LockHandle(HostHandle handle, uint8_t) {
    ++gFakeHost->lockCalls;
    return gFakeHost->failLock ? nullptr : handle->bytes.data();
  }

  static void UnlockHandle(HostHandle) {}

  static int16_t AllocateBuffer(int32_t size, BufferID* id) {
    auto buffer = std::make_unique<HostBufferData>();
    buffer->bytes.assign(static_cast<size_t>(size), 0);
    gFakeHost->buffers.push_back(std::move(buffer));
    *id = gFakeHost->buffers.back().get();
    return 0;
  }

  static void* LockBuffer(BufferID id, uint8_t) { return id->bytes.data(); }

  static void UnlockBuffer(BufferID) {}

  static void FreeBuffer(BufferID id) {
    auto& list = gFakeHost->buffers;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& b) { return b.get() == id; }), list.end());
  }
};

// A fake host with fresh settings and engine records, and the frame's
// process-wide pointers aimed at them for the object's lifetime.
struct FrameUnderTest {
  FakeHost host;
  std::unique_ptr<ParameterRecord> params = std::make_unique<ParameterRecord>();
  std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();

  FrameUnderTest() {
    gFilterRecord = &host.record;
    gParams = params.get();
    gEngine = engine.get();
    gResult = &host.result;
  }
  ~FrameUnderTest() {
    gFilterRecord = nullptr;
    gParams = nullptr;
    gEngine = nullptr;
    gResult = nullptr;
  }
};
