#!/usr/bin/env bash
# Speed of the room-EQ engine against another commit's, measured in one run (by hand, after a
# change to the engine). Builds that commit's roomeq_bench in a worktree of its own, then runs each
# recompute benchmark of both programs in turn, REPS times (5), and prints the median CPU time of
# each and their ratio: on a shared machine the load moves both alike. (Instruction counts, which
# the load does not move at all: bench/roomeq/instructions.sh with BUILD_DIR at each build.) A ratio above 1.2 (ours
# over theirs) is flagged and the script exits 1.
# Usage: bench/roomeq/against.sh <commit>     (BUILD_DIR defaults to ./build; FILTER, a regular
# expression of the benchmarks, defaults to the recomputes and hand-overs)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
reps="${REPS:-5}"
filter="${FILTER:-^BM_(FullRecompute|DragHandOver|HandOver)_}"
[ $# -eq 1 ] || { echo "usage: $0 <commit>" >&2; exit 2; }
commit="$(git -C "$root" rev-parse --verify "$1^{commit}")"

work="$(mktemp -d)"
cleanup() {
  git -C "$root" worktree remove --force "$work/tree" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
git -C "$root" worktree add --detach "$work/tree" "$commit" >/dev/null
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$work/tree" -B "$work/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" --target roomeq_bench >/dev/null
cmake --build "$build" --target roomeq_bench >/dev/null
ours="$build/bench/roomeq/roomeq_bench"
theirs="$work/build/bench/roomeq/roomeq_bench"

# The CPU time (ms) of one run of one benchmark.
run() {
  "$1" --benchmark_filter="^$2\$" --benchmark_repetitions=1 2>/dev/null |
    awk '/^BM_/ {t = $4; if ($5 == "us") t /= 1000; if ($5 == "ns") t /= 1e6; if ($5 == "s") t *= 1000; print t; exit}'
}
# Each benchmark of both in turn, so a change of the machine's load falls on both alike.
for name in $("$ours" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null); do
  for ((rep = 0; rep < reps; ++rep)); do
    echo "$name $(run "$theirs" "$name")" >>"$work/theirs"
    echo "$name $(run "$ours" "$name")" >>"$work/ours"
  done
done
median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

flagged=0
printf '%-48s %10s %10s %7s\n' benchmark ours_ms "${commit:0:10}" ratio
for name in $(awk '{print $1}' "$work/ours" | sort -u); do
  a="$(awk -v n="$name" '$1 == n {print $2}' "$work/ours" | median)"
  b="$(awk -v n="$name" '$1 == n {print $2}' "$work/theirs" | median)"
  [ -n "$b" ] || { printf '%-48s %10.1f %10s %7s\n' "$name" "$a" - -; continue; }
  ratio="$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.3f", a / b}')"
  mark=""
  if awk -v r="$ratio" 'BEGIN {exit !(r > 1.2)}'; then mark="  SLOWER"; flagged=1; fi
  printf '%-48s %10.1f %10.1f %7s%s\n' "$name" "$a" "$b" "$ratio" "$mark"
done
exit $flagged
