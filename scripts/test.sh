#!/usr/bin/env bash
# Builds the presets and runs every test: unit tests and the console program's end-to-end
# tests natively, in the Windows program's configuration of the core, with Debian's build
# flags and with sanitizers, then the Windows program's end-to-end tests under Wine (on the X display
# in DISPLAY, or on an Xvfb of their own), and last the release files. Fails on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset native
cmake --build --preset native
ctest --preset native

# The unit tests in the configuration the Windows program is built with: one thread, the
# scalar paths.
cmake --preset native-windows-core
cmake --build --preset native-windows-core
ctest --preset native-windows-core

# A build as distributions make it: Debian's hardening flags, the programs stripped.
bash scripts/distro-build.sh

# The same tests with AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset native-asan
cmake --build --preset native-asan
ctest --preset native-asan

# The Windows build fails when the program outgrows its fixed size.
cmake --preset win32
cmake --build --preset win32
ctest --preset win32

# The release files, built twice in two folders (the same sums or a failure), then unpacked
# and used as a user would.
bash scripts/release.sh --allow-dirty --verify
python3 tests/release/test_package.py
echo "test: all tests passed"
