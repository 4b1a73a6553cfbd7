// Times the whole job as a user runs it: the orbimap program, as its own
// process, over an 8192 x 4096 equirectangular photograph stored as an
// uncompressed TIFF, turned by latitude 20 and longitude 30 and written as a
// TIFF, against ffmpeg's v360 filter on the same file with bilinear and with
// lanczos interpolation (uncompressed TIFF out), in the same run and in turn,
// so that all three meet the same machine. Prints the median wall time, the
// CPU time and the peak memory of each, and orbimap's ratios to the two
// filters against their goals. Without ffmpeg on the PATH only orbimap is
// timed.
//
//   process_bench [--runs N] [--input FILE.tif] [--width W] [--keep]
//                 [--orbimap PATH]...
//
// --input takes a photograph of your own (any image orbimap and ffmpeg read);
// otherwise a generated one, W x W/2 pixels (8192 unless --width), with the
// grain of a photograph, is written to a temp folder. --keep leaves the temp
// folder and the results in place. --orbimap times another build of the
// program beside this tree's (say, one from before a change) in the same
// turns; the ratios are this tree's.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Measure {
  double wall;     // seconds
  double cpu;      // user + system seconds
  double peakMiB;  // resident set
  bool ok;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Runs the command as a child process with its output and errors discarded.
