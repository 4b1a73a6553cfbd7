#!/usr/bin/env bash
# Installs what is missing, builds the native plug-in and host, and runs one
# filter over the built-in sample panorama. Prints the path of the result.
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
"$build/host/cli/orbimap" "$out/sample.png" "$out/result.png" "$@"
