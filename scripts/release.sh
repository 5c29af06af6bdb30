#!/usr/bin/env bash
# Builds both programs from a clean tree (the committed state, exported afresh) and writes the
# release archives and their SHA-256 list:
#   dist/lingofix-VERSION-windows.zip          lingofix.exe, README.md, LICENSE, CHANGELOG.md
#   dist/lingofix-VERSION-linux-x86_64.tar.gz  the installed tree (bin/, share/)
#   dist/SHA256SUMS
# VERSION is the CMake project version; the built program's --version must say the same.
# Usage: release.sh [--allow-dirty]   (without it, uncommitted changes stop the release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ "${1:-}" != --allow-dirty ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the working tree has uncommitted changes; commit them (or pass --allow-dirty)" >&2
  exit 1
fi
bash scripts/setup.sh
for tool in zip sha256sum; do
  command -v "$tool" >/dev/null || { echo "release: $tool is missing" >&2; exit 1; }
done

version=$(sed -n 's/^project(lingofix VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no project version in CMakeLists.txt" >&2; exit 1; }
name=lingofix-$version

work=$(mktemp -d "${TMPDIR:-/tmp}/lingofix-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The committed tree (with --allow-dirty, the working tree's tracked files) in a folder of its own.
mkdir "$work/src"
if [ "${1:-}" = --allow-dirty ]; then
  git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$work/src"
else
  git archive HEAD | tar -xf - -C "$work/src"
fi

jobs=${JOBS:-2}
(cd "$work/src" && cmake --preset win32 >/dev/null && cmake --build --preset win32 -j"$jobs")
(cd "$work/src" && cmake --preset native >/dev/null && cmake --build --preset native -j"$jobs" \
   --target lingofix gxt-dump gxt-make)

said=$("$work/src/build/native/lingofix" --version)
if [ "$said" != "lingofix $version" ]; then
  echo "release: the program says '$said', the project version is $version" >&2
  exit 1
fi

# Archives whose bytes depend only on the tree: fixed times, owners and order.
stamp=$(git log -1 --format=%ct)
touch_all() { find "$1" -exec touch -h -d "@$stamp" {} +; }

cmake --install "$work/src/build/native" --prefix "$work/stage/$name" >/dev/null
touch_all "$work/stage"
mkdir -p "$root/dist"
rm -f "$root/dist/$name-linux-x86_64.tar.gz" "$root/dist/$name-windows.zip"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -C "$work/stage" -cf - "$name" |
  gzip -n -9 > "$root/dist/$name-linux-x86_64.tar.gz"

mkdir -p "$work/zip/$name"
cp "$work/src/build/win32/lingofix.exe" "$work/src/README.md" "$work/src/LICENSE" "$work/src/CHANGELOG.md" "$work/zip/$name/"
touch_all "$work/zip"
(cd "$work/zip" && find "$name" -type f | LC_ALL=C sort | zip -X -q -@ "$root/dist/$name-windows.zip")

(cd "$root/dist" && sha256sum "$name-windows.zip" "$name-linux-x86_64.tar.gz" > SHA256SUMS)
echo "release: dist/$name-windows.zip, dist/$name-linux-x86_64.tar.gz, dist/SHA256SUMS"
cat "$root/dist/SHA256SUMS"
