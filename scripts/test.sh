#!/usr/bin/env bash
# On a fresh Debian machine: installs what is missing, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
begin=$(date +%s)
echo "$(nproc) cores"
"$root/scripts/setup.sh"
BUILD_DIR="$build" "$root/scripts/build.sh"
start=$(date +%s)
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
echo "tests took $(( $(date +%s) - start )) s"

# A short run of every fuzz target, so that a fault found once stays found (FUZZ_SKIP="a b"
# leaves targets out).
if command -v clang++ >/dev/null; then
  start=$(date +%s)
  # Each target runs for a fixed time, so running them side by side shortens the wait and not the fuzzing.
  FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}" "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-10}"
  echo "fuzzing took $(( $(date +%s) - start )) s"
fi
echo "all took $(( $(date +%s) - begin )) s"
