#include "render/imaging/tile_scheduler.h"

#include <cassert>
#include <ctime>
#include <new>

#include "render/imaging/mipmap.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// The host's output modes, as the SchedulerHost's outputMode answers them.
constexpr int32_t kModeFinal = 0;
constexpr int32_t kModeExport = 2;

constexpr int16_t kResultUserCancel = -128;
constexpr uint16_t kStatusUserAbort = 228;

// Defaults of a host that offers nothing: a preview that is never aborted.
int32_t NoOutputMode() { return 1; }
bool NoAbort() { return false; }
int16_t NoResult() { return 0; }
void IgnoreResult(int16_t) {}
void IgnoreStatus(uint16_t) {}
void IgnoreProgress(int32_t, int32_t) {}
int32_t OnePass() { return 1; }
int32_t NoPass() { return -1; }
uint32_t ClockSeconds() { return static_cast<uint32_t>(static_cast<int64_t>(std::time(nullptr))); }
void IgnoreFraction(float) {}
VRect EmptyArea() { return VRect{0, 0, 0, 0}; }
void IgnoreRects(VRect) {}
void NoAdvance() {}
void NoObserver(const TileJob*) {}

constexpr SchedulerHost kDefaultHost = {
    NoOutputMode, NoAbort,   NoResult,       IgnoreResult, IgnoreStatus,
    IgnoreProgress, OnePass, NoPass,         ClockSeconds, IgnoreFraction,
    EmptyArea,    IgnoreRects, NoAdvance,    NoObserver,
};

SchedulerHost gHost = kDefaultHost;

// The kinds with hooks, and their hooks.
struct HookedKind {
  int32_t kind;
  TileHooks hooks;
};
HookedKind gHooked[kMaxHookedKinds] = {};
int32_t gHookedCount = 0;
int32_t gSlotLimit = 0;
WorkerThreadStarter gStartThread = ThreadStart;

// All of this is the host's thread's alone.
SchedulerState gState;
bool gJobActive = false;

// The worker slots of the job that runs: a slot's cell holds the TileJob
// running on it and is rewritten only after that slot's worker signalled
// done. Each slot has one worker thread for the length of the job, made with
// the slot's first tile.
struct WorkerSlots {
  EventHandle start[kMaxWorkerSlots];
  EventHandle done[kMaxWorkerSlots];
  TileJob* cell[kMaxWorkerSlots];
  ThreadHandle thread[kMaxWorkerSlots];
};
WorkerSlots gSlots;

template <typename F>
void Fill(F*& entry, F* fallback) {
  if (!entry) entry = fallback;
}

// The hooks of a kind, or null.
const TileHooks* HooksOf(int32_t kind) {
  for (int32_t i = 0; i < gHookedCount; ++i)
    if (gHooked[i].kind == kind) return &gHooked[i].hooks;
  return nullptr;
}

bool AsksHostForTiles(int32_t kind) {
  const TileHooks* hooks = HooksOf(kind);
  return hooks != nullptr && hooks->hostTiles;
}

// The worker's work for one tile, by kind.
void RunTileWork(TileJob* job) {
  if (IsMipJob(job)) {
    RunMipJob(job, job->kind);
    return;
  }
  const TileHooks* hooks = HooksOf(job->kind);
  if (hooks != nullptr && hooks->runTile) hooks->runTile(job);
}

// The body of a slot's worker thread: every start signal hands it the tile
// in its slot cell, which it works and hands back with the done signal; a
// start signal with an empty cell ends the thread. It never touches the
// host, the SchedulerState or another slot's tile, and nothing of its tile
// after signalling done. One thread per slot and job instead of one per
// tile: making and joining threads costs the host's thread more than a
// tile's hand-over where threads are dear (under wine, about 2 ms a tile).
void SlotThreadProc(void* slotIndex) {
  const auto slot = static_cast<int32_t>(reinterpret_cast<intptr_t>(slotIndex));
  for (;;) {
    EventWait(gSlots.start[slot]);
    TileJob* job = gSlots.cell[slot];
    if (job == nullptr) return;
    RunTileWork(job);
    EventSet(job->doneEvent);
  }
}

// A finished or abandoned tile: the kind's part of it, then the job.
void FreeJob(TileJob* job) {
  const TileHooks* hooks = HooksOf(job->kind);
  if (hooks != nullptr && hooks->releaseTile) hooks->releaseTile(job);
  delete job;
}

