#!/usr/bin/env bash
# Builds both presets and runs every test: unit tests and the console program's end-to-end
# tests natively, then the Windows program's end-to-end tests under Wine (on the X display
# in DISPLAY, or on an Xvfb of their own). Fails on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset native
cmake --build --preset native
ctest --preset native

# The Windows build fails when the program outgrows its fixed size.
cmake --preset win32
cmake --build --preset win32
ctest --preset win32
echo "test: all tests passed"
