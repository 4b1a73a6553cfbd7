#!/usr/bin/env bash
# Installs what is missing, builds the native plug-in and host, and runs the
# filter over the built-in sample panorama: with the given settings, or
# without any both with its defaults and as the net of a cube with glue
# tabs. Prints the paths of the results.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/native"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" orbimap orbimap-sample orbimap_plugin >"$build/demo-build.log" ||
  { cat "$build/demo-build.log"; exit 1; }
out="$root/build/demo"
mkdir -p "$out"
"$build/host/cli/orbimap-sample" "$out/sample.png" >/dev/null
if [ $# -gt 0 ]; then
  "$build/host/cli/orbimap" "$out/sample.png" "$out/result.png" "$@"
else
  "$build/host/cli/orbimap" "$out/sample.png" "$out/result.png"
  "$build/host/cli/orbimap" "$out/sample.png" "$out/cube.png" --set output=cube --set tabs=20
fi
