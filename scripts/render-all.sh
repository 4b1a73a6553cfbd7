#!/usr/bin/env bash
# Renders the built-in sample through every output id and every input id with
# the host program and prints one checksum line per render, so that a change
# that must not alter any picture can be checked before and after:
#
#   scripts/render-all.sh BUILD OUTDIR > before.txt   (and later after.txt)
#   diff before.txt after.txt
#
# BUILD is a build folder (build/native, or build/windows to run orbimap.exe
# under wine); OUTDIR receives the PNG files, named after their case. Each
# case runs twice: with the default view and turned (latitude 20, longitude
# 30, spin 80, field of view 120). Ids that no scripting code reaches (the
# hidden outputs) are set through a settings file whose output word is
# patched.
set -euo pipefail
build=${1:?usage: render-all.sh BUILD OUTDIR}
out=${2:?usage: render-all.sh BUILD OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -x "$build/host/cli/orbimap.exe" ] || [ -f "$build/host/cli/orbimap.exe" ]; then
  run=(wine "$build/host/cli/orbimap.exe")
  sample=("wine" "$build/host/cli/orbimap-sample.exe")
else
  run=("$build/host/cli/orbimap")
  sample=("$build/host/cli/orbimap-sample")
fi

# The cached settings and memory dots go to a temp folder of our own.
export TMPDIR="$out/tmp" TMP="$out/tmp" TEMP="$out/tmp"
mkdir -p "$TMPDIR"

"${sample[@]}" "$out/sample.png" --size 256x128 >/dev/null

turned=(--set latitude=20 --set longitude=30 --set spin=80 --set fov=120)

render() {  # name, then orbimap options
  local name=$1; shift
  if "${run[@]}" "$out/sample.png" "$out/$name.png" "$@" >/dev/null 2>"$out/$name.err"; then
    rm -f "$out/$name.err"
    echo "$name $(sha256sum <"$out/$name.png" | cut -c1-16)"
  else
    echo "$name failed $?"
  fi
}

for id in $(seq 1 337); do
  render "out$id" --set output="$id"
  render "out$id-turned" --set output="$id" "${turned[@]}"
done

# Hidden outputs: a settings file with the output word (item 21, byte 80)
# set to the id.
"${run[@]}" "$out/sample.png" "$out/seed.png" --set output=1 >/dev/null
cached="$TMPDIR/Orbimap 2 cached settings D"
if [ ! -f "$cached" ] && [ -n "${WINEPREFIX:-}" ]; then
  # Under wine the plug-in's temp folder is the prefix's own.
  cached=$(find "$WINEPREFIX/drive_c" -name 'Orbimap 2 cached settings D' -newer "$out/sample.png" | head -n 1)
fi
for id in 338 800 1038 1039 1040 1041 1042 1043 1046 1047; do
  preset="$out/hidden$id.k7k"
  cp "$cached" "$preset"
  python3 - "$preset" "$id" <<'EOF'
import struct, sys
path, value = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, 'rb').read())
data[80:84] = struct.pack('>i', value)
open(path, 'wb').write(bytes(data))
EOF
  render "out$id" --settings "$preset"
  render "out$id-turned" --settings "$preset" "${turned[@]}"
done

for id in $(seq 1 33); do
  render "in$id" --set input="$id"
  render "in$id-turned" --set input="$id" "${turned[@]}"
  render "in$id-mollweide" --set input="$id" --set output=46
done

# A few settings that change the mapping's tail: flip, anamorphosis, false
# colours and edges, the glue modes.
for id in 1 5 13 36 46 64 80 85 143; do
  render "out$id-flip" --set output="$id" --set flip=true "${turned[@]}"
  render "out$id-anamorphosis" --set output="$id" --set anamorphosis=true
done
