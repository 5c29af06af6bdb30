#!/usr/bin/env bash
# The main job on the bundled examples: patches copies of a gta 3 and a gta vice city game
# folder with their SKR lists, quietly and with a standalone patcher, and shows what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what the console programs need: a compiler and CMake (the tests' tools, the Windows
# tool chain and Wine come with scripts/setup.sh for scripts/test.sh).
bash scripts/setup.sh demo
bin=build/demo
cmake -S . -B "$bin" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$bin" -j"${JOBS:-4}" --target lingofix gxt-dump >/dev/null

out=out/demo
rm -rf "$out"
mkdir -p "$out"
cp -r examples/gta3 examples/vicecity "$out/"

show_changes() {  # folder file
  local before=$1 after=$2
  diff -u --label "before: $3" --label "after: $3" "$before" "$after" || true
}

for game in gta3 vicecity; do
  echo "=== $game: $bin/lingofix -FILE=examples/$game.skr -PATH=$out/$game -QUIET=1"
  for gxt in "$out/$game"/text/*.gxt; do "$bin/gxt-dump" "$gxt" > "$gxt.before.txt"; done
  "$bin/lingofix" "-FILE=examples/$game.skr" "-PATH=$out/$game" -QUIET=1
  for gxt in "$out/$game"/text/*.gxt; do
    "$bin/gxt-dump" "$gxt" > "$gxt.after.txt"
    show_changes "$gxt.before.txt" "$gxt.after.txt" "${gxt#$out/}"
    rm "$gxt.before.txt" "$gxt.after.txt"
  done
  echo "backups: $(ls "$out/$game/text/gta Lingofix Backup")"
done

echo "=== standalone patcher: the console program with the gta 3 list behind it, run from a mod folder"
rm -rf "$out/gta3-standalone" && cp -r examples/gta3 "$out/gta3-standalone"
mkdir -p "$out/gta3-standalone/mods"
patcher="$out/gta3-standalone/mods/gxtpatch"
"$bin/lingofix" --build-standalone examples/gta3.skr --base="$bin/lingofix" --output="$patcher" --path='..\' --quiet \
  >/dev/null
(cd "$out/gta3-standalone/mods" && ./gxtpatch)
"$bin/gxt-dump" "$out/gta3-standalone/text/american.gxt"
echo "=== done: the patched folders are in $out/"
