#!/usr/bin/env bash
# Installs what is missing, builds the native plug-in and host, and runs the
# filter over the built-in sample panorama a few times, each with settings
# that show a reprojection: a little planet, a Mollweide world map turned by
# 30 degrees of longitude, the sphere seen in a mirror ball, and the net of
# a cube with glue tabs. Prints each result with the command that made it.
# Options given to the script render one more result, build/demo/result.png,
# with those options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/native"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" orbimap orbimap-sample orbimap_plugin >"$build/demo-build.log" ||
  { cat "$build/demo-build.log"; exit 1; }
out="$root/build/demo"
mkdir -p "$out"
cd "$root"
orbimap=build/native/host/cli/orbimap
sample=build/demo/sample.png
build/native/host/cli/orbimap-sample "$sample" >/dev/null
echo "The sample panorama (equirectangular, the filter's default input): $sample"

render() {  # result name, then orbimap options
  local result="build/demo/$1.png"
  shift
  "$orbimap" "$sample" "$result" "$@" >/dev/null
  echo
  echo "$result"
  echo "  made by: $orbimap $sample $result$(printf ' %q' "$@")"
}

render little-planet --set output=stereographic --set latitude=-90 --set FOV=110
render mollweide --set output=Mollweide --set longitude=30
render mirror-ball --set output="mirror ball" --set latitude=20
render cube-net --set output=cube --set tabs=20

if [ $# -gt 0 ]; then
  render result "$@"
fi
echo
echo "Every setting and menu value: $orbimap --list, $orbimap --list output"
