#!/usr/bin/env bash
# Builds the programs from a clean tree (the committed state, exported afresh) and writes the
# release files and their SHA-256 list:
#   dist/lingofix-VERSION-windows.zip          lingofix.exe, README.md, LICENSE, CHANGELOG.md
#   dist/lingofix-VERSION-linux-x86_64.tar.gz  the installed tree (bin/, share/), whose programs
#                                              run on any x86-64 Linux from glibc 2.17 on
#   dist/lingofix_VERSION_amd64.deb            the Debian package (/usr), checked with lintian
#   dist/SHA256SUMS
# VERSION is the CMake project version; the built program's --version must say the same.
# The files depend only on the tree: times are SOURCE_DATE_EPOCH (the last commit's time when
# unset), owners are root, entries are sorted, and the Windows program carries no link time.
# Usage: release.sh [--allow-dirty] [--verify]
#   --allow-dirty  the working tree's tracked files instead of the last commit
#   --verify       build everything twice, in two folders, and fail unless the sums agree
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

dirty=false verify=false
for argument in "$@"; do
  case $argument in
    --allow-dirty) dirty=true ;;
    --verify) verify=true ;;
    *) echo "usage: release.sh [--allow-dirty] [--verify]" >&2; exit 2 ;;
  esac
done
if ! $dirty && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the working tree has uncommitted changes; commit them (or pass --allow-dirty)" >&2
  exit 1
fi
bash scripts/setup.sh release
for tool in zip sha256sum dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "release: $tool is missing" >&2; exit 1; }
done

