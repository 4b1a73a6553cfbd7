#include "host/host_session.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>

#include "host/descriptor_store.h"
#include "host/host_files.h"

namespace {

// The session whose filter run is in progress; the callbacks carry no context.
HostSession* g_session = nullptr;

// A request larger than this is refused as out of memory.
constexpr int64_t kLargestRequestBytes = int64_t(1) << 31;
// A plug-in that keeps asking for data through continue is stopped here.
constexpr int32_t kMostContinueRounds = 1000000;
// Freed buffers kept for reuse within one call of the plug-in: a render's
// worker slots hold at most 64 tiles at a time.
constexpr size_t kMostSpareBuffers = 64;

const char* SelectorName(int16_t selector) {
  switch (selector) {
    case kSelectorAbout:
      return "about";
    case kSelectorParameters:
      return "parameters";
    case kSelectorPrepare:
      return "prepare";
    case kSelectorStart:
      return "start";
    case kSelectorContinue:
      return "continue";
    case kSelectorFinish:
      return "finish";
    default:
      return "unknown";
  }
}

// ---------------------------------------------------------------------------
// Thread check: every callback is served only on the thread that called
// PluginMain. A call from elsewhere is refused, reported once, and ends the run.

bool OnPluginThread(const char* callback) {
  HostSession* s = g_session;
  if (!s) {
    std::fprintf(stderr, "orbimap: the plug-in called %s outside a filter run\n", callback);
    return false;
  }
  if (std::this_thread::get_id() == s->pluginThread) return true;
  const char* none = nullptr;
  if (s->foreignCallback.compare_exchange_strong(none, callback)) {
    std::fprintf(stderr,
                 "orbimap: the plug-in called %s from a thread other than the one that called "
                 "PluginMain; the run is stopped\n",
                 callback);
  }
  s->foreignThreadCall.store(true);
  return false;
}

// ---------------------------------------------------------------------------
// Rectangles: the 32-bit big-document rects are the ones in force; the 16-bit
// rects of the record follow them, narrowed.

bool RectIsEmpty(const VRect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

int16_t Narrow16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

Rect16 NarrowRect(const VRect& r) {
  return Rect16{Narrow16(r.top), Narrow16(r.left), Narrow16(r.bottom), Narrow16(r.right)};
}

void SyncRects16(HostSession& s) {
  s.record.inRect = NarrowRect(s.bigDocument.inRect32);
  s.record.outRect = NarrowRect(s.bigDocument.outRect32);
  s.record.maskRect = NarrowRect(s.bigDocument.maskRect32);
}

// ---------------------------------------------------------------------------
// Handles and buffers.

HostHandle NewHandle(int32_t size) {
  if (!OnPluginThread("newProc")) return nullptr;
  if (g_session->options.failNewHandles) return nullptr;
  return SessionNewHandle(*g_session, size);
}

void DisposeHandle(HostHandle handle) {
  if (OnPluginThread("disposeProc")) SessionDisposeHandle(*g_session, handle);
}

int32_t GetHandleSize(HostHandle handle) {
  if (!OnPluginThread("getSizeProc")) return 0;
  const HostHandleData* data = SessionFindHandle(*g_session, handle);
  return data ? data->size : 0;
}

int16_t SetHandleSize(HostHandle handle, int32_t size) {
  if (!OnPluginThread("setSizeProc")) return kHostErrorBadRequest;
  HostHandleData* data = SessionFindHandle(*g_session, handle);
  if (!data || size < 0) return kHostErrorBadRequest;
  try {
    data->bytes.resize(static_cast<size_t>(std::max(size, 1)), 0);
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  if (size > data->size) {
    std::fill(data->bytes.begin() + data->size, data->bytes.begin() + size, 0);
  }
  data->size = size;
  return kResultNoError;
}

// The move-high flag is accepted and means nothing here: a block moves only
// when its size is set, and locks are not counted.
char* LockHandle(HostHandle handle, uint8_t) {
  if (!OnPluginThread("lockProc")) return nullptr;
  if (g_session->options.failHandleLocks) return nullptr;
  HostHandleData* data = SessionFindHandle(*g_session, handle);
  return data ? data->bytes.data() : nullptr;
}

void UnlockHandle(HostHandle) {
  OnPluginThread("unlockProc");
}

HostBufferData* FindBuffer(HostSession& s, BufferID id) {
  for (const auto& b : s.buffers) {
    if (b.get() == id) return b.get();
  }
  return nullptr;
}

int16_t AllocateBuffer(int32_t size, BufferID* id) {
  if (!OnPluginThread("allocateProc")) return kHostErrorBadRequest;
  if (!id || size < 0) return kHostErrorBadRequest;
  *id = nullptr;
  HostSession& s = *g_session;
  const size_t bytes = static_cast<size_t>(std::max(size, 1));
  std::unique_ptr<HostBufferData> buffer;
  for (auto it = s.spareBuffers.begin(); it != s.spareBuffers.end(); ++it) {
    if ((*it)->size == bytes) {
      buffer = std::move(*it);
      s.spareBuffers.erase(it);
      break;
    }
  }
  if (!buffer) {
    buffer = std::make_unique<HostBufferData>();
    buffer->size = bytes;
    buffer->bytes.reset(new (std::nothrow) char[bytes]);
    if (!buffer->bytes) return kResultOutOfMemory;
  }
  s.bufferBytes += static_cast<int64_t>(buffer->size);
  *id = buffer.get();
  s.buffers.push_back(std::move(buffer));
  return kResultNoError;
}

void* LockBuffer(BufferID id, uint8_t) {
  if (!OnPluginThread("buffer lockProc")) return nullptr;
  HostBufferData* b = FindBuffer(*g_session, id);
  return b ? b->bytes.get() : nullptr;
}

void UnlockBuffer(BufferID) {
  OnPluginThread("buffer unlockProc");
}

void FreeBuffer(BufferID id) {
  if (!OnPluginThread("freeProc")) return;
  HostSession& s = *g_session;
  for (auto it = s.buffers.begin(); it != s.buffers.end(); ++it) {
    if (it->get() == id) {
      s.bufferBytes -= static_cast<int64_t>((*it)->size);
      if (s.spareBuffers.size() < kMostSpareBuffers) s.spareBuffers.push_back(std::move(*it));
      s.buffers.erase(it);
      return;
    }
  }
}

// What is left of maxSpace after the plug-in's own bufferSpace and the
// buffers it holds.
int32_t BufferSpace() {
  if (!OnPluginThread("spaceProc")) return 0;
  const HostSession& s = *g_session;
  const int64_t left = int64_t(s.record.maxSpace) - s.record.bufferSpace - s.bufferBytes;
  return static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max()));
}

// ---------------------------------------------------------------------------
// Pixel requests.

// The image pixel that request column (or row) c samples at a 16.16 rate.
int64_t SampledCoordinate(int32_t c, int32_t rate) {
  return (int64_t(c) * rate) >> 16;  // rounds toward minus infinity
}

// One padding sample (0..255 given as a byte) at the image's depth.
void StorePaddingSample(uint8_t* target, int32_t depth, int16_t value) {
  if (depth == 8) {
    *target = static_cast<uint8_t>(value);
  } else if (depth == 16) {
    const uint16_t v = static_cast<uint16_t>((uint32_t(value) * 32768u + 127u) / 255u);
    std::memcpy(target, &v, 2);
  } else {
    const float v = static_cast<float>(value) / 255.0f;
    std::memcpy(target, &v, 4);
  }
}

struct PlaneRequest {
  VRect rect;
  int32_t rate;  // 16.16
  int16_t lo;
  int16_t hi;
  int16_t pre;  // dummy planes before and after the delivered ones
  int16_t post;
  int16_t padding;
};

// One pixel's delivered samples: the common sizes (a grey, RGB or RGBA
// pixel of 8 or 16 bits) as fixed copies, which the compiler inlines.
inline void CopyPixelSamples(uint8_t* target, const uint8_t* source, int32_t count) {
  switch (count) {
    case 1: *target = *source; break;
    case 2: std::memcpy(target, source, 2); break;
    case 3: std::memcpy(target, source, 3); break;
    case 4: std::memcpy(target, source, 4); break;
    case 6: std::memcpy(target, source, 6); break;
    case 8: std::memcpy(target, source, 8); break;
    default: std::memcpy(target, source, static_cast<size_t>(count)); break;
  }
}

// Fills buffer with the requested planes of the rect, interleaved within
// each pixel; samples outside the image follow the padding.
int16_t FillRequest(const HostImage& image, const PlaneRequest& q, std::vector<uint8_t>& buffer,
                    int32_t& rowBytes) {
  const int32_t planes = ImagePlanes(image);
  if (q.rate <= 0 || q.lo < 0 || q.hi < q.lo || q.hi >= planes || q.pre < 0 || q.post < 0) {
    return kHostErrorBadRequest;
  }
  if (q.padding < kPaddingErrorOutside || q.padding > 255) return kHostErrorBadRequest;
  const int32_t bytes = SampleBytes(image.depth);
  const int32_t delivered = q.hi - q.lo + 1;
  const int64_t perPixel = int64_t(q.pre) + delivered + q.post;
  const int64_t cols = int64_t(q.rect.right) - q.rect.left;
  const int64_t rows = int64_t(q.rect.bottom) - q.rect.top;
  const int64_t row = cols * perPixel * bytes;
  if (row > std::numeric_limits<int32_t>::max() || row * rows > kLargestRequestBytes) {
    return kResultOutOfMemory;
  }
  try {
    buffer.assign(static_cast<size_t>(row * rows), 0);
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  rowBytes = static_cast<int32_t>(row);
  const size_t imageRow = ImageRowBytes(image);
  for (int64_t y = 0; y < rows; ++y) {
    const int64_t rowY = SampledCoordinate(static_cast<int32_t>(q.rect.top + y), q.rate);
    const bool outsideY = rowY < 0 || rowY >= image.height;
    // Whole pixels at full rate: the part of the row inside the image is
    // one block of the image's row.
    int64_t insideFrom = cols, insideTo = cols;
    if (!outsideY && q.rate == 65536 && delivered == planes && perPixel == planes) {
      insideFrom = std::clamp<int64_t>(-int64_t(q.rect.left), 0, cols);
      insideTo = std::clamp<int64_t>(int64_t(image.width) - q.rect.left, insideFrom, cols);
      if (insideTo > insideFrom) {
        std::memcpy(buffer.data() + y * row + insideFrom * perPixel * bytes,
                    image.pixels.data() + static_cast<size_t>(rowY) * imageRow +
                        static_cast<size_t>((q.rect.left + insideFrom) * planes * bytes),
                    static_cast<size_t>((insideTo - insideFrom) * planes * bytes));
      }
    }
    for (int64_t x = 0; x < cols; ++x) {
      if (x == insideFrom) x = insideTo;
      if (x >= cols) break;
      int64_t ix = SampledCoordinate(static_cast<int32_t>(q.rect.left + x), q.rate);
      int64_t iy = rowY;
      uint8_t* target = buffer.data() + y * row + (x * perPixel + q.pre) * bytes;
      if (outsideY || ix < 0 || ix >= image.width) {
        if (q.padding == kPaddingErrorOutside) return kHostErrorBadRequest;
        if (q.padding == kPaddingNone) continue;
        if (q.padding >= 0) {
          for (int32_t p = 0; p < delivered; ++p) {
            StorePaddingSample(target + p * bytes, image.depth, q.padding);
          }
          continue;
        }
        ix = std::clamp<int64_t>(ix, 0, image.width - 1);
        iy = std::clamp<int64_t>(iy, 0, image.height - 1);
      }
      const uint8_t* source = image.pixels.data() + static_cast<size_t>(iy) * imageRow +
                              static_cast<size_t>((ix * planes + q.lo) * bytes);
      CopyPixelSamples(target, source, delivered * bytes);
    }
  }
  return kResultNoError;
}

// Writes the out buffer of the last delivery into the image: the pixels
// inside the image, the planes that were asked for; with the host's own
// masking (autoMask) blended with the unfiltered pixels by the selection.
void CommitOut(HostSession& s) {
  if (!s.outPending) return;
  s.outPending = false;
  HostImage& image = s.image;
  const VRect r = s.pendingOutRect;
  const int32_t planes = ImagePlanes(image);
  const int32_t bytes = SampleBytes(image.depth);
  const int32_t delivered = s.pendingOutHi - s.pendingOutLo + 1;
  const int32_t perPixel = s.pendingOutPre + delivered + s.pendingOutPost;
  const size_t imageRow = ImageRowBytes(image);
  const size_t row = size_t(r.right - r.left) * size_t(perPixel) * size_t(bytes);
  const bool masked = s.record.autoMask && s.record.haveMask && !s.mask.pixels.empty();
  assert(s.outBuffer.size() >= row * size_t(r.bottom - r.top));
  const int32_t left = std::max(r.left, 0), right = std::min(r.right, image.width);
  for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, image.height); ++y) {
    if (!masked && delivered == planes && perPixel == planes && left < right) {
      // Whole pixels: the row goes back as one block.
      std::memcpy(
          image.pixels.data() + size_t(y) * imageRow + size_t(left) * size_t(planes * bytes),
          s.outBuffer.data() + size_t(y - r.top) * row +
              size_t(left - r.left) * size_t(planes * bytes),
          size_t(right - left) * size_t(planes * bytes));
      continue;
    }
    for (int32_t x = left; x < right; ++x) {
      const uint8_t* source =
          s.outBuffer.data() + size_t(y - r.top) * row +
          (size_t(x - r.left) * size_t(perPixel) + size_t(s.pendingOutPre)) * size_t(bytes);
      uint8_t* target = image.pixels.data() + size_t(y) * imageRow +
                        (size_t(x) * size_t(planes) + size_t(s.pendingOutLo)) * size_t(bytes);
      if (!masked) {
        std::memcpy(target, source, size_t(delivered) * size_t(bytes));
        continue;
      }
      const uint32_t m = s.mask.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      for (int32_t p = 0; p < delivered; ++p) {
        if (image.depth == 8) {
          const int32_t a = target[p], b = source[p];
          target[p] =
              static_cast<uint8_t>(a + ((b - a) * int32_t(m) + (b >= a ? 127 : -127)) / 255);
        } else if (image.depth == 16) {
          uint16_t a, b;
          std::memcpy(&a, target + 2 * p, 2);
          std::memcpy(&b, source + 2 * p, 2);
          const int32_t d = int32_t(b) - int32_t(a);
          const uint16_t v =
              static_cast<uint16_t>(a + (d * int32_t(m) + (d >= 0 ? 127 : -127)) / 255);
          std::memcpy(target + 2 * p, &v, 2);
        } else {
          float a, b;
          std::memcpy(&a, target + 4 * p, 4);
          std::memcpy(&b, source + 4 * p, 4);
          const float v = a + (b - a) * (static_cast<float>(m) / 255.0f);
          std::memcpy(target + 4 * p, &v, 4);
        }
      }
    }
  }
}

