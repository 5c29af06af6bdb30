#!/usr/bin/env bash
# Builds the Windows program and takes the README's screenshots under Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh screenshots
cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
env -u DISPLAY python3 scripts/screenshots.py
ls docs/screenshots