// Builds the TileJob of one tile and starts its worker on the slot. False,
// with nothing left running and the slot empty, when the job or its thread
// could not be made.
bool StartTile(int32_t tileIndex, int32_t kind, const JobSpec& spec, int32_t slot) {
  // The job with its own copy of the plan and its tile's rectangle.
  TileJob* job = new (std::nothrow) TileJob{};
  if (!job) return false;
  job->kind = kind;
  job->plan = gState.plan;
  job->plan.tileIndex = tileIndex;
  TileRect(&job->plan);
  job->spec = spec;
  job->work = nullptr;
  // Per-kind set-up on this thread, before the worker exists (a render
  // tile's views, cell grids and projection tables).
  const TileHooks* hooks = HooksOf(kind);
  if (hooks != nullptr && hooks->setupTile && !hooks->setupTile(job)) {
    FreeJob(job);
    return false;
  }

  // The events, the slot cell, the slot's thread when this is its first
  // tile, and the start signal, which a new thread finds waiting.
  job->startEvent = gSlots.start[slot];
  job->doneEvent = gSlots.done[slot];
  EventReset(job->doneEvent);
  gSlots.cell[slot] = job;
  if (gSlots.thread[slot] == nullptr &&
      !gStartThread(&gSlots.thread[slot], SlotThreadProc, reinterpret_cast<void*>(intptr_t{slot}),
                    kWorkerStackBytes)) {
    gSlots.thread[slot] = nullptr;
    gSlots.cell[slot] = nullptr;
    FreeJob(job);
    return false;
  }
  EventSet(job->startEvent);
  gState.started += 1;
  return true;
}

// Ends the slots' threads, which wait for their next tile: an empty cell
// and a start signal each, all signalled before the first join so that the
// threads wind down side by side instead of one after the other.
void EndSlotThreads() {
  for (int32_t i = 0; i < kMaxWorkerSlots; ++i) {
    if (gSlots.thread[i] == nullptr) continue;
    gSlots.cell[i] = nullptr;
    EventSet(gSlots.start[i]);
  }
  for (int32_t i = 0; i < kMaxWorkerSlots; ++i) {
    if (gSlots.thread[i] == nullptr) continue;
    ThreadJoin(gSlots.thread[i]);
    gSlots.thread[i] = nullptr;
  }
}

// The hand-off of a finished tile that was not cancelled, by kind.
void HandOverTile(TileJob* job, int32_t outputMode) {
  const TileHooks* hooks = HooksOf(job->kind);
  if (hooks != nullptr) {
    // The host delivers the tile's pixels (not in exports, which render into
    // an internal image). The first error of the job stays the host result,
    // except that a cancel stands, so that the final render stops at the next
    // finished tile; a tile the host did not deliver is not composited.
    bool delivered = true;
    if (hooks->hostTiles && outputMode != kModeExport) {
      const int16_t before = gHost.hostResult();
      gHost.setHostRects(job->plan.tileRect);
      gHost.advanceHostState();
      const int16_t answer = gHost.hostResult();
      delivered = answer == 0;
      if (before != 0 && answer != kResultUserCancel) gHost.setHostResult(before);
    }
    if (delivered && hooks->handOverTile) hooks->handOverTile(job);
  }
  gHost.tileHandedOver(job);
}

void ReportJobProgress(int32_t outputMode) {
  int32_t pass = gHost.currentPass();
  if (pass < 1) return;
  uint32_t now = gHost.nowSeconds();
  // The clock counts whole seconds: a changed second is the next report.
  if (now - gState.lastProgressSecond < 1u) return;
  gState.lastProgressSecond = now;
  int32_t passes = gHost.passCount();
  if (passes < 1) passes = 1;
  float fraction = static_cast<float>((pass - 1) * gState.tileCount + gState.done) /
                   static_cast<float>(passes * gState.tileCount);
  if (outputMode == kModeFinal)
    gHost.reportProgress(static_cast<int32_t>(fraction * 1000.0f), 1000);
  else if (outputMode == kModeExport)
    gHost.showProgressFraction(fraction);
}