// Serves the rects, planes, rates and paddings now in the record. The
// scramble test option applies to advanceState's deliveries only: the data
// handed to continue holds the current pixels, since a plug-in that has
// finished its work (and only clears its request there) writes nothing.
int16_t DeliverRequests(HostSession& s, bool scramble) {
  FilterRecord& rec = s.record;
  SyncRects16(s);
  const VRect in = s.bigDocument.inRect32;
  const VRect out = s.bigDocument.outRect32;
  const VRect mask = s.bigDocument.maskRect32;
  rec.inData = rec.outData = rec.maskData = nullptr;
  rec.inRowBytes = rec.outRowBytes = rec.maskRowBytes = 0;

  if (!RectIsEmpty(in)) {
    const PlaneRequest q{in,
                         rec.inputRate,
                         rec.inLoPlane,
                         rec.inHiPlane,
                         rec.inPreDummyPlanes,
                         rec.inPostDummyPlanes,
                         rec.inputPadding};
    const int16_t err = FillRequest(s.image, q, s.inBuffer, rec.inRowBytes);
    if (err != kResultNoError) return err;
    rec.inData = s.inBuffer.data();
    s.inRequests.push_back(in);
  }
  if (!RectIsEmpty(out)) {
    const PlaneRequest q{out,
                         65536,
                         rec.outLoPlane,
                         rec.outHiPlane,
                         rec.outPreDummyPlanes,
                         rec.outPostDummyPlanes,
                         rec.outputPadding};
    const int16_t err = FillRequest(s.image, q, s.outBuffer, rec.outRowBytes);
    if (err != kResultNoError) return err;
    if (scramble) {
      for (size_t i = 0; i < s.outBuffer.size(); ++i) {
        s.outBuffer[i] = static_cast<uint8_t>((i * 0x9E3779B1u) >> 13);
      }
    }
    rec.outData = s.outBuffer.data();
    s.outRequests.push_back(out);
    s.outPending = true;
    s.pendingOutRect = out;
    s.pendingOutLo = rec.outLoPlane;
    s.pendingOutHi = rec.outHiPlane;
    s.pendingOutPre = rec.outPreDummyPlanes;
    s.pendingOutPost = rec.outPostDummyPlanes;
  }
  if (!RectIsEmpty(mask) && rec.haveMask && !s.mask.pixels.empty()) {
    const PlaneRequest q{mask, rec.maskRate, 0, 0, 0, 0, rec.maskPadding};
    const int16_t err = FillRequest(s.mask, q, s.maskBuffer, rec.maskRowBytes);
    if (err != kResultNoError) return err;
    rec.maskData = s.maskBuffer.data();
  }
  return kResultNoError;
}

