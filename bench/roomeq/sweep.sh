#!/usr/bin/env bash
# Sweeps rooms through the engine at the program's start-up settings (run by hand, not by CI):
# per room, 512 and 1024 taps, taps alone and FIR+IIR, at the automatic range and with its start
# moved up to 5 Hz either way and its end a few Hz (roomeq_compare sweep), then counts the rooms
# that miss each goal (sweep_report.py).
#
# Usage: bench/roomeq/sweep.sh [--quick|--auto] [--type fir|firiir] [--jobs N] [--drc] OUT_DIR ROOM...
# A room is kind:seed (mixed, lowmodes, dips, lowdip, peaks, peaksdips, modesdips, dip300,
# dip400);
# `--quick` moves the start by 1, 3 and 5 Hz and the end by 5, as the tests do; `--auto` designs
# at the automatic range alone; `--type` designs one correction type only. Sweeps already in
# OUT_DIR are kept (remove them to sweep again). With --drc, DRC's presets a unit could run (all
# but insane) correct the same rooms once, and each room's flattest bass rms is kept in
# OUT_DIR/drc. BUILD_DIR defaults to ./build; --jobs to 4 (other builds share the machine).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
tool="$build/bench/roomeq/roomeq_compare"
jobs=4 quick="" drc=0 type=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick|--auto) quick="$1" ;;
    --type) type="--type $2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --drc) drc=1 ;;
    *) break ;;
  esac
  shift
done
[ $# -ge 2 ] || { echo "usage: $0 [--quick|--auto] [--type fir|firiir] [--jobs N] [--drc] OUT_DIR ROOM..." >&2; exit 2; }
out="$1"; shift
mkdir -p "$out"
export tool out quick type
sweepOne() {
  local file="$out/${1/:/-}.jsonl"
  [ -s "$file" ] && return 0
  "$tool" sweep "$1" $quick $type > "$file.part" && mv "$file.part" "$file"
}
export -f sweepOne
printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'sweepOne {}'

if [ "$drc" = 1 ]; then
  command -v drc >/dev/null || { echo "sweep: drc is not installed (apt-get install drc)" >&2; exit 1; }
  mkdir -p "$out/drc"
  export config="/usr/share/drc/config/48.0 kHz" targets="/usr/share/drc/target/48.0 kHz"
  drcOne() {
    local name="${1/:/-}" work best="" rms
    [ -s "$out/drc/$name.drc" ] && return 0
    work="$(mktemp -d)"
    cp "$config"/*.drc "$targets/pa-48.0.txt" /usr/share/drc/mic/*.txt "$work/"
    (cd "$work" && "$tool" simulate "$1" rs.pcm room.f32)
    for preset in minimal soft normal strong extreme erb; do
      (cd "$work" && drc --BCInFile=rs.pcm --PSPointsFile=pa-48.0.txt --PSOutFile="rps-$preset.pcm" \
        --TCOutFile="rtc-$preset.pcm" "$preset-48.0.drc" >/dev/null 2>&1)
      rms="$(cd "$work" && "$tool" evaluate room.f32 "rps-$preset.pcm" | tr ' ' '\n' | sed -n 's/^lf40_300_rms=//p')"
      if [ -z "$best" ] || awk -v a="$rms" -v b="${best%% *}" 'BEGIN {exit !(a < b)}'; then best="$rms $preset"; fi
    done
    echo "$best" > "$out/drc/$name.drc"
    rm -rf "$work"
  }
  export -f drcOne
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'drcOne {}'
  python3 "$root/bench/roomeq/sweep_report.py" "$out" --drc "$out/drc"
else
  python3 "$root/bench/roomeq/sweep_report.py" "$out"
fi
