#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Usage: setup.sh [screenshots]
set -euo pipefail

packages=(build-essential cmake python3 libgtest-dev libbenchmark-dev g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
          wine wine32:i386 xvfb fonts-wine clang-14 libclang-rt-14-dev zip strace groff-base gettext)
if [ "${1:-}" = screenshots ]; then
  packages+=(x11-apps imagemagick)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
# Wine runs the 32-bit Windows program with the i386 libraries.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
