#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz for the given number of seconds on its seed corpus.
#   scripts/fuzz.sh [SEKUNDEN] [ZIEL...]
set -euo pipefail
cd "$(dirname "$0")/.."
sekunden=${1:-10}; shift || true
ziele=("$@")
if [ ${#ziele[@]} -eq 0 ]; then
  for f in build-fuzz/fuzz/fuzz_*; do [ -x "$f" ] && ziele+=("$(basename "$f")"); done
fi
for ziel in "${ziele[@]}"; do
  name=${ziel#fuzz_}
  arbeit="build-fuzz/korpus/$name"
  mkdir -p "$arbeit"
  saat=()
  [ -d "fuzz/korpus/$name" ] && saat=("fuzz/korpus/$name")
  echo "-- $ziel ($sekunden s)"
  "build-fuzz/fuzz/$ziel" -max_total_time="$sekunden" -timeout=5 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ \
    -print_final_stats=0 "$arbeit" "${saat[@]}" 2>"build-fuzz/$ziel.log" \
    || { tail -n 60 "build-fuzz/$ziel.log"; echo "Fuzzing von $ziel fand einen Fehler" >&2; exit 1; }
  grep -E '^#[0-9]+.*DONE' "build-fuzz/$ziel.log" | tail -n 1 || true
done