// The dispatcher's step for the finished tile of a slot.
void OnTileDone(int32_t slot) {
  TileJob* job = gSlots.cell[slot];
  assert(job && "a done event without a tile");
  if (!job) return;
  // The worker has signalled done and waits for its next tile.
  const int32_t kind = job->kind;
  const JobSpec spec = job->spec;

  // Poll for an abort, in the final render only.
  const int32_t outputMode = gHost.outputMode();
  if (outputMode == kModeFinal) {
    if (gHost.abortRequested()) {
      gState.cancel = 1;
      gHost.setHostResult(kResultUserCancel);
      gHost.setStatusCode(kStatusUserAbort);
    }
    // The host may have answered an earlier tile's request with a cancel.
    if (gHost.hostResult() == kResultUserCancel) gState.cancel = 1;
  }
  const bool stopping = gState.cancel || gState.failed;

  // Hand-off, then free the tile (for a render tile the renderer's release
  // hook frees the tile's caches and views here).
  if (!stopping) HandOverTile(job, outputMode);
  gSlots.cell[slot] = nullptr;
  FreeJob(job);

  // The next tile in index order on the slot that became free.
  if (!stopping && gState.started < gState.tileCount) {
    if (!StartTile(gState.started, kind, spec, slot)) gState.failed = 1;
  }

  // Count the tile; the loop ends when every tile is done, or on a stop
  // once every started tile is.
  gState.done += 1;
  if (gState.done >= gState.tileCount) gState.running = 0;
  if ((gState.cancel || gState.failed) && gState.done >= gState.started) gState.running = 0;

  // Progress, at most once a second.
  ReportJobProgress(outputMode);
}

// A wait that failed leaves no way to tell which tile finished: each
// running tile's own done signal is awaited and the tile freed without
// hand-off.
void DrainSlots() {
  for (int32_t i = 0; i < gState.slotCount; ++i) {
    if (!gSlots.cell[i]) continue;
    EventWait(gSlots.done[i]);
    FreeJob(gSlots.cell[i]);
    gSlots.cell[i] = nullptr;
    gState.done += 1;
  }
  gState.running = 0;
}

void CloseSlotEvents() {
  for (int32_t i = 0; i < kMaxWorkerSlots; ++i) {
    EventClose(gSlots.start[i]);
    EventClose(gSlots.done[i]);
    gSlots.start[i] = gSlots.done[i] = nullptr;
  }
}

void ComputeThreadCount() {
  int32_t slots = ProcessorCount();
  if (slots < 1) slots = 1;
  if (gSlotLimit > 0 && slots > gSlotLimit) slots = gSlotLimit;
  if (slots > gState.tileCount) slots = gState.tileCount;
  if (slots > kMaxWorkerSlots) slots = kMaxWorkerSlots;
  gState.slotCount = slots;
}

}  // namespace

void SetSchedulerHost(const SchedulerHost* host) {
  gHost = host ? *host : kDefaultHost;
  Fill(gHost.outputMode, kDefaultHost.outputMode);
  Fill(gHost.abortRequested, kDefaultHost.abortRequested);
  Fill(gHost.hostResult, kDefaultHost.hostResult);
  Fill(gHost.setHostResult, kDefaultHost.setHostResult);
  Fill(gHost.setStatusCode, kDefaultHost.setStatusCode);
  Fill(gHost.reportProgress, kDefaultHost.reportProgress);
  Fill(gHost.passCount, kDefaultHost.passCount);
  Fill(gHost.currentPass, kDefaultHost.currentPass);
  Fill(gHost.nowSeconds, kDefaultHost.nowSeconds);
  Fill(gHost.showProgressFraction, kDefaultHost.showProgressFraction);
  Fill(gHost.renderArea, kDefaultHost.renderArea);
  Fill(gHost.setHostRects, kDefaultHost.setHostRects);
  Fill(gHost.advanceHostState, kDefaultHost.advanceHostState);
  Fill(gHost.tileHandedOver, kDefaultHost.tileHandedOver);
}

void SetTileHooks(int32_t kind, const TileHooks* hooks) {
  for (int32_t i = 0; i < gHookedCount; ++i) {
    if (gHooked[i].kind != kind) continue;
    if (hooks != nullptr) {
      gHooked[i].hooks = *hooks;
    } else {
      gHooked[i] = gHooked[--gHookedCount];
    }
    return;
  }
  assert(hooks == nullptr || gHookedCount < kMaxHookedKinds);
  if (hooks != nullptr && gHookedCount < kMaxHookedKinds) gHooked[gHookedCount++] = {kind, *hooks};
}

void SetWorkerSlotLimit(int32_t slots) { gSlotLimit = slots > 0 ? slots : 0; }