// ---------------------------------------------------------------------------
// Callbacks of the run.

int16_t AdvanceState() {
  if (!OnPluginThread("advanceState")) return kHostErrorBadRequest;
  HostSession& s = *g_session;
  ++s.advanceCalls;
  CommitOut(s);
  return DeliverRequests(s, s.options.scrambleOutBuffers);
}

uint8_t TestAbort() {
  if (!OnPluginThread("abortProc")) return 1;
  const HostSession& s = *g_session;
  return s.options.abortRequested || InterruptRequested() || s.foreignThreadCall.load() ? 1 : 0;
}

void Progress(int32_t done, int32_t total) {
  if (!OnPluginThread("progressProc")) return;
  HostSession& s = *g_session;
  ++s.progressCalls;
  s.lastProgressDone = done;
  s.lastProgressTotal = total;
  if (!s.options.showProgress || total <= 0 || !StandardErrorIsTerminal()) return;
  const int32_t percent =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t(done) * 100 / total, 0, 100));
  if (percent == s.progressDrawn) return;
  s.progressDrawn = percent;
  char bar[41];
  const int32_t filled = percent * 40 / 100;
  for (int32_t i = 0; i < 40; ++i) bar[i] = i < filled ? '#' : '.';
  bar[40] = 0;
  std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
  std::fflush(stderr);
}

