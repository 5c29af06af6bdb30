#!/usr/bin/env bash
# Builds the native programs and tests as a Debian package build would: the compiler and
# linker flags of `dpkg-buildflags` with every hardening option, then the programs stripped
# the way packaging strips them, and runs the tests on that build.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
echo "distro-build: CXXFLAGS=$CXXFLAGS"
echo "distro-build: LDFLAGS=$LDFLAGS"

build=build/distro
# The flags are read when the folder is first configured.
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DLFX_STRIP=OFF -DLFX_TEST_HOOKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
for program in lingofix gxt-dump gxt-make; do
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$build/$program"
done
ls -l "$build/lingofix" "$build/gxt-dump" "$build/gxt-make"
ctest --test-dir "$build" --output-on-failure -j 8
echo "distro-build: all tests passed on the hardened, stripped build"
