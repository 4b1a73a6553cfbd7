#pragma once
// The tile scheduler: runs one job over a rectangular area on worker threads.
// The area is cut into 128 x 128 tiles; every tile gets its own TileJob and
// runs on one of a fixed number of worker slots, each with one worker thread
// for the length of the job, and the dispatcher on the host's thread waits
// for finished tiles, hands them over, frees them and starts the next tile on
// the freed slot. The dispatcher is the only code that calls the host while
// a job runs. One job at a time; jobs are never nested.

#include <cstdint>

#include "host/plugin_api.h"
#include "platform/threads.h"
#include "render/imaging/tiling.h"

struct TiledImage;

// The job kinds the scheduler runs itself (a TileJob's kind); every other
// kind runs through the hooks installed for it.
constexpr int32_t kJobMipReduce = -1000;  // one mip level by the 2:1 reduction
constexpr int32_t kJobMipResample = -1001;  // one mip level by resampling

// Side of the square tiles of every job.
constexpr int32_t kJobTileSide = 128;
// Most worker slots of one job: one wait covers at most this many events.
constexpr int32_t kMaxWorkerSlots = kMaxWaitEvents;
// Stack of every worker thread, in bytes.
constexpr size_t kWorkerStackBytes = 200000;

// The description of a job, copied into every tile.
struct JobSpec {
  TiledImage* image;  // mip jobs: the image worked on; render jobs: none
  int32_t level;  // mip jobs: the source level L; render: -1
  VRect rect;  // the job's area; render jobs: empty (the RenderArea)
  const void* context;  // the kind's own record of the whole job, handed to every tile
};

// One tile's work. Built and freed on the host's thread; between its start
// event and its done event only its worker touches it.
struct TileJob {
  int32_t kind;
  TilingPlan plan;  // the job's plan with this tile's index and rectangle
  EventHandle startEvent;  // the slot's events, owned by the scheduler
  EventHandle doneEvent;
  JobSpec spec;
  void* work;  // the kind's own record of this tile, made by its set-up hook
};

// A job kind's side of its tiles, for the kinds the scheduler does not run
// itself (the mip kinds): the renderer installs the render tiles' hooks, a
// test its own kinds. A kind without hooks runs empty tiles over its spec's
// rect.
struct TileHooks {
  bool (*setupTile)(TileJob* job);     // host's thread, before the worker exists; false: no tile
  void (*runTile)(TileJob* job);       // the worker
  void (*handOverTile)(TileJob* job);  // host's thread, after the host's answer for the tile
  void (*releaseTile)(TileJob* job);   // host's thread: what the set-up made
  // The job covers the render area, and the host is asked for every finished
  // tile (not in exports) before it is handed over; otherwise the job covers
  // its spec's rect and the host is not asked.
  bool hostTiles;
};
// Installs (copied) or, with null, removes the hooks of a kind. At most
// kMaxHookedKinds kinds have hooks at a time.
constexpr int32_t kMaxHookedKinds = 4;
void SetTileHooks(int32_t kind, const TileHooks* hooks);

// How a job ended.
enum JobResult : int32_t {
  kJobCompleted = 0,  // every tile ran and was handed over
  kJobCancelled = 1,  // the final render was aborted; running tiles finished
  kJobFailed = 2,  // a tile or its thread could not be started (or the
                   // events not made); no further tile was started
};

// What the scheduler asks of the host's side. Every entry may be null; a
// null entry behaves as a host that offers nothing there (never aborts, no
// progress, an empty render area, result 0). Called on the host's thread only.
struct SchedulerHost {
  int32_t (*outputMode)();  // 0 final render, 1 preview, 2 export
  bool (*abortRequested)();  // the host's abort procedure
  int16_t (*hostResult)();
  void (*setHostResult)(int16_t result);
  void (*setStatusCode)(uint16_t code);
  void (*reportProgress)(int32_t done, int32_t total);  // progressProc(done + 1, total)
  int32_t (*passCount)();
  int32_t (*currentPass)();  // progress only while it is at least 1
  uint32_t (*nowSeconds)();  // calendar seconds, low 32 bits
  void (*showProgressFraction)(float fraction);  // the export progress window
  VRect (*renderArea)();  // the area of render jobs
  void (*setHostRects)(VRect tileRect);  // a render tile's request, relative to the area
  void (*advanceHostState)();  // the host's answer becomes the host result
  // Optional observer: each tile that was handed over (not after a cancel),
  // after its kind's own hand-off; its results are complete then.
  void (*tileHandedOver)(const TileJob* job);
};

// Installs the host's routines (copied); null restores the defaults.
void SetSchedulerHost(const SchedulerHost* host);

// At most this many worker slots from now on (the benchmark scales with it);
// 0 or less: as many as processors.
void SetWorkerSlotLimit(int32_t slots);

// How the scheduler starts its worker threads: ThreadStart unless replaced
// (tests replace it to make a start fail); null restores ThreadStart.
typedef bool (*WorkerThreadStarter)(ThreadHandle* out, ThreadProc proc, void* argument, size_t stackBytes);
void SetWorkerThreadStarter(WorkerThreadStarter starter);

// The record of the job that runs, touched only on the host's thread. It
// stays after a job and is rebuilt by the next one.
struct SchedulerState {
  int32_t tileCount;
  int32_t slotCount;
  int32_t started;  // tiles started so far (the next tile's index)
  int32_t done;  // tiles finished and handled by the dispatcher
  int32_t running;  // 1 while the dispatcher loop runs
  int32_t cancel;  // 1 once the final render was aborted
  int32_t failed;  // 1 once a tile could not be started
  uint32_t lastProgressSecond;
  TilingPlan plan;
};

const SchedulerState& CurrentSchedulerState();

// Runs a job of the kind over its area (the RenderArea for render jobs, the
// spec's rect otherwise) and returns when every started tile is done and its
// thread has ended. mode is the tiling mode, 0 from every caller. An area
// without tiles returns at once. Host's thread, never while a job runs.
JobResult RunTiledJob(int32_t kind, JobSpec spec, int16_t mode);

// Reports the start value to the host's progress (2 of 100) and restarts the
// progress clock, so the next finished tile reports at once.
void ResetProgress();

// Tiling of an area: SetupTiling keeps the plan's side; SetupDefaultTiling
// sets the side to 128 first (a null plan is ignored). TileRect fills the
// plan's tileRect from its tileIndex, relative to the area's top-left.
void SetupTiling(TilingPlan* plan, VRect area, int16_t mode);
void SetupDefaultTiling(TilingPlan* plan, VRect area, int16_t mode);
void TileRect(TilingPlan* plan);