// Records the call (tests read the last one) and draws where there is a
// device context. The sample of plane p at (row, col) of the map lies at
// baseAddr + (row - bounds.top) * rowBytes + (col - bounds.left) * colBytes
// + p * planeBytes.
int16_t DisplayPixels(const PixelMap* map, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                      void* platformContext) {
  if (!OnPluginThread("displayPixels")) return kHostErrorBadRequest;
  if (!map || !srcRect || !map->baseAddr) return kHostErrorBadRequest;
  const VRect& r = *srcRect;
  const VRect& b = map->bounds;
  if (RectIsEmpty(r) || r.left < b.left || r.top < b.top || r.right > b.right ||
      r.bottom > b.bottom) {
    return kHostErrorBadRequest;
  }
  DisplayRecord& d = g_session->display;
  ++d.calls;
  d.history.push_back(DisplayCall{*map, r, dstRow, dstCol});
  d.map = *map;
  d.srcRect = r;
  d.dstRow = dstRow;
  d.dstCol = dstCol;
  d.planes = map->imageMode == kImageModeRGB ? 3 : 1;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  try {
    d.pixels.resize(size_t(d.planes) * size_t(w) * size_t(h));
  } catch (const std::bad_alloc&) {
    d.pixels.clear();
    return kResultOutOfMemory;
  }
  const uint8_t* base = static_cast<const uint8_t*>(map->baseAddr);
  size_t k = 0;
  for (int32_t p = 0; p < d.planes; ++p) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        d.pixels[k++] = base[intptr_t(y - b.top) * map->rowBytes +
                             intptr_t(x - b.left) * map->colBytes + intptr_t(p) * map->planeBytes];
      }
    }
  }
  return DrawPixelMap(map, srcRect, dstRow, dstCol, platformContext);
}

