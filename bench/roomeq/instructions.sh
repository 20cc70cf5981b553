#!/usr/bin/env bash
# Instruction counts of the room-EQ benchmarks under callgrind, against the committed baseline
# (run by hand, after a change to the engine). Times on a shared machine swing by half; the
# instructions one pass of a benchmark executes do not, so a slower change shows here first.
# Each benchmark runs twice, one pass each (the first pass also plans the FFTs); the count is
# that of the measured call of the last pass alone. A count more than 25 % above its baseline is
# flagged and the script exits 1. The baseline holds for one compiler and FFTW build: after a
# toolchain change, or a change that is meant to cost more, record it again with --update.
# Usage: bench/roomeq/instructions.sh [--update]     (BUILD_DIR defaults to ./build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bench="$build/bench/roomeq/roomeq_bench"
baseline="$here/instructions.baseline"
update=0
[ "${1:-}" = "--update" ] && update=1

command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 2; }
cmake --build "$build" --target roomeq_bench >/dev/null

# benchmark, the call its pass makes
cases=(
  "BM_FullRecompute_Fir512MinPhase     platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir1024AutoLatency platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir1024LinearPhase platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir512LinearPhase  platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir1024ZeroPhaseHalfDelay platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir512ZeroPhaseHalfDelay platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir1024Phase       platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir1024PhaseLongerLookAhead platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Fir512Iir31        platform::roomeq::StagedComputation::Run*"
  "BM_FullRecompute_Iir31              platform::roomeq::StagedComputation::Run*"
  "BM_DragHandOver_IrWindow            platform::roomeq::StagedComputation::Run*"
  "BM_HandOver_FirOptionBeside31Bands  platform::roomeq::StagedComputation::Run*"
  "BM_ComputeIrResponse_5_5s           platform::roomeq::ComputeIrResponse*"
  "BM_Deconvolution_2p20               platform::roomeq::SweepDeconvolver::deconvolve*"
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
declare -A base
if [ -f "$baseline" ]; then
  while read -r name count; do
    [[ -z "$name" || "$name" == \#* ]] || base[$name]=$count
  done <"$baseline"
fi

flagged=0
out="# benchmark  instructions of one pass's measured call (bench/roomeq/instructions.sh --update)"
printf '%-46s %15s %15s %8s\n' benchmark instructions baseline ratio
for entry in "${cases[@]}"; do
  read -r name call <<<"$entry"
  rm -f "$work"/cg.*
  # Every return from the call dumps and zeroes the counters: the last dump that counted
  # anything is the last pass. (A leading * is what makes the dump option match.)
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.%p" --toggle-collect="$call" \
    --dump-after="*$call" "$bench" --benchmark_filter="^${name}\$" \
    --benchmark_min_time=0.000001 --benchmark_repetitions=2 >/dev/null 2>&1
  count=""
  for f in $(ls "$work" | grep -E '^cg\.[0-9]+\.[0-9]+$' | sort -t. -k3 -n || true); do
    c="$(awk '/^summary:/ {print $2}' "$work/$f")"
    [ "${c:-0}" -gt 0 ] && count="$c"
  done
  [ -n "$count" ] || { echo "$name: no count (did the benchmark run?)" >&2; exit 2; }
  out+=$'\n'"$name $count"
  ref="${base[$name]:-}"
  if [ -n "$ref" ]; then
    ratio="$(awk -v a="$count" -v b="$ref" 'BEGIN {printf "%.3f", a / b}')"
    mark=""
    if awk -v r="$ratio" 'BEGIN {exit !(r > 1.25)}'; then mark="  REGRESSION"; flagged=1; fi
    printf '%-46s %15s %15s %8s%s\n' "$name" "$count" "$ref" "$ratio" "$mark"
  else
    printf '%-46s %15s %15s %8s\n' "$name" "$count" "-" "-"
  fi
done

if [ $update -eq 1 ]; then
  echo "$out" >"$baseline"
  echo "baseline written: $baseline"
  exit 0
fi
exit $flagged
