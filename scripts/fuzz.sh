#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan in their own folder, with every library and
# program beside them so that clang's warnings are checked too, and runs each target for N seconds
# (default 60) from its seed corpus.
#   scripts/fuzz.sh [N] [target ...]      all targets, or only those named
#   FUZZ_JOBS=3 scripts/fuzz.sh 600       three targets at a time
#   FUZZ_FLAGS="-runs=1000000"            more libFuzzer flags (they override -max_total_time)
#   FUZZ_SKIP="fuzz_bridge fuzz_ini"      targets to leave out
# Inputs found along the way are kept in build-fuzz/corpus/<target>; a crash or a broken promise
# leaves its input in build-fuzz/artifacts/ and the command fails. Replay one with
#   build-fuzz/tests/fuzz/<target> build-fuzz/artifacts/<file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
jobs="${FUZZ_JOBS:-1}"

if [ ! -f "$build/build.ninja" ]; then
  # -O1 and line tables only: what a finding's stack needs, at a fraction of the compile and link
  # time of -O2 with full debugging information.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" -DNAXO_FUZZ=ON -Wno-dev >/dev/null
fi
start=$(date +%s)
cmake --build "$build" --target fuzz_all --parallel "${BUILD_JOBS:-$(nproc)}"
echo "fuzz build took $(( $(date +%s) - start )) s"

if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets < "$build/tests/fuzz/fuzz_targets.txt"; fi
# FUZZ_SKIP="a b" leaves those targets out of the run.
if [ -n "${FUZZ_SKIP:-}" ]; then
  kept=()
  for t in "${targets[@]}"; do [[ " $FUZZ_SKIP " == *" $t "* ]] || kept+=("$t"); done
  targets=("${kept[@]}")
fi
mkdir -p "$build/artifacts"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0}"

run_one() {
  local t="$1" log="$build/artifacts/$1.log"
  local seeds=()
  [ -d "$root/tests/fuzz/corpus/$t" ] && seeds=("$root/tests/fuzz/corpus/$t")
  mkdir -p "$build/corpus/$t"
  # shellcheck disable=SC2086
  if "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$t-" ${FUZZ_FLAGS:-} \
       "$build/corpus/$t" "${seeds[@]}" >"$log" 2>&1; then
    echo "$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs, clean"
  else
    echo "$t: FAILED (log: $log)"
    tail -n 40 "$log"
    return 1
  fi
}

failed=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