// The colour picker: without a window the colour comes back unchanged, as
// if the user had pressed OK at once.
int16_t ColorServices(ColorServicesInfo* info) {
  if (!OnPluginThread("colorServices")) return kHostErrorBadRequest;
  if (!info || info->infoSize < static_cast<int32_t>(sizeof(ColorServicesInfo))) {
    return kHostErrorBadRequest;
  }
  if (info->selector != kColorServicesChooseColor) return kHostErrorBadRequest;
  // A host with a window lets its user choose; the answer is the colour
  // chosen, or the one given when the user cancels.
  if (g_session->options.pickColoursInWindow && g_session->window != nullptr) PickColourInHostWindow(info);
  info->resultSpace = info->sourceSpace;
  info->resultGamutInfoValid = 1;
  info->resultInGamut = 1;
  return kResultNoError;
}

// ---------------------------------------------------------------------------
// The basic suite and the dialog script (host/dialog_script_suite.h): the
// script is offered only while there are dialog commands to play.

int32_t AcquireSuite(const char* name, int32_t version, const void** suite) {
  if (!OnPluginThread("AcquireSuite") || name == nullptr || suite == nullptr) return kSuiteUnavailable;
  HostSession& s = *g_session;
  if (std::strcmp(name, kDialogScriptSuiteName) != 0 || version != kDialogScriptSuiteVersion ||
      s.settings.dialogCommands.empty()) {
    return kSuiteUnavailable;
  }
  *suite = &s.dialogScript;
  return 0;
}

int32_t ReleaseSuite(const char*, int32_t) {
  OnPluginThread("ReleaseSuite");
  return 0;
}

int32_t ScriptCommandCount() {
  if (!OnPluginThread("dialog script commandCount")) return 0;
  return static_cast<int32_t>(g_session->settings.dialogCommands.size());
}

uint8_t ScriptGetCommand(int32_t index, DialogScriptCommand* command) {
  if (!OnPluginThread("dialog script getCommand") || command == nullptr) return 0;
  const std::vector<HostDialogCommand>& commands = g_session->settings.dialogCommands;
  if (index < 0 || index >= static_cast<int32_t>(commands.size())) return 0;
  const HostDialogCommand& c = commands[static_cast<size_t>(index)];
  const bool pressWithoutFile = c.action == kScriptPress && c.text.empty();
  *command = DialogScriptCommand{c.action, c.control, c.modifiers, c.value, pressWithoutFile ? nullptr : c.text.c_str()};
  return 1;
}

void ScriptReportOutcome(int32_t index, int32_t outcome) {
  if (!OnPluginThread("dialog script reportOutcome")) return;
  std::vector<int32_t>& outcomes = g_session->dialogOutcomes;
  if (index >= 0 && index < static_cast<int32_t>(outcomes.size())) outcomes[static_cast<size_t>(index)] = outcome;
}

void ScriptReportMessage(int32_t index, const char* message) {
  if (!OnPluginThread("dialog script reportMessage") || message == nullptr) return;
  std::vector<std::string>& messages = g_session->dialogMessages;
  if (index >= 0 && index < static_cast<int32_t>(messages.size())) messages[static_cast<size_t>(index)] = message;
}

const char* OutcomeMessage(int32_t outcome) {
  switch (outcome) {
    case kScriptNoSuchControl:
      return "the dialog has no control of that id for this action";
    case kScriptDisabled:
      return "the control is disabled";
    case kScriptBadValue:
      return "the control cannot take that value";
    case kScriptDialogEnded:
      return "the dialog had already ended";
    case kScriptNoFileDialog:
      return "the control opens no file dialog";
    default:
      return "the plug-in did not play it";
  }
}

// The first dialog command the plug-in did not play or that failed, as a
// message; "" when all were played.
std::string DialogScriptFailure(const HostSession& s, bool* commandFailed) {
  const std::vector<HostDialogCommand>& commands = s.settings.dialogCommands;
  for (size_t i = 0; i < commands.size(); ++i) {
    const int32_t outcome = i < s.dialogOutcomes.size() ? s.dialogOutcomes[i] : -1;
    *commandFailed = outcome == kScriptCommandFailed;
    if (*commandFailed) return commands[i].source + ": " + s.dialogMessages[i];
    if (outcome != kScriptPlayed) return commands[i].source + ": " + OutcomeMessage(outcome);
  }
  return "";
}

// ---------------------------------------------------------------------------
// The scripting descriptor: the host's key store (host/descriptor_store.h).
//
// ConnectDescriptorStore runs once before the first selector of a run: the
// store's procedure suites go into descriptorParameters, and the settings
// request becomes the descriptor the plug-in reads at start (the keys of a
// settings file first, the --set assignments on top). A run with settings
// replays silently; a run without them has no descriptor and shows the
// dialog as a run from the menu does, except the run that reads a settings
// file, which starts from its cached settings without a dialog.
// DescriptorAfterFinish reads what the plug-in wrote back at finish.

HostHandle StoreCreateHandle(void* context, int32_t size) {
  return SessionNewHandle(*static_cast<HostSession*>(context), size);
}

