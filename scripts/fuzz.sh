#!/usr/bin/env bash
# Usage: fuzz.sh [SECONDS] [WORKERS] [TARGET...]
# Runs each fuzz target (gxt, patch-list, startup, utf8, glyphs, dump, diff, check; default
# all of them, one after the other) for SECONDS (default 60) with WORKERS processes (default
# one a core) and prints its executions, coverage and findings. The seeds are the project's
# fixtures: the example GXT files, lists, dumps and glyph tables.
# A finding (crash, hang, leak, out of memory) is copied to tests/bad-inputs/TARGET/, where
# the unit tests replay it, and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-$(nproc)}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(gxt patch-list startup utf8 glyphs dump diff check)
parallel=()
if [ "$workers" -gt 1 ]; then
  parallel=(-fork="$workers" -ignore_crashes=0)
fi

bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

status=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  seeds=(tests/bad-inputs/$target)
  case $target in
    gxt) seeds+=(examples/gta3/text examples/vicecity/text) ;;
    patch-list | check) cp examples/*.skr "$corpus/" ;;
    # A first byte chooses the glyph table, the layout or the form.
    utf8) for list in examples/*.skr examples/sources/*.txt; do
            { printf '\000'; cat "$list"; } > "$corpus/seed-$(basename "$list")"
          done ;;
    glyphs) cp data/glyphs/*.tsv "$corpus/" ;;
    dump) for dump in examples/sources/*.txt; do
            { printf '\001'; cat "$dump"; } > "$corpus/seed-$(basename "$dump")"
            { printf '\003'; cat "$dump"; } > "$corpus/seed-utf8-$(basename "$dump")"
          done ;;
    # Two files apart at the marker: the example files as they are, and one made of lines.
    diff) { printf '\001'; cat examples/vicecity/text/american.gxt; printf '\377--\n'
            cat examples/vicecity/text/french.gxt; } > "$corpus/seed-vicecity.bin"
          { printf '\002'; cat examples/sources/vicecity-american.txt; printf '\377--\n'
            cat examples/sources/vicecity-french.txt; } > "$corpus/seed-lines.bin" ;;
  esac
  log=build/fuzz/$target.log
  ./build/fuzz/fuzz-$target "${parallel[@]}" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" > "$log" 2>&1 || true
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || echo 0)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
  found=$(find "$findings" -type f | wc -l)
  echo "fuzz $target: $runs executions in ${seconds}s with $workers workers, coverage $coverage, $found findings"
  if [ "$found" -gt 0 ]; then
    status=1
    for file in "$findings"/*; do
      cp "$file" "tests/bad-inputs/$target/found-$(basename "$file")"
      echo "  $file -> tests/bad-inputs/$target/found-$(basename "$file")"
    done
    grep -A20 "ERROR\|invariant broken" "$log" | head -40 || true
  fi
done
exit $status
