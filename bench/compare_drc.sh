#!/usr/bin/env bash
# Compares our FIR corrections with DRC-FIR's presets on the same measured room (run by hand).
# For each seed: a mixed-phase synthetic room is measured through the simulated sound card; our
# 512- and 1024-tap designs (minimum phase, linear phase, automatic latency) and every DRC preset
# are made from that one IR, and every filter is judged on the true room by the same code.
# Our boost limit is absolute and protects the speaker, so the default rows keep it (MAX_BOOST,
# dB, 6). DRC limits its boost against its own level and may boost more where a room's dip
# needs it: each of our rows is followed by one labelled "@drc", designed with our limit set to
# the boost the flattest DRC preset (300-8000 Hz) realised on that seed, to compare at equal boost.
# Usage: bench/compare_drc.sh [seed ...]     (BUILD_DIR defaults to ./build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
tool="$build/bench/roomeq/roomeq_compare"
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1)
boost="${MAX_BOOST:-6}"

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

format='%-5s %-22s %6s %8s %8s %-12s %-12s %9s %7s %9s %8s\n'
printf "$format" seed filter taps lat_ms boost_dB "300-8k max/rms" "40-16k max/rms" prering_dB time_s design_ms rss_MB
summary=()
for seed in "${seeds[@]}"; do
  (cd "$work" && "$tool" simulate "$seed" rs.pcm room.f32)
  last=""
  row() {  # name, filter file, seconds, design ms, rss kB; leaves the evaluation in $last
    last="$(cd "$work" && "$tool" evaluate room.f32 "$2")"
    printf "$format" "$seed" "$1" "$(echo "$last" | field taps)" \
      "$(echo "$last" | field latency_ms)" "$(echo "$last" | field boost_db)" \
      "$(echo "$last" | field flat300_8k_max)/$(echo "$last" | field flat300_8k_rms)" \
      "$(echo "$last" | field flat40_16k_max)/$(echo "$last" | field flat40_16k_rms)" \
      "$(echo "$last" | field prering_db)" "$3" "$4" "$(( $5 / 1024 ))"
  }
  ours() {  # taps, kind, max boost, label; leaves the 300-8000 Hz max in $flat, the seconds in $secs
    local times=() designs=() rss=0 out
    for rep in 1 2 3; do
      out="$(cd "$work" && /usr/bin/time -f "TIME %e %M" "$tool" design rs.pcm "$1" "$2" "ours-$1-$2.f32" "$3" 2>&1)"
      times+=("$(echo "$out" | awk '/^TIME/ {print $2}')")
      designs+=("$(echo "$out" | field warm_design_ms)")
      rss="$(echo "$out" | awk '/^TIME/ {print $3}')"
    done
    secs="$(printf '%s\n' "${times[@]}" | median)"
    row "$4" "ours-$1-$2.f32" "$secs" "$(printf '%s\n' "${designs[@]}" | median)" "$rss"
    flat="$(echo "$last" | field flat300_8k_max)"
  }
  printf '\x00\x00\x80\x3f' > "$work/unity.f32"
  row uncorrected unity.f32 - - 0
  # DRC first: the equal-boost rows need the boost of its flattest preset.
  best="" bestFlat=1e9 bestBoost="" drcFastest=1e9
  for preset in minimal soft normal strong extreme erb insane; do
    times=(); rss=0
    for rep in 1 2 3; do
      out="$(cd "$work" && /usr/bin/time -f "TIME %e %M" drc --BCInFile=rs.pcm --PSPointsFile=pa-48.0.txt \
        --PSOutFile="rps-$preset.pcm" --TCOutFile="rtc-$preset.pcm" "$preset-48.0.drc" 2>&1 >/dev/null)"
      times+=("$(echo "$out" | awk '/^TIME/ {print $2}')")
      rss="$(echo "$out" | awk '/^TIME/ {print $3}')"
    done
    t="$(printf '%s\n' "${times[@]}" | median)"
    drcFastest="$(awk -v a="$t" -v b="$drcFastest" 'BEGIN {print (a < b ? a : b)}')"
    row "drc $preset" "rps-$preset.pcm" "$t" - "$rss"
    f="$(echo "$last" | field flat300_8k_max)"
    if awk -v a="$f" -v b="$bestFlat" 'BEGIN {exit !(a < b)}'; then
      best="$preset" bestFlat="$f" bestBoost="$(echo "$last" | field boost_db)"
    fi
  done
  line="$(printf '%-5s %-8s %6s %8s' "$seed" "$best" "$bestFlat" "$bestBoost")"
  for taps in 512 1024; do
    for kind in min lin auto; do
      ours "$taps" "$kind" "$boost" "ours $kind"
      if [ "$kind" = min ]; then line+="$(printf ' %8s' "$flat")"; fi
      if [ "$kind" = min ] && [ "$taps" = 1024 ]; then oursSecs="$secs"; fi
      ours "$taps" "$kind" "$bestBoost" "ours $kind @drc ${bestBoost} dB"
      if [ "$kind" = min ]; then line+="$(printf ' %8s' "$flat")"; fi
    done
  done
  # Time per design: DRC's fastest preset against our whole 1024-tap process (reading the IR too).
  line+="$(awk -v d="$drcFastest" -v o="$oursSecs" 'BEGIN {printf " %9.1f", (o > 0 ? d / o : 0)}')"
  summary+=("$line")
done
echo
echo "300-8000 Hz 1/6-oct max deviation (dB): the flattest DRC preset, its boost, and our minimum-phase"
echo "designs at our ${boost} dB limit and at DRC's boost (@drc); x_faster: DRC's fastest preset's time"
echo "over our 1024-tap minimum-phase process's time (medians of three runs)"
printf '%-5s %-8s %6s %8s %8s %8s %8s %8s %9s\n' seed drc_best max boost_dB 512 512@drc 1024 1024@drc x_faster
printf '%s\n' "${summary[@]}"