char* StoreHandleBytes(void* context, HostHandle handle, int32_t* size) {
  HostHandleData* data = SessionFindHandle(*static_cast<HostSession*>(context), handle);
  if (!data) return nullptr;
  *size = data->size;
  return data->bytes.data();
}

bool ConnectDescriptorStore(HostSession& s, const DescriptorContent& fromFile, std::string& error) {
  s.record.descriptorParameters = nullptr;
  DescriptorContent content = fromFile;
  for (const std::string& assignment : s.settings.assignments) {
    std::string why;
    if (!DescriptorContentApplyAssignment(&content, assignment.c_str(), &why)) {
      error = "--set " + assignment + ": " + why;
      return false;
    }
  }
  const bool withSettings =
      s.settings.readsCachedSettings || !s.settings.settingsFile.empty() || !s.settings.assignments.empty();
  const DescriptorHandleServices services = {&s, StoreCreateHandle, StoreHandleBytes};
  // Commands for the dialog ask for the dialog also where settings are given.
  const bool showDialog = !withSettings || !s.settings.dialogCommands.empty() || s.options.showDialog;
  DescriptorStoreInstall(&s.descriptorParameters, &services,
                         showDialog ? kPlayDialogDisplay : kPlayDialogDontDisplay);
  if (!DescriptorStoreSetContent(&s.descriptorParameters, &content)) {
    error = "the settings could not be handed to the plug-in (out of memory)";
    return false;
  }
  s.record.descriptorParameters = &s.descriptorParameters;
  return true;
}

void DescriptorAfterFinish(HostSession& s) {
  s.descriptorText.clear();
  DescriptorContent written = {};
  if (DescriptorStoreGetContent(&s.descriptorParameters, &written)) {
    s.descriptorText = DescribeDescriptor(&written);
  }
}

// ---------------------------------------------------------------------------
// The record.

int16_t ImageModeOf(const HostImage& image, bool multichannel) {
  if (multichannel) return image.depth == 8 ? kImageModeMultichannel : kImageModeDeepMultichannel;
  const bool grey = image.colourPlanes == 1;
  switch (image.depth) {
    case 16:
      return grey ? kImageModeGray16 : kImageModeRGB48;
    case 32:
      return grey ? kImageModeGray32 : kImageModeRGB96;
    default:
      return grey ? kImageModeGrayScale : kImageModeRGB;
  }
}

// The filter cases of a document without floating selections or locked
// transparency: a flat image, or a layer with editable transparency, each
// with or without a selection.
int16_t FilterCaseOf(bool hasAlpha, bool hasMask) {
  if (hasAlpha) {
    return hasMask ? kFilterCaseEditableTransparencyWithSelection
                   : kFilterCaseEditableTransparencyNoSelection;
  }
  return hasMask ? kFilterCaseFlatImageWithSelection : kFilterCaseFlatImageNoSelection;
}

void PrepareRecord(HostSession& s) {
  const HostImage& image = s.image;
  const bool hasMask = !s.mask.pixels.empty();
  FilterRecord& rec = s.record;
  rec = FilterRecord();
  s.bigDocument = BigDocumentData();
  s.handleProcs = HandleProcs{
      1, 6, NewHandle, DisposeHandle, GetHandleSize, SetHandleSize, LockHandle, UnlockHandle};
  s.bufferProcs =
      BufferProcs{2, 5, AllocateBuffer, LockBuffer, UnlockBuffer, FreeBuffer, BufferSpace};
  s.platform = PlatformData{nullptr};

  const VRect whole{0, 0, image.height, image.width};
  s.bigDocument.using32BitCoordinates = 1;
  s.bigDocument.imageSize32 = VPoint{image.height, image.width};
  s.bigDocument.wholeSize32 = VPoint{image.height, image.width};
  s.bigDocument.filterRect32 = whole;
  s.bigDocument.floatCoord32 = VPoint{whole.top, whole.left};

  rec.abortProc = TestAbort;
  rec.progressProc = Progress;
  rec.parameters = s.parameters;
  rec.imageSize = Point16{Narrow16(image.height), Narrow16(image.width)};
  rec.wholeSize = rec.imageSize;
  rec.planes = static_cast<int16_t>(ImagePlanes(image));
  rec.filterRect = NarrowRect(whole);
  rec.floatCoord = Point16{Narrow16(whole.top), Narrow16(whole.left)};
  rec.maxSpace = s.options.maxSpace;
  rec.inHiPlane = rec.outHiPlane = static_cast<int16_t>(rec.planes - 1);
  rec.haveMask = hasMask ? 1 : 0;
  rec.autoMask = 1;
  rec.imageMode = ImageModeOf(image, s.options.simulateMultichannel);
  rec.depth = static_cast<int16_t>(image.depth);
  rec.hostSig = kOrbimapHostSignature;
  rec.platformData = &s.platform;
  rec.bufferProcs = &s.bufferProcs;
  rec.handleProcs = &s.handleProcs;
  rec.inputRate = rec.maskRate = 65536;
  rec.inputPadding = rec.outputPadding = rec.maskPadding = kPaddingReplicateEdges;
  rec.advanceState = s.options.offerAdvanceState ? AdvanceState : nullptr;
  rec.samplingSupport = 1;
  rec.filterCase = FilterCaseOf(image.hasAlpha, hasMask);
  rec.inLayerPlanes = static_cast<int16_t>(image.colourPlanes);
  rec.displayPixels = s.options.offerDisplayPixels ? DisplayPixels : nullptr;
  rec.colorServices = s.options.offerColorServices ? ColorServices : nullptr;
  rec.bigDocumentData = &s.bigDocument;
  s.basicSuite = SPBasicSuite{AcquireSuite, ReleaseSuite};
  s.dialogScript = DialogScriptSuite{ScriptCommandCount, ScriptGetCommand, ScriptReportOutcome, ScriptReportMessage};
  rec.sSPBasic = &s.basicSuite;
  SyncRects16(s);
}