Measure Run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Measure m = {};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return m;
  int status = 0;
  rusage usage = {};
  if (wait4(child, &status, 0, &usage) != child) return m;
  m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  m.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  size_t from = 0;
  while (from <= folders.size()) {
    const size_t to = std::min(folders.find(':', from), folders.size());
    const fs::path candidate = fs::path(folders.substr(from, to - from)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// A sample of the photograph's grain: a hash of the position, -1..1.
float Grain(uint32_t x, uint32_t y, uint32_t channel) {
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ channel * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

// Writes a photograph-like panorama: a sky and a ground that change with the
// direction, structure at several scales and grain in every pixel, so that
// neither the reader nor a compressor meets flat runs. RGB, 8 bits, one strip
// of 64 rows after another, uncompressed.
bool WritePhotograph(const std::string& path, int32_t width, int32_t height) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(3));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(PHOTOMETRIC_RGB));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(COMPRESSION_NONE));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(64));
  // Per column and per row: the structure that depends on one axis alone.
  constexpr float kTwoPi = 6.2831853f;
  std::vector<float> columnWave(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x) {
    const float t = kTwoPi * (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
    columnWave[static_cast<size_t>(x)] = 0.5f * std::sin(7.0f * t) + 0.3f * std::sin(53.0f * t + 1.0f) +
                                         0.2f * std::sin(401.0f * t + 2.0f);
  }
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  bool ok = true;
  for (int32_t y = 0; y < height && ok; ++y) {
    const float latitude = 3.1415927f * (0.5f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
    const bool sky = latitude > 0.0f;
    const float rowWave = std::sin(31.0f * latitude) * 0.5f + std::sin(211.0f * latitude + 0.5f) * 0.5f;
    for (int32_t x = 0; x < width; ++x) {
      const float structure = columnWave[static_cast<size_t>(x)] * (sky ? 0.4f : 1.0f) + rowWave * 0.6f;
      const float base[3] = {sky ? 0.45f : 0.50f, sky ? 0.62f : 0.40f, sky ? 0.90f : 0.25f};
      for (int32_t c = 0; c < 3; ++c) {
        const float v = base[c] + 0.12f * structure + 0.06f * Grain(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                                                     static_cast<uint32_t>(c));
        row[static_cast<size_t>(x) * 3 + static_cast<size_t>(c)] =
            static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
    ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  ok = TIFFFlush(tif) != 0 && ok;
  TIFFClose(tif);
  return ok;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Tool {
  std::string name;
  std::vector<std::string> command;
  std::vector<double> walls = {}, cpus = {}, peaks = {};
  bool failed = false;
};

void PrintRatio(const char* what, double ours, double theirs, double goal) {
  const double ratio = ours / theirs;
  std::printf("  %-34s %6.2f   goal at most %.2f: %s\n", what, ratio, goal, ratio <= goal ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
  int32_t runs = 3;
  int32_t width = 8192;
  std::string input;
  bool keep = false;
  std::vector<std::string> others;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--width" && i + 1 < argc) {
      width = std::atoi(argv[++i]);
    } else if (arg == "--input" && i + 1 < argc) {
      input = argv[++i];
    } else if (arg == "--keep") {
      keep = true;
    } else if (arg == "--orbimap" && i + 1 < argc) {
      others.push_back(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: process_bench [--runs N] [--input FILE.tif] [--width W] [--keep] [--orbimap PATH]...\n");
      return 2;
    }
  }
  if (runs < 1 || width < 16 || width > 65536) {
    std::fprintf(stderr, "process_bench: --runs takes 1 or more, --width 16 to 65536\n");
    return 2;
  }

  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec) / ("orbimap-process-bench-" + std::to_string(getpid()));
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "process_bench: no temp folder: %s\n", ec.message().c_str());
    return 1;
  }
  if (input.empty()) {
    input = (folder / "photograph.tif").string();
    std::printf("writing a %d x %d photograph as an uncompressed TIFF ...\n", width, width / 2);
    std::fflush(stdout);
    if (!WritePhotograph(input, width, width / 2)) {
      std::fprintf(stderr, "process_bench: cannot write %s\n", input.c_str());
      return 1;
    }
  }

  std::vector<Tool> tools;
  tools.push_back({"orbimap", {ORBIMAP_CLI_PATH, input, (folder / "orbimap.tif").string(), "--set", "latitude=20",
                               "--set", "longitude=30"}});
  for (size_t k = 0; k < others.size(); ++k) {
    std::printf("orbimap %zu: %s\n", k + 1, others[k].c_str());
    tools.push_back({"orbimap " + std::to_string(k + 1), {others[k], input, (folder / ("other" + std::to_string(k) + ".tif")).string(),
                                          "--set", "latitude=20", "--set", "longitude=30"}});
  }
  const size_t firstFilter = tools.size();
  const bool ffmpeg = OnPath("ffmpeg");
  if (ffmpeg) {
    const struct {
      const char* name;
      const char* interp;
    } filters[] = {{"v360 bilinear", "linear"}, {"v360 lanczos", "lanczos"}};
    for (const auto& filter : filters) {
      tools.push_back({filter.name,
                       {"ffmpeg", "-v", "error", "-y", "-i", input, "-vf",
                        std::string("v360=e:e:pitch=20:yaw=30:interp=") + filter.interp, "-compression_algo", "raw",
                        (folder / (std::string("v360-") + filter.interp + ".tif")).string()}});
    }
  } else {
    std::printf("ffmpeg is not on the PATH (Debian's package ffmpeg has it): only orbimap is timed\n");
  }

  std::printf("%s, latitude 20, longitude 30, %d run%s of each in turn\n", input.c_str(), runs, runs == 1 ? "" : "s");
  std::fflush(stdout);
  for (int32_t r = 0; r < runs; ++r) {
    for (Tool& tool : tools) {
      const Measure m = Run(tool.command);
      if (!m.ok) {
        tool.failed = true;
        continue;
      }
      tool.walls.push_back(m.wall);
      tool.cpus.push_back(m.cpu);
      tool.peaks.push_back(m.peakMiB);
    }
  }

  std::printf("\n%-16s %10s %10s %12s\n", "", "wall s", "CPU s", "peak MiB");
  for (const Tool& tool : tools) {
    if (tool.failed) {
      std::printf("%-16s failed (run it by hand: %s ...)\n", tool.name.c_str(), tool.command[0].c_str());
      continue;
    }
    std::printf("%-16s %10.2f %10.2f %12.0f\n", tool.name.c_str(), Median(tool.walls), Median(tool.cpus),
                *std::max_element(tool.peaks.begin(), tool.peaks.end()));
  }
  const Tool& bilinear = tools[firstFilter];
  const Tool& lanczos = tools[firstFilter + 1];
  const bool comparable = ffmpeg && !tools[0].failed && !bilinear.failed && !lanczos.failed;
  if (comparable) {
    const double ours = Median(tools[0].walls);
    std::printf("\norbimap's wall time (median) against v360's:\n");
    PrintRatio("to v360 bilinear", ours, Median(bilinear.walls), 1.0);
    PrintRatio("to v360 lanczos", ours, Median(lanczos.walls), 0.25);
    const double ourPeak = *std::max_element(tools[0].peaks.begin(), tools[0].peaks.end());
    const double theirPeak = std::min(*std::max_element(bilinear.peaks.begin(), bilinear.peaks.end()),
                                      *std::max_element(lanczos.peaks.begin(), lanczos.peaks.end()));
    std::printf("  %-34s %6.0f MiB against %.0f MiB: %s\n", "peak memory", ourPeak, theirPeak,
                ourPeak < theirPeak ? "below" : "not below");
  }
  if (keep) {
    std::printf("\nthe files are in %s\n", folder.c_str());
  } else {
    fs::remove_all(folder, ec);
  }
  return tools[0].failed ? 1 : 0;
}
