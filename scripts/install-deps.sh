#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config python3 dpkg-dev
  libgtest-dev libbenchmark-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev
  g++-mingw-w64-x86-64-posix wine wine64 xvfb
  imagemagick proj-bin jpeginfo exiv2 libimage-exiftool-perl admesh assimp-utils
  ffmpeg python3-psd-tools tidy
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