int16_t CallPluginMain(HostSession& s, PluginMainProc pluginMain, int16_t selector) {
  CommitOut(s);
  s.record.parameters = s.parameters;
  int16_t result = 0;
  pluginMain(selector, &s.record, &s.dataSlot, &result);
  s.spareBuffers.clear();  // kept for reuse within one call only
  s.parameters = s.record.parameters;
  SyncRects16(s);
  if (selector == kSelectorStart || selector == kSelectorContinue) CommitOut(s);
  return result;
}

bool RequestsEmpty(const HostSession& s) {
  return RectIsEmpty(s.bigDocument.inRect32) && RectIsEmpty(s.bigDocument.outRect32) &&
         RectIsEmpty(s.bigDocument.maskRect32);
}

HostRunResult Failure(HostRunFailure failure, int16_t selector, int16_t result,
                      const std::string& message) {
  HostRunResult r;
  r.ok = false;
  r.failure = failure;
  r.selector = selector;
  r.result = result;
  r.message = message;
  return r;
}

std::string ResultMessage(int16_t selector, int16_t result) {
  if (result == kResultUserCancel) return "the filter was cancelled";
  if (result == 1 && selector == kSelectorStart) {
    return "the plug-in refused to run on this image";
  }
  if (result == kResultOutOfMemory) {
    return std::string("the plug-in ran out of memory (") + SelectorName(selector) + " selector)";
  }
  return std::string("the plug-in failed with result ") + std::to_string(result) + " (" +
         SelectorName(selector) + " selector)";
}

HostRunResult RunSelectors(HostSession& s, PluginMainProc pluginMain) {
  auto call = [&](int16_t selector, int16_t& result) {
    result = CallPluginMain(s, pluginMain, selector);
    return !s.foreignThreadCall.load();
  };
  auto threadFailure = [&](int16_t selector) {
    const char* name = s.foreignCallback.load();
    return Failure(HostRunFailure::host, selector, kHostErrorBadRequest,
                   std::string("the plug-in called ") + (name ? name : "the host") +
                       " from a thread other than the one that called PluginMain");
  };
  int16_t result = 0;
  if (!s.parameters) {
    if (!call(kSelectorParameters, result)) return threadFailure(kSelectorParameters);
    if (result != kResultNoError) {
      return Failure(HostRunFailure::plugin, kSelectorParameters, result,
                     ResultMessage(kSelectorParameters, result));
    }
  }
  const int16_t steps[] = {kSelectorPrepare, kSelectorStart};
  for (int16_t selector : steps) {
    if (!call(selector, result)) return threadFailure(selector);
    if (result != kResultNoError) {
      return Failure(HostRunFailure::plugin, selector, result, ResultMessage(selector, result));
    }
  }
  for (int32_t round = 0; !RequestsEmpty(s); ++round) {
    if (round == kMostContinueRounds) {
      return Failure(HostRunFailure::host, kSelectorContinue, kHostErrorBadRequest,
                     "the plug-in kept asking for data through the continue selector");
    }
    const int16_t err = DeliverRequests(s, false);
    if (err != kResultNoError) {
      return Failure(HostRunFailure::host, kSelectorContinue, err,
                     "the host could not serve the plug-in's request");
    }
    if (!call(kSelectorContinue, result)) return threadFailure(kSelectorContinue);
    if (result != kResultNoError) {
      return Failure(HostRunFailure::plugin, kSelectorContinue, result,
                     ResultMessage(kSelectorContinue, result));
    }
  }
  if (!call(kSelectorFinish, result)) return threadFailure(kSelectorFinish);
  if (result != kResultNoError) {
    return Failure(HostRunFailure::plugin, kSelectorFinish, result,
                   ResultMessage(kSelectorFinish, result));
  }
  DescriptorAfterFinish(s);
  HostRunResult ok;
  ok.ok = true;
  return ok;
}

}  // namespace

