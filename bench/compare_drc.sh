#!/usr/bin/env bash
# Compares our FIR corrections with DRC-FIR's presets on the same measured room (run by hand).
# For each seed: a mixed-phase synthetic room is measured through the simulated sound card; our
# 512- and 1024-tap designs (minimum phase, linear phase, automatic latency) and every DRC preset
# are made from that one IR, and every filter is judged on the true room by the same code.
# Usage: bench/compare_drc.sh [seed ...]     (BUILD_DIR defaults to ./build; MAX_BOOST, dB, 6)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
tool="$build/bench/roomeq/roomeq_compare"
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1)

if ! command -v drc >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends drc
fi
[ -x "$tool" ] || cmake --build "$build" --target roomeq_compare
config="/usr/share/drc/config/48.0 kHz"
targets="/usr/share/drc/target/48.0 kHz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# DRC resolves the files a configuration names relative to the working folder.
cp "$config"/*.drc "$targets/pa-48.0.txt" /usr/share/drc/mic/*.txt "$work/"

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }

printf '%-5s %-18s %6s %8s %8s %-12s %-12s %9s %7s %9s %8s\n' seed filter taps lat_ms boost_dB \
  "300-8k max/rms" "40-16k max/rms" prering_dB time_s design_ms rss_MB
for seed in "${seeds[@]}"; do
  (cd "$work" && "$tool" simulate "$seed" rs.pcm room.f32)
  row() {  # name, filter file, seconds, design ms, rss kB
    local e; e="$(cd "$work" && "$tool" evaluate room.f32 "$2")"
    printf '%-5s %-18s %6s %8s %8s %-12s %-12s %9s %7s %9s %8s\n' "$seed" "$1" "$(echo "$e" | field taps)" \
      "$(echo "$e" | field latency_ms)" "$(echo "$e" | field boost_db)" \
      "$(echo "$e" | field flat300_8k_max)/$(echo "$e" | field flat300_8k_rms)" \
      "$(echo "$e" | field flat40_16k_max)/$(echo "$e" | field flat40_16k_rms)" \
      "$(echo "$e" | field prering_db)" "$3" "$4" "$(( $5 / 1024 ))"
  }
  printf '\x00\x00\x80\x3f' > "$work/unity.f32"
  row uncorrected unity.f32 - - 0
  for taps in 512 1024; do
    for kind in min lin auto; do
      times=(); designs=(); rss=0
      for rep in 1 2 3; do
        out="$(cd "$work" && /usr/bin/time -f "TIME %e %M" "$tool" design rs.pcm "$taps" "$kind" "ours-$taps-$kind.f32" "${MAX_BOOST:-6}" 2>&1)"
        times+=("$(echo "$out" | awk '/^TIME/ {print $2}')")
        designs+=("$(echo "$out" | field warm_design_ms)")
        rss="$(echo "$out" | awk '/^TIME/ {print $3}')"
      done
      row "ours $kind" "ours-$taps-$kind.f32" "$(printf '%s\n' "${times[@]}" | median)" \
        "$(printf '%s\n' "${designs[@]}" | median)" "$rss"
    done
  done
  for preset in minimal soft normal strong extreme erb insane; do
    times=(); rss=0
    for rep in 1 2 3; do
      out="$(cd "$work" && /usr/bin/time -f "TIME %e %M" drc --BCInFile=rs.pcm --PSPointsFile=pa-48.0.txt \
        --PSOutFile="rps-$preset.pcm" --TCOutFile="rtc-$preset.pcm" "$preset-48.0.drc" 2>&1 >/dev/null)"
      times+=("$(echo "$out" | awk '/^TIME/ {print $2}')")
      rss="$(echo "$out" | awk '/^TIME/ {print $3}')"
    done
    row "drc $preset" "rps-$preset.pcm" "$(printf '%s\n' "${times[@]}" | median)" - "$rss"
  done
done
