#!/usr/bin/env bash
# Checks that the includes point one way, down the layers of the README's
# Layout: a file may include the headers of its own layer and of the layers
# below it, never of a layer above. The host program stands apart: it
# includes only its own headers and the scripting terminology it shares with
# the plug-in. Tests, their support headers and the benchmarks may also
# include the host's headers, which serve them as their harness. Prints every include that
# points the wrong way and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of a path, from the bottom (0) up; "host" for the host program.
layer_of() {
  case "$1" in
    host/plugin_api.h|host/descriptor_suite.h|host/dialog_script_suite.h) echo 0 ;;  # the host interface
    platform/*) echo 0 ;;
    resources/tools/*) echo 2 ;;
    resources/*) echo 1 ;;
    render/imaging/*) echo 3 ;;
    projection/sphere/*) echo 4 ;;
    nets/*) echo 5 ;;
    projection/*) echo 6 ;;
    render/*) echo 7 ;;
    export/codec/*) echo 8 ;;
    frame/entry/*) echo 12 ;;
    frame/*) echo 9 ;;
    export/*) echo 10 ;;
    dialog/*) echo 11 ;;
    bench/*) echo 13 ;;
    host/*) echo host ;;
    *) echo unknown ;;
  esac
}

is_test_file() {
  case "$1" in
    bench/*|*_test.cpp|*test_*.h|*_test_*.h|*test_*.inc|*_reference.inc) return 0 ;;
    *) return 1 ;;
  esac
}

failures=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  if [ "$from" = unknown ]; then
    echo "check-layers: $file lies in no layer of the picture"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r target; do
    [ -f "$target" ] || continue  # system and library headers
    to=$(layer_of "$target")
    ok=1
    if [ "$from" = host ]; then
      case "$to" in host|0|1) ;; *) ok=0 ;; esac
      # The host's own code shares nothing of the plug-in but its interface
      # and its terminology; its tests may use the platform's test folder.
      if [ "$to" = 0 ] && [ "$target" != host/plugin_api.h ] && [ "$target" != host/descriptor_suite.h ] &&
         [ "$target" != host/dialog_script_suite.h ]; then
        is_test_file "$file" || ok=0
      fi
    elif [ "$to" = host ]; then
      is_test_file "$file" || ok=0
    elif [ "$to" = unknown ] || [ "$to" -gt "$from" ]; then
      ok=0
    fi
    if [ "$ok" = 0 ]; then
      echo "check-layers: $file includes $target, which lies above it"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.cpp' '*.h' '*.inc')

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) point up the layers"
  exit 1
fi
echo "check-layers: every include points down the layers"
