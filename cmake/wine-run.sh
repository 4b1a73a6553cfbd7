#!/bin/sh
# Runs a cross-built Windows program under wine, quietly, in the prefix the
# test script prepared (WINEPREFIX is set by the caller).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
