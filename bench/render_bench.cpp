// Times a final render of a generated equirectangular panorama (8192 x 4096
// RGB 8-bit unless a width is given; the height is half of it) onto the
// equirectangular output turned by latitude 20 and longitude 30, through the
// real host session, with one worker slot and with all processors. Prints
// seconds per output megapixel, MapPixel calls and source texels read per
// output pixel, and the time split between the import of the host's image,
// the pyramid, the render and the compositing. A slot count runs that one
// configuration only (0 = all processors).
//
// With --preview it times the dialog's preview redraw instead: the same
// source imported once, then preview renders of a 1000 x 500 preview
// control at the default preview quality through RebuildPreview, at 100 %
// and at the zoom that fits the image into the control; it prints the
// median and the slowest of the redraws against the 33 ms of a frame at 30
// frames a second. A slot count caps the worker slots (0 = as the
// scheduler chooses).
//
//   render_bench [width [slots]]
//   render_bench --preview [width [slots]]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/engine_state.h"
#include "frame/entry/plugin_main.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/preview_area.h"
#include "frame/render_driver.h"
#include "frame/source_import.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "platform/threads.h"
#include "projection/input_projections.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/tile_scheduler.h"
#include "render/source_prep.h"
#include "render/tile_job.h"

namespace {

struct Timings {
  double import, pyramid, render, composite;
  RenderStatistics stats;
  bool ok;
};

Timings gTimings;

// The preview mode's redraws: seconds of each, at 100 % and at the fitting
// zoom, and that zoom.
constexpr int32_t kPreviewRedraws = 25;
constexpr int32_t kPreviewWidth = 1000;
constexpr int32_t kPreviewHeight = 500;
bool gPreviewMode = false;
std::vector<double> gRedrawsFull, gRedrawsFit;
int32_t gFitZoom = 1;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BenchPluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result);