version=$(sed -n 's/^project(lingofix VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no project version in CMakeLists.txt" >&2; exit 1; }
name=lingofix-$version
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC LC_ALL=C
umask 022
jobs=${JOBS:-4}
maintainer="gta Lingofix authors <maintainers@lingofix.example>"

work=$(mktemp -d "${TMPDIR:-/tmp}/lingofix-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The committed tree (with --allow-dirty, the working tree's tracked files) in a folder of its own.
mkdir "$work/src"
if $dirty; then
  git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$work/src"
else
  git archive HEAD | tar -xf - -C "$work/src"
fi

# A build step's output is shown only when it fails.
quietly() {
  "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; echo "release: failed: $*" >&2; exit 1; }
}

# Every file of a tree gets the one time; a tar of it sorted, owned by root.
touch_all() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }
tar_sorted() {  # folder entry...
  local folder=$1; shift
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -C "$folder" -cf - "$@"
}

# The Debian package's control files, then the package itself. $1: the tree installed with
# DESTDIR (prefix /usr), $2: the .deb to write.
make_deb() {
  local tree=$1 deb=$2 doc=$1/usr/share/doc/lingofix
  # Debian keeps a package's docs compressed, its changelog as changelog.gz, its licence as
  # the copyright file.
  # Only what runs: no compiler notes.
  strip --remove-section=.comment --remove-section=.note "$tree"/usr/bin/*
  gzip -n -9 "$tree"/usr/share/man/man1/*.1
  # A native package's changelog is Debian's: one entry that sends to the project's own.
  printf 'lingofix (%s) unstable; urgency=medium\n\n  * Release %s: see /usr/share/doc/lingofix/CHANGELOG.md.\n\n -- %s  %s\n' \
    "$version" "$version" "$maintainer" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")" | gzip -n -9 > "$doc/changelog.gz"
  {
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: gta Lingofix"
    echo
    echo "Files: *"
    echo "Copyright: 2026 the gta Lingofix authors"
    echo "License: Expat"
    sed -n '/^Permission is hereby granted/,$p' "$work/src/LICENSE" | sed 's/^$/./; s/^/ /'
  } > "$doc/copyright"
  rm "$doc/LICENSE"
  mkdir -p "$tree/DEBIAN" "$work/shlibs/debian"
  # dpkg-shlibdeps finds the package's libraries through a control file of a source package.
  printf 'Source: lingofix\n\nPackage: lingofix\nArchitecture: amd64\n' > "$work/shlibs/debian/control"
  local depends
  depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${tree}/usr/bin/lingofix" "${tree}/usr/bin/gxt-dump" \
            "${tree}/usr/bin/gxt-make" | sed -n 's/^shlibs:Depends=//p')
  cat > "$tree/DEBIAN/control" <<EOF
Package: lingofix
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$tree" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Homepage: ${LFX_HOMEPAGE:-https://lingofix.example}
Description: text patcher for the GXT language files of gta 3 and gta vice city
 gta Lingofix writes the changes of a gta Skrivo SKR list into the GXT
 language files of gta 3 and gta vice city, with a backup of each file it
 changes and the game's own text kept for good. Mod authors check and preview
 their lists, make lists from edited files and build standalone patchers for
 Windows and Linux. gxt-dump and gxt-make turn a GXT file into lines of text
 and back.
EOF
  (cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$tree/DEBIAN/md5sums"
  touch_all "$tree"
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
}

# Builds every release file of the exported tree into $1.
build_release() {
  local out=$1 src=$work/src build=$work/build
  rm -rf "$build" "$work/stage" "$work/shlibs" && mkdir -p "$out" "$build"
  # The build folder's name stays out of the programs.
  local map="-ffile-prefix-map=$work=/build"
  # The programs build where neither GoogleTest nor Python can be found.
  local no_test_tools="-DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
                       -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"
  (export CFLAGS="$map" CXXFLAGS="$map"
   quietly cmake -S "$src" -B "$build/win32" --toolchain "$src/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel \
     $no_test_tools
   quietly cmake --build "$build/win32" -j"$jobs")
  local exe=$build/win32/lingofix.exe
  # The Debian package: /usr, with Debian's compiler and linker flags (every hardening).
  (export DEB_BUILD_MAINT_OPTIONS=hardening=+all; eval "$(dpkg-buildflags --export=sh)"
   # CMake reads no CPPFLAGS: the preprocessor's (the fortified functions) go with the compiler's.
   CFLAGS+=" $CPPFLAGS $map" CXXFLAGS+=" $CPPFLAGS $map"
   quietly cmake -S "$src" -B "$build/deb" -DCMAKE_BUILD_TYPE=None $no_test_tools -DCMAKE_INSTALL_PREFIX=/usr \
     -DLFX_WINDOWS_PROGRAM="$exe"
   quietly cmake --build "$build/deb" -j"$jobs")
  # The tarball: for any x86-64 Linux from glibc 2.17 on.
  (export CFLAGS="$map" CXXFLAGS="$map"
   quietly cmake -S "$src" -B "$build/portable" -DCMAKE_BUILD_TYPE=Release $no_test_tools -DLFX_PORTABLE=ON \
     -DLFX_WINDOWS_PROGRAM="$exe"
   quietly cmake --build "$build/portable" -j"$jobs")

  local said
  for program in "$build/deb/lingofix" "$build/portable/lingofix"; do
    said=$("$program" --version)
    if [ "$said" != "lingofix $version" ]; then
      echo "release: $program says '$said', the project version is $version" >&2
      exit 1
    fi
  done

  quietly cmake --install "$build/portable" --prefix "$work/stage/tar/$name"
  touch_all "$work/stage/tar"
  tar_sorted "$work/stage/tar" "$name" | gzip -n -9 > "$out/$name-linux-x86_64.tar.gz"

  DESTDIR="$work/stage/deb" quietly cmake --install "$build/deb"
  make_deb "$work/stage/deb" "$out/lingofix_${version}_amd64.deb"

  mkdir -p "$work/stage/zip/$name"
  cp "$exe" "$src/README.md" "$src/LICENSE" "$src/CHANGELOG.md" "$work/stage/zip/$name/"
  touch_all "$work/stage/zip"
  (cd "$work/stage/zip" && find "$name" -type f | LC_ALL=C sort | zip -X -q -@ "$out/$name-windows.zip")

  (cd "$out" && sha256sum "$name-windows.zip" "$name-linux-x86_64.tar.gz" "lingofix_${version}_amd64.deb" > SHA256SUMS)
}

build_release "$work/first"
if $verify; then
  # The same tree built again in a folder of another name.
  first=$work
  work=$(mktemp -d "${TMPDIR:-/tmp}/lingofix-release-again.XXXXXX")
  trap 'rm -rf "$first" "$work"' EXIT
  cp -a "$first/src" "$work/src"
  build_release "$work/second"
  if ! diff -u "$first/first/SHA256SUMS" "$work/second/SHA256SUMS" >&2; then
    echo "release: two builds of one tree differ" >&2
    exit 1
  fi
  echo "release: two builds in two folders give the same SHA256SUMS"
  work=$first
fi

# Debian's own checks: an error fails the release.
lintian --fail-on error "$work/first/lingofix_${version}_amd64.deb" >&2

mkdir -p "$root/dist"
rm -f "$root/dist/SHA256SUMS" "$root/dist/$name-windows.zip" "$root/dist/$name-linux-x86_64.tar.gz" \
      "$root/dist/lingofix_${version}_amd64.deb"
cp "$work/first/"* "$root/dist/"
echo "release: dist/$name-windows.zip, dist/$name-linux-x86_64.tar.gz, dist/lingofix_${version}_amd64.deb, dist/SHA256SUMS"
cat "$root/dist/SHA256SUMS"
