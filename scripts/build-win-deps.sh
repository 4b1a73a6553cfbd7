#!/usr/bin/env bash
# Cross-builds the image libraries of the Windows host and plug-in (libjpeg with
# the release-6 interface, zlib, libpng, libtiff) as static mingw-w64 libraries
# from Debian's own source packages, into PREFIX (default build/deps-win64).
#
# The sources come from the same Debian archive that the system's apt list
# names, through a private deb-src list: the system's apt configuration is
# never changed. A finished prefix is kept and reused.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build/deps-win64}
work=${2:-$root/build/deps-win64-src}
stamp="$prefix/.built-v1"
if [ -f "$stamp" ]; then
  echo "Windows libraries ready in $prefix"
  exit 0
fi

mkdir -p "$work/apt/lists/partial" "$work/apt/parts" "$work/dl"

# A deb-src copy of the system's Debian entries (the security suite keeps no
# sources of older point releases, so only the main suites are listed).
python3 - "$work/apt/parts/debian.sources" <<'EOF'
import glob, sys
stanzas = []
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in open(path).read().split('\n\n'):
        lines = stanza.strip().splitlines()
        if not any(l.strip() == 'Types: deb' for l in lines):
            continue
        if any('debian-security' in l for l in lines if l.startswith('URIs:')):
            continue
        stanzas.append('\n'.join('Types: deb-src' if l.strip() == 'Types: deb' else l for l in lines))
if not stanzas:
    sys.exit('no Debian deb822 entries found under /etc/apt/sources.list.d')
open(sys.argv[1], 'w').write('\n\n'.join(stanzas) + '\n')
EOF

apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/parts"
          -o "Dir::State::Lists=$work/apt/lists" -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
(cd "$work/dl" && apt-get "${apt_opts[@]}" source --download-only -qq \
   libjpeg-turbo zlib libpng1.6 tiff)

# Unpack each package with Debian's patches applied.
unpack() {
  local dsc
  dsc=$(ls "$work/dl/$1"_*.dsc | head -n 1)
  rm -rf "$work/src/$1"
  mkdir -p "$work/src"
  dpkg-source --no-check -x "$dsc" "$work/src/$1" >/dev/null
}
for p in libjpeg-turbo zlib libpng1.6 tiff; do unpack "$p"; done

toolchain="$root/cmake/mingw-w64-x86_64.cmake"
build() {
  local name=$1; shift
  cmake -S "$work/src/$name" -B "$work/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DORBIMAP_WIN_DEPS="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >/dev/null
  ninja -C "$work/build/$name" install >/dev/null
}

build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_JPEG8=OFF -DWITH_TURBOJPEG=OFF -DWITH_CRT_DLL=OFF
# Debian's zlib source drops the win32 resource files, so only the static
# library target is built, and installed by hand under its usual name.
cmake -S "$work/src/zlib" -B "$work/build/zlib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$work/build/zlib" zlibstatic >/dev/null
mkdir -p "$prefix/include" "$prefix/lib"
cp "$work/src/zlib/zlib.h" "$work/build/zlib/zconf.h" "$prefix/include/"
cp "$work/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
build tiff -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
  -Dtiff-docs=OFF -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF \
  -Dwebp=OFF -Dlibdeflate=OFF -Dcxx=OFF -Dzlib=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

touch "$stamp"
echo "Windows libraries ready in $prefix"
