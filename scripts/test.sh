#!/usr/bin/env bash
# Runs every test of both targets: the layer check, native, native under
# AddressSanitizer and UndefinedBehaviorSanitizer (with renders of every input
# and output pair, and the settings reader under libFuzzer), the threaded code
# and whole renders under ThreadSanitizer, and the Windows build under wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

# The includes point one way down the layers.
"$root/scripts/check-layers.sh"

run_native() {  # build-dir, extra cmake options..., then -- ctest options
  local dir=$1; shift
  local cmake_opts=() ctest_opts=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_opts+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  ctest_opts=("$@")
  echo "== $(basename "$dir")"
  cmake -S "$root" -B "$dir" -G Ninja "${cmake_opts[@]}" >/dev/null
  ninja -C "$dir" -j "$jobs" >"$dir/build.log" || { cat "$dir/build.log"; exit 1; }
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure "${ctest_opts[@]}"
}

# A wide spread of the pairs of input and output projections rendered
# through the plug-in (the ctest runs take a smaller sample; every pair takes
# hours under the sanitizers), in one shard per processor side by side; any
# report of the sanitizers ends its shard.
sweep_wide_spread() {  # build-dir
  local dir=$1 logs="$1/test-tmp/render-sweep" pids=() failed=0
  echo "== $(basename "$dir"): a wide spread of input and output pairs"
  mkdir -p "$logs"
  for ((i = 0; i < jobs; i++)); do
    ORBIMAP_TEST_TMP="$logs/$i" ORBIMAP_SWEEP=wide ORBIMAP_SWEEP_SHARD="$i/$jobs" \
      "$dir/host/host_render_sweep_e2e_test" >"$logs/$i.log" 2>&1 &
    pids+=($!)
  done
  for ((i = 0; i < jobs; i++)); do
    wait "${pids[$i]}" || { failed=1; tail -n 40 "$logs/$i.log"; }
  done
  [ "$failed" = 0 ] || { echo "render sweep failed"; exit 1; }
}

# The settings reader under libFuzzer for a fixed number of inputs, from the
# corpus in the tree (new inputs go into the build folder), when clang's
# fuzzer runtime is there.
fuzz_settings_reader() {
  local dir="$root/build/fuzz"
  if ! command -v clang++ >/dev/null ||
     ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
       clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    echo "== fuzz: skipped (no clang with libFuzzer)"
    return
  fi
  echo "== fuzz: settings reader"
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DORBIMAP_SANITIZE=address -DORBIMAP_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  ninja -C "$dir" -j "$jobs" settings_reader_fuzz >"$dir/build.log" || { cat "$dir/build.log"; exit 1; }
  # Its scratch files in memory when the system offers a folder there.
  local scratch="$dir/tmp"
  [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
  mkdir -p "$dir/corpus" "$dir/tmp"
  TMPDIR="$scratch" "$dir/frame/settings_reader_fuzz" -runs=30000 -seed=1 -artifact_prefix="$dir/" \
    "$dir/corpus" "$root/frame/fuzz/corpus" >"$dir/fuzz.log" 2>&1 || { tail -n 40 "$dir/fuzz.log"; exit 1; }
  grep -E '^Done' "$dir/fuzz.log"
}

run_native "$root/build/native"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
run_native "$root/build/asan" -DORBIMAP_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
sweep_wide_spread "$root/build/asan"
fuzz_settings_reader
unset ASAN_OPTIONS UBSAN_OPTIONS
TSAN_OPTIONS=halt_on_error=1 \
  run_native "$root/build/tsan" -DORBIMAP_SANITIZE=thread -- -R '^(imaging_|render_|platform_|entry_render_driver_test)'

# Windows: the cross-built libraries, a private wine prefix (the build runs
# the dialog's resource generator in it, the tests run there), and a virtual
# display for the windows the dialog code opens. There is no window manager
# on it: wine draws the windows' frames itself.
echo "== windows"
"$root/scripts/build-win-deps.sh" "$root/build/deps-win64"
win="$root/build/windows"
mkdir -p "$win"
export WINEPREFIX="$win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
cmake -S "$root" -B "$win" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DORBIMAP_WIN_DEPS="$root/build/deps-win64" >/dev/null
ninja -C "$win" -j "$jobs" >"$win/build.log" || { cat "$win/build.log"; exit 1; }
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
# One wine server for the whole suite, with wine's own services started
# before the first test: tests that start side by side never meet a server
# that is still starting or already shutting down, and no service holds a
# test's output open after the test has ended.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
DISPLAY=$display wineboot >/dev/null 2>&1
DISPLAY=$display ctest --test-dir "$win" -j "$jobs" --output-on-failure