void SetWorkerThreadStarter(WorkerThreadStarter starter) { gStartThread = starter ? starter : ThreadStart; }

const SchedulerState& CurrentSchedulerState() { return gState; }

JobResult RunTiledJob(int32_t kind, JobSpec spec, int16_t mode) {
  assert(!gJobActive && "a tiled job was started while another runs");
  if (gJobActive) return kJobFailed;

  // Counters cleared, the clock one second back so that the first
  // finished tile reports at once, and the plan over the job's area.
  gState = SchedulerState{};
  gState.lastProgressSecond = gHost.nowSeconds() - 1u;
  const VRect area = AsksHostForTiles(kind) ? gHost.renderArea() : spec.rect;
  SetupDefaultTiling(&gState.plan, area, mode);
  gState.tileCount = gState.plan.tileCount;
  // An empty area is done at once; an area too big to count its tiles in 32
  // bits is refused.
  if (gState.tileCount <= 0) {
    const bool empty = gState.plan.width <= 0 || gState.plan.height <= 0;
    return empty ? kJobCompleted : kJobFailed;
  }

  // The worker slots and their events.
  ComputeThreadCount();
  for (int32_t i = 0; i < gState.slotCount; ++i) {
    gSlots.start[i] = EventCreate();
    gSlots.done[i] = EventCreate();
    if (!gSlots.start[i] || !gSlots.done[i]) {
      CloseSlotEvents();
      gState.failed = 1;
      return kJobFailed;
    }
  }
  gJobActive = true;

  // Tile i starts on slot i, with the slot's thread.
  for (int32_t i = 0; i < gState.slotCount; ++i) {
    if (!StartTile(i, kind, spec, i)) {
      gState.failed = 1;
      break;
    }
  }

  // The dispatcher loop; each wait hands over one tile, the lowest
  // finished slot first.
  gState.running = gState.started > 0 ? 1 : 0;
  while (gState.running) {
    int32_t slot = EventWaitAny(gSlots.done, gState.slotCount);
    if (slot < 0) {
      gState.failed = 1;
      DrainSlots();
      break;
    }
    OnTileDone(slot);
  }

  // The slots' threads end; the events go.
  EndSlotThreads();
  CloseSlotEvents();
  gJobActive = false;
  if (gState.failed) return kJobFailed;
  return gState.cancel ? kJobCancelled : kJobCompleted;
}

void ResetProgress() {
  gHost.reportProgress(1, 100);
  gState.lastProgressSecond = gHost.nowSeconds() - 1u;
}

void SetupTiling(TilingPlan* plan, VRect area, int16_t mode) {
  plan->area = area;
  plan->width = area.right - area.left;
  plan->height = area.bottom - area.top;
  plan->mode = mode;
  plan->tileIndex = 0;
  plan->tileRect = VRect{-1, -1, -1, -1};
  // Square tiles in row-major order; the last column and row take the
  // remainders. An area without width or height has no tiles.
  if (plan->width <= 0 || plan->height <= 0 || plan->side <= 0) {
    plan->tilesPerRow = 0;
    plan->tileCount = 0;
    return;
  }
  plan->tilesPerRow = CeilDiv(plan->width, plan->side);
  const int64_t count = int64_t(plan->tilesPerRow) * CeilDiv(plan->height, plan->side);
  plan->tileCount = count <= INT32_MAX ? int32_t(count) : 0;
}

void SetupDefaultTiling(TilingPlan* plan, VRect area, int16_t mode) {
  if (!plan) return;
  plan->side = kJobTileSide;
  SetupTiling(plan, area, mode);
}

void TileRect(TilingPlan* plan) {
  if (plan->tileIndex < 0 || plan->tileIndex >= plan->tileCount) {
    plan->tileRect = VRect{-1, -1, -1, -1};  // a plan without that tile
    return;
  }
  const int32_t row = plan->tileIndex / plan->tilesPerRow;
  const int32_t column = plan->tileIndex - row * plan->tilesPerRow;
  const int32_t width = TileSpan(column, plan->width, plan->side);
  const int32_t height = TileSpan(row, plan->height, plan->side);
  plan->tileRect.top = plan->side * row;
  plan->tileRect.left = plan->side * column;
  plan->tileRect.bottom = plan->tileRect.top + height;
  plan->tileRect.right = plan->tileRect.left + width;
}
