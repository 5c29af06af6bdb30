#!/usr/bin/env bash
# Installs the Debian packages a job needs, when they are missing, with one line saying what.
# Usage: setup.sh [demo|release|tests|screenshots]   (tests when none is named)
#   demo         building the console programs: a compiler and CMake
#   release      also the Windows program's tool chain and the packaging tools
#   tests        also GoogleTest, Python, Wine with Xvfb, clang for the fuzzers, bash-completion
#   screenshots  the tests' set and the tools that take screenshots
set -euo pipefail

job=${1:-tests}
demo=(build-essential cmake)
release=("${demo[@]}" g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 zip dpkg-dev lintian)
tests=("${release[@]}" python3 libgtest-dev libbenchmark-dev wine wine32:i386 xvfb fonts-wine clang-14
       libclang-rt-14-dev strace groff-base bash-completion)
case $job in
  demo) packages=("${demo[@]}") what="the console programs' build" ;;
  release) packages=("${release[@]}") what="the release builds" ;;
  tests) packages=("${tests[@]}") what="the builds and the tests" ;;
  screenshots) packages=("${tests[@]}" x11-apps imagemagick) what="the tests and the screenshots" ;;
  *) echo "usage: setup.sh [demo|release|tests|screenshots]" >&2; exit 2 ;;
esac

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

echo "setup: installing ${missing[*]} (for $what)"
log=$(mktemp "${TMPDIR:-/tmp}/lingofix-setup.XXXXXX")
# Wine runs the 32-bit Windows program with the i386 libraries; nothing else needs them.
for package in "${missing[@]}"; do
  if [[ $package == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
done
export DEBIAN_FRONTEND=noninteractive
if ! { "${sudo_cmd[@]}" apt-get update -qq && "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: the install failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
