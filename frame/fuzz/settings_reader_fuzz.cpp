// The settings reader under libFuzzer: any bytes as a settings file. A
// stream that loads must leave every id and every angle and amount in its
// range, write back and load again to the same settings, and the thumbnail
// mode must change nothing. A broken rule traps, which the fuzzer reports.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/settings_file.h"
#include "resources/script_keys.h"

namespace {

// A folder of the fuzzer's own for the files it reads and writes, removed
// when the fuzzer ends.
const std::string& Folder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orbimap-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
  }();
  static const bool removedAtExit = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  }) == 0;
  (void)removedAtExit;
  return folder;
}

PathRecord Record(const char* name) {
  PathRecord record = {};
  std::snprintf(record.path, sizeof record.path, "%s%s", Folder().c_str(), name);
  return record;
}

// A broken rule is named on standard error, then traps.
#define REQUIRE(rule)                                      \
  do {                                                     \
    if (!(rule)) {                                         \
      std::fprintf(stderr, "broken rule: %s\n", #rule);   \
      __builtin_trap();                                    \
    }                                                      \
  } while (0)

bool InRange(float value, const char* key) {
  const ScriptKeyInfo* info = FindScriptKey(MakeScriptCode({key[0], key[1], key[2], key[3], 0}));
  return std::isfinite(value) && value >= info->minimum && value <= info->maximum;
}

// Every field but three that a round trip need not keep: the writer's
// scratch word, the spare floats (the stream keeps them to 0.01 truncated,
// so they drift by a step) and spareInt19 (read from two words that the
// writer writes as constants).
bool SameSettings(ParameterRecord a, ParameterRecord b) {
  for (ParameterRecord* p : {&a, &b}) {
    p->scriptScratch = 0;
    p->spareInt19 = 0;
    p->spareFloat1 = p->spareFloat2 = p->spareFloat3 = 0.0f;
    p->spareFloat4 = p->spareFloat5 = p->spareFloat6 = 0.0f;
  }
  return std::memcmp(&a, &b, sizeof a) == 0;
}

ParameterRecord Defaults() {
  static ParameterRecord defaults = [] {
    ParameterRecord p;
    std::memset(&p, 0, sizeof p);
    gParams = &p;
    ResetParameters();
    gParams = nullptr;
    return p;
  }();
  return defaults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PathRecord input = Record("input.k7k");
  if (std::FILE* f = std::fopen(input.path, "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  // The thumbnail mode changes nothing.
  ParameterRecord untouched = Defaults();
  bool thumbLoaded = false;
  LoadSettingsRecord(&untouched, nullptr, &input, kReadThumbnailOnly, &thumbLoaded);
  const ParameterRecord defaults = Defaults();
  REQUIRE(std::memcmp(&untouched, &defaults, sizeof defaults) == 0);

  ParameterRecord loaded = Defaults();
  if (LoadSettingsRecord(&loaded, nullptr, &input, kReadLoad, &thumbLoaded) != kSettingsDone) {
    // A stream that fails changes nothing.
    REQUIRE(std::memcmp(&loaded, &defaults, sizeof defaults) == 0);
    return 0;
  }
  REQUIRE(InRange(loaded.latitude, "0034") && InRange(loaded.longitude, "0035") && InRange(loaded.spin, "0036") &&
          InRange(loaded.FOV, "0037") && InRange(loaded.tabs, "0038") && InRange(loaded.sharpen, "0039"));
  REQUIRE(loaded.input >= 1 && loaded.input <= 33 && loaded.glue >= 1 && loaded.glue <= 69 && loaded.grid2 >= 1 &&
          loaded.grid2 <= 7 && loaded.brickLayers >= 3 && loaded.brickLayers <= 150);
  // What was loaded writes back and loads to the same settings.
  const PathRecord again = Record("again.k7k");
  REQUIRE(SaveSettingsRecord(&loaded, nullptr, &again, false) == kSettingsDone);
  ParameterRecord reloaded = Defaults();
  REQUIRE(LoadSettingsRecord(&reloaded, nullptr, &again, kReadLoad, &thumbLoaded) == kSettingsDone);
  REQUIRE(SameSettings(loaded, reloaded));
  return 0;
}
