#!/usr/bin/env bash
# Runs every test of both targets: the layer check, native, native under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded code and whole
# renders under ThreadSanitizer, and the Windows build under wine.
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

run_native "$root/build/native"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_native "$root/build/asan" -DORBIMAP_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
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
DISPLAY=$display ctest --test-dir "$win" -j "$jobs" --output-on-failure