HostHandle SessionNewHandle(HostSession& session, int32_t size) {
  if (size < 0) return nullptr;
  auto handle = std::make_unique<HostHandleData>();
  try {
    handle->bytes.assign(static_cast<size_t>(std::max(size, 1)), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  handle->size = size;
  HostHandle h = handle.get();
  session.handles.push_back(std::move(handle));
  return h;
}

HostHandleData* SessionFindHandle(HostSession& session, HostHandle handle) {
  for (const auto& h : session.handles) {
    if (h.get() == handle) return h.get();
  }
  return nullptr;
}

void SessionDisposeHandle(HostSession& session, HostHandle handle) {
  for (auto it = session.handles.begin(); it != session.handles.end(); ++it) {
    if (it->get() == handle) {
      session.handles.erase(it);
      return;
    }
  }
}

// The settings of a preset file as the plug-in itself reads them, since the
// host does not know the file's format: the plug-in runs once over a small
// image with the file as its cached settings, in a temp folder of its own,
// and without a descriptor to read, so it starts from the file; the
// descriptor it writes back at finish holds the file's settings.
bool ReadSettingsFileThroughPlugin(const HostSession& s, PluginMainProc pluginMain, DescriptorContent* content,
                                   std::string& error) {
  namespace fs = std::filesystem;
  const std::string& file = s.settings.settingsFile;
  std::error_code ec;
  // A settings file starts with its format version, a big-endian word of at
  // most the plug-in's own (48); anything else is not one.
  {
    std::string why;
    std::FILE* f = OpenOrdinaryFileForReading(file, &why);
    if (f == nullptr) {
      error = "--settings " + file + ": " + (why == "no such file" ? "the file cannot be opened" : why);
      return false;
    }
    uint8_t word[4] = {};
    const bool whole = std::fread(word, 1, 4, f) == 4;
    std::fclose(f);
    const uint32_t version = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
    if (!whole || version > kNewestSettingsVersion) {
      error = "--settings " + file + ": not a settings file, or a damaged one";
      return false;
    }
  }
  fs::path folder;
  for (int32_t attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path(ec) / ("orbimap-settings-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
    if (!ec && fs::create_directory(candidate, ec) && !ec) folder = candidate;
  }
  // The folder is the run's alone: closed to other users.
  if (!folder.empty()) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (folder.empty()) {
    error = "--settings " + file + ": no temp folder for reading it";
    return false;
  }
  bool ok = fs::copy_file(file, folder / kCachedSettingsName, ec) && !ec;
  if (!ok) error = "--settings " + file + ": the file cannot be opened";
  if (ok) {
    HostSession probe;
    probe.image = HostImage{};
    probe.image.width = 16;
    probe.image.height = 8;
    probe.image.colourPlanes = 3;
    probe.image.depth = 8;
    probe.image.pixels.assign(ImageByteCount(probe.image), 128);
    probe.settings.readsCachedSettings = true;
    const std::string previous = PluginTempFolder();
    SetPluginTempFolder(folder.string());
    const HostRunResult run = RunFilter(probe, pluginMain);
    SetPluginTempFolder(previous);
    ok = run.ok && DescriptorStoreGetContent(&probe.descriptorParameters, content);
    if (!ok) error = "--settings " + file + ": the plug-in could not read it" + (run.ok ? "" : " (" + run.message + ")");
  }
  fs::remove_all(folder, ec);
  return ok;
}

HostRunResult RunFilter(HostSession& session, PluginMainProc pluginMain) {
  if (g_session)
    return Failure(HostRunFailure::request, -1, kHostErrorBadRequest,
                   "another filter run is in progress");
  if (!pluginMain)
    return Failure(HostRunFailure::request, -1, kHostErrorBadRequest, "no plug-in entry point");
  const HostImage& image = session.image;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != ImageByteCount(image)) {
    return Failure(HostRunFailure::request, -1, kHostErrorBadRequest, "the document is empty");
  }
  if (!session.mask.pixels.empty() &&
      (session.mask.width != image.width || session.mask.height != image.height ||
       session.mask.colourPlanes != 1 || session.mask.depth != 8 || session.mask.hasAlpha)) {
    return Failure(HostRunFailure::request, -1, kHostErrorBadRequest,
                   "the selection must be an 8-bit grey image of the document's size");
  }
  std::string error;
  DescriptorContent fromFile = {};
  if (!session.settings.settingsFile.empty() &&
      !ReadSettingsFileThroughPlugin(session, pluginMain, &fromFile, error)) {
    return Failure(HostRunFailure::request, -1, kHostErrorBadRequest, error);
  }
  PrepareRecord(session);
  if (!ConnectDescriptorStore(session, fromFile, error))
    return Failure(HostRunFailure::request, -1, kHostErrorBadRequest, error);
  // The parent of the plug-in's windows.
  if (session.options.dialogWindow) session.window = CreateHostWindow("orbimap");
  session.platform.hwnd = session.window;

  session.outPending = false;
  session.foreignThreadCall.store(false);
  session.foreignCallback.store(nullptr);
  session.pluginThread = std::this_thread::get_id();
  session.progressDrawn = -1;
  session.dialogOutcomes.assign(session.settings.dialogCommands.size(), -1);
  session.dialogMessages.assign(session.settings.dialogCommands.size(), "the plug-in did not say why");
  g_session = &session;
  HostRunResult result = RunSelectors(session, pluginMain);
  g_session = nullptr;
  DestroyHostWindow(session.window);
  session.window = nullptr;
  if (session.progressDrawn >= 0) std::fputc('\n', stderr);
  // A dialog command that was not played fails the run, whatever the
  // plug-in made of the rest.
  bool commandFailed = false;
  const std::string dialogFailure = DialogScriptFailure(session, &commandFailed);
  if (!dialogFailure.empty())
    return Failure(commandFailed ? HostRunFailure::command : HostRunFailure::request, -1, kHostErrorBadRequest,
                   dialogFailure);
  return result;
}