// Preview redraws as the dialog makes them, the source already imported: a
// 1000 x 500 control, at 100 % and at the zoom that fits the image.
void TimePreviewRedraws() {
  gEngine->previewControlRect = VRect{0, 0, kPreviewHeight, kPreviewWidth};
  VRect control = gEngine->previewControlRect;
  ComputeFitZoom(gEngine, GetFilterRect(), &control, &gFitZoom);
  for (int32_t zoom : {1, gFitZoom}) {
    gParams->zoomDivisor = zoom;
    std::vector<double>& times = zoom == 1 ? gRedrawsFull : gRedrawsFit;
    for (int32_t i = 0; i < kPreviewRedraws; ++i) {
      const auto start = std::chrono::steady_clock::now();
      RebuildPreview(gEngine);
      times.push_back(Since(start));
    }
  }
  FreePreviewBuffer(gEngine);
  gTimings.ok = gTimings.ok && HostResult() == 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Slowest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

int PreviewMain(int32_t width) {
  const int32_t height = width / 2;
  std::printf("preview redraws of a %d x %d control from a %d x %d RGB 8-bit panorama, default quality\n",
              kPreviewWidth, kPreviewHeight, width, height);
  HostSession session;
  session.image = SmoothPanoramaImage(width, height, 3, false, 8);
  gPreviewMode = true;
  gTimings = {};
  const HostRunResult run = RunFilter(session, BenchPluginMain);
  if (!run.ok || !gTimings.ok) {
    std::fprintf(stderr, "the preview failed: %s\n", run.message.c_str());
    return 1;
  }
  std::printf("%8s %10s %10s %8s\n", "zoom", "median ms", "slowest ms", "goal ms");
  std::printf("%7d%% %10.1f %10.1f %8d\n", 100, Median(gRedrawsFull) * 1e3, Slowest(gRedrawsFull) * 1e3, 33);
  std::printf("%7d%% %10.1f %10.1f %8d\n", 100 / gFitZoom, Median(gRedrawsFit) * 1e3, Slowest(gRedrawsFit) * 1e3, 33);
  return 0;
}

// The start selector of the benchmark: the filter's start without the
// dialog, each step of the render timed on its own.
void BenchStart(void* record, intptr_t* data, int16_t* result) {
  gResult = result;
  gDataSlot = data;
  gFilterRecord = static_cast<FilterRecord*>(record);
  LockHandles();
  if (gParams == nullptr || gEngine == nullptr || !AllocEngineBuffers(gEngine)) return;
  EngineStartup(gEngine);
  InstallSchedulerHost();
  gParams->input = 1;
  gParams->output = 1;
  gParams->latitude = 20.0f;
  gParams->longitude = 30.0f;
  gParams->spin = 0.0f;
  gParams->glue = 1;
  gParams->outputMode = kOutputModeFinal;
  const VRect filter = GetFilterRect();
  TiledImage* source = &gEngine->images[kSourceImage];
  gTimings.ok = ImageCreate(source, filter.right - filter.left, filter.bottom - filter.top, SourcePixelType(),
                            kWrapClamp, false);
  if (gTimings.ok) {
    auto start = std::chrono::steady_clock::now();
    gTimings.ok = ReadHostSource(source);
    gTimings.import = Since(start);
    source->wrapMode = InputRowOf(gParams->input).wrapMode;
    source->edgeMode = InputRowOf(gParams->input).edgeMode;
    start = std::chrono::steady_clock::now();
    gTimings.ok = gTimings.ok && BuildMipmaps(source);
    gTimings.pyramid = Since(start);
    gParams->sourceImported = 1;
    if (gPreviewMode) {
      TimePreviewRedraws();
      ClearHostRects();
      FinishFilter(gEngine);
      return;
    }
    ResetRenderStatistics();
    start = std::chrono::steady_clock::now();
    Render(kOutputModeFinal);
    const double total = Since(start);
    gTimings.stats = CurrentRenderStatistics();
    gTimings.composite = gTimings.stats.compositeSeconds;
    gTimings.render = total - gTimings.composite;
    gTimings.ok = gTimings.ok && HostResult() == 0;
  }
  ClearHostRects();
  FinishFilter(gEngine);
}

void BenchPluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result) {
  if (selector == kSelectorStart) {
    BenchStart(record, data, result);
    return;
  }
  PluginMain(selector, record, data, result);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--preview") == 0) {
    const int32_t width = argc > 2 ? std::atoi(argv[2]) : 8192;
    const int32_t slots = argc > 3 ? std::atoi(argv[3]) : 0;
    if (width < 2 || slots < 0) {
      std::fprintf(stderr, "usage: render_bench --preview [width [slots]]\n");
      return 2;
    }
    SetWorkerSlotLimit(slots);
    return PreviewMain(width);
  }
  const int32_t width = argc > 1 ? std::atoi(argv[1]) : 8192;
  const int32_t height = width / 2;
  const int32_t onlySlots = argc > 2 ? std::atoi(argv[2]) : -1;
  if (width < 2 || (argc > 2 && onlySlots < 0)) {
    std::fprintf(stderr, "usage: render_bench [width [slots]]\n");
    return 2;
  }
  std::printf("final render of a %d x %d RGB 8-bit panorama, latitude 20, longitude 30\n", width, height);
  std::printf("%6s %9s %8s %10s %10s %8s %8s %8s %8s\n", "slots", "seconds", "s/Mpx", "maps/px", "texels/px",
              "import", "pyramid", "render", "composite");
  const HostImage image = SmoothPanoramaImage(width, height, 3, false, 8);
  const double megapixels = static_cast<double>(width) * height / 1e6;
  const int32_t configurations[2] = {onlySlots >= 0 ? onlySlots : 1, 0};
  const int32_t configurationCount = onlySlots >= 0 ? 1 : 2;
  for (int32_t i = 0; i < configurationCount; ++i) {
    const int32_t slots = configurations[i];
    SetWorkerSlotLimit(slots);
    HostSession session;
    session.image = image;
    gTimings = {};
    const HostRunResult run = RunFilter(session, BenchPluginMain);
    if (!run.ok || !gTimings.ok) {
      std::fprintf(stderr, "the render failed: %s\n", run.message.c_str());
      return 1;
    }
    const double seconds = gTimings.import + gTimings.pyramid + gTimings.render + gTimings.composite;
    const double pixels = static_cast<double>(gTimings.stats.pixels);
    std::printf("%6d %9.2f %8.3f %10.2f %10.1f %8.2f %8.2f %8.2f %8.2f\n", slots == 0 ? ProcessorCount() : slots,
                seconds, seconds / megapixels, gTimings.stats.mapCalls / pixels, gTimings.stats.texelReads / pixels,
                gTimings.import, gTimings.pyramid, gTimings.render, gTimings.composite);
  }
  return 0;
}
