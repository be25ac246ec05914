#!/usr/bin/env bash
# Builds Tarvik and runs every test headless: a normal build, the Debian package made from it
# and checked, then an AddressSanitizer + UndefinedBehaviorSanitizer build, the machine tests
# under ThreadSanitizer and a short run of every fuzz target. Any failure ends the script with
# a non-zero exit code.
#   TARVIK_STUFEN="normal paket asan tsan fuzz"   selects the stages (default: all)
#   TARVIK_FUZZ_SEKUNDEN=10                       seconds per fuzz target
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

stufen=${TARVIK_STUFEN:-normal paket asan tsan fuzz}
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"

konfiguriere() { # ordner, weitere cmake-Argumente
  local ordner=$1; shift
  cmake -S . -B "$ordner" -G Ninja "$@" >/dev/null
}

bestanden=0
fehlgeschlagen=0
# Runs ctest and adds its counts to the summary at the end.
teste() {
  local log
  log=$(mktemp)
  local rc=0
  ctest "$@" 2>&1 | tee "$log" || rc=$?
  local zeile
  zeile=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$zeile" ]; then
    local fehl gesamt
    fehl=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$zeile")
    gesamt=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$zeile")
    bestanden=$((bestanden + gesamt - fehl))
    fehlgeschlagen=$((fehlgeschlagen + fehl))
  fi
  rm -f "$log"
  if [ "$rc" -ne 0 ]; then
    echo "tests: $bestanden passed, $((fehlgeschlagen > 0 ? fehlgeschlagen : 1)) failed"
    exit 1
  fi
}

for stufe in $stufen; do
  case $stufe in
    normal)
      echo "== Tests (normaler Build)"
      konfiguriere build -DCMAKE_BUILD_TYPE=RelWithDebInfo
      cmake --build build -j "$jobs"
      teste --test-dir build --output-on-failure -j "$jobs" --timeout 600
      ;;
    paket)
      echo "== Debian-Paket"
      if ! TARVIK_JOBS=$jobs scripts/paket.sh || ! scripts/paket_pruefen.sh; then
        echo "tests: $bestanden passed, $((fehlgeschlagen + 1)) failed"
        exit 1
      fi
      ;;
    asan)
      echo "== Tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
      konfiguriere build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVIK_SANITIZE=ON -DTARVIK_BENCH=OFF
      cmake --build build-asan -j "$jobs"
      teste --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
      ;;
    tsan)
      if grep -q 'LABELS.*maschinen' build/CTestTestfile.cmake build/tests/*/CTestTestfile.cmake 2>/dev/null; then
        echo "== Maschinentests (ThreadSanitizer)"
        konfiguriere build-tsan -DCMAKE_BUILD_TYPE=Debug -DTARVIK_TSAN=ON -DTARVIK_BENCH=OFF
        cmake --build build-tsan -j "$jobs"
        teste --test-dir build-tsan --output-on-failure -j "$jobs" -L maschinen --timeout 900
      fi
      ;;
    fuzz)
      echo "== Fuzzing (${TARVIK_FUZZ_SEKUNDEN:-10} s je Ziel)"
      konfiguriere build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_FUZZ=ON -DTARVIK_BENCH=OFF \
        -DCMAKE_CXX_COMPILER=clang++
      cmake --build build-fuzz -j "$jobs"
      scripts/fuzz.sh "${TARVIK_FUZZ_SEKUNDEN:-10}"
      ;;
    *) echo "unbekannte Stufe: $stufe" >&2; exit 1 ;;
  esac
done

echo "tests: $bestanden passed, $fehlgeschlagen failed"
