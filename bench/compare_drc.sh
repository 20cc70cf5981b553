#!/usr/bin/env bash
# Compares our corrections with DRC-FIR's presets on the same measured room (run by hand).
# For each seed: a mixed-phase synthetic room (or, with --dips, a dip room; with --modes, a room
# with strong modes at 25-120 Hz) is measured through the simulated sound card; our 512- and
# 1024-tap FIR designs (minimum phase, linear phase, automatic latency), our FIR+IIR designs
# (minimum phase) and IIR design, and every DRC preset are made from that one IR, and every filter
# is judged on the true room by the same code (roomeq_compare evaluate: 1/6-octave max and rms
# deviation from its own mean, 300-8000 and 40-16000 Hz cut at 100 ms, 40-300 Hz cut at 500 ms,
# where the modes ring) and the correction's end (tests/support/CorrectionFigures.h: spread, late
# energy, the last taps' level). Our bands are played as the unit plays them: the design writes
# them as device codes (bands-<taps>-<kind>-<type>.json; KEEP=dir keeps our taps and bands there).
#
# Range: --range LOW HIGH (Hz) is the magnitude correction range of our designs; by default
# 40-8000 Hz, where the rooms' loudspeaker rolls off. Beside them, our FIR and FIR+IIR designs at
# 512 and 1024 taps are made at the program's own start-up settings (rows "... program": the room
# mode, automatic window and range, no smoothing, the room's phase corrected with automatic
# latency, the 20 dB limit), as a user gets them who measures and corrects. Every row says where
# its range lay (range_Hz; DRC's: where its target, pa-48.0.txt, is at full level).
#
# Dip rooms (--dips): a seed N is the mixed room N with one or two deep narrow dips at 150-600 Hz;
# a seed lN is the mixed room N with one dip 8-10 dB deep and a few tenths of an octave wide at
# 300-450 Hz, where 512 taps resolve about the dip's width. The engine was tuned on l1..l8; without
# seeds, --dips runs l101..l108, rooms drawn apart from those (of them, l104 was looked at since:
# the 512-tap design lost there, and its top-octave weight and smoothed refit were checked on it).
#
# Boost: our limit is absolute (it protects the speaker: no gain above MaxBoost dB anywhere),
# while the boost column measures every filter the same way, as its largest gain over its own
# mean level in 300-8000 Hz. The default rows keep our limit at MAX_BOOST (dB, 20 as the program
# starts). Where our limit leaves a dip short, our rows say so in their last column (unfilled:
# the stretches, Hz, where the correction stands at the limit and the corrected room is still a
# dB or more below the target, with the most it is short there, dB; from roomeq_compare design):
# the correction holds the limit there rather than spending boost beside the dip.
# --equal-boost adds, for every preset, our 1024- and 512-tap minimum-phase designs, taps alone
# and FIR+IIR, at the boost that preset realised: our limit is set so that the boost column of
# our design matches the preset's within 0.02 dB (never more; fewer where our design asks for
# less than it is allowed), found by designing again with the limit moved, between the limits
# that gave too much and too little once both are known.
#
# The summary gives per room the preset that wins on max and the one that wins on rms, our
# figures, and with --equal-boost our figures at the flattest preset's boost with the verdict of
# each design against that preset ("at least as flat" or "less flat"), and, each design at each
# preset's own boost, for how many presets the 1024-tap and the 512-tap design (taps alone, and
# FIR+IIR) are at least as flat, and the 1024-tap rms below. Goals on dip rooms: our 512- and
# 1024-tap minimum-phase designs at least as flat (300-8000 Hz max) as every preset at equal
# boost, and our rms below every preset's.
#
# The bass goal, at the program's start-up settings: our FIR+IIR designs (512 and 1024 taps) leave
# 40-300 Hz flatter than uncorrected in every room (max and rms), and flatter on rms than the
# preset flattest there apart from `insane` (65536 taps, 62 ms of latency: no unit runs it) in at
# least six rooms of seven. The last lines count the rooms that meet each part.
#
# Usage: bench/compare_drc.sh [--dips|--modes] [--equal-boost] [--range LOW HIGH] [seed ...]
# (BUILD_DIR defaults to ./build; REPS, the timed repeats, 3; MAX_BOOST, our limit, 20 dB as the
# program starts)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
tool="$build/bench/roomeq/roomeq_compare"
kind=mixed
equal=0
low=40 high=8000
usage() { echo "usage: $0 [--dips|--modes] [--equal-boost] [--range LOW HIGH] [seed ...]" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --dips) kind=dips ;;
    --modes) kind=modes ;;
    --equal-boost) equal=1 ;;
    --range) [ $# -ge 3 ] || usage; low="$2" high="$3"; shift 2 ;;
    --*) usage ;;
    *) break ;;
  esac
  shift
done
range=(--range "$low" "$high")
seeds=("$@")
if [ ${#seeds[@]} -eq 0 ]; then
  if [ "$kind" = dips ]; then seeds=(l101 l102 l103 l104 l105 l106 l107 l108); else seeds=(1); fi
fi
for seed in "${seeds[@]}"; do
  case "$seed" in
    l[0-9]*) [ "$kind" = dips ] || { echo "compare_drc: seed $seed is a dip room (--dips)" >&2; exit 2; } ;;
    [0-9]*) ;;
    *) echo "compare_drc: a seed is a number, or l and a number for a 300-450 Hz dip room" >&2; exit 2 ;;
  esac
done
boost="${MAX_BOOST:-20}"
reps="${REPS:-3}"
presets=(minimal soft normal strong extreme erb insane)

if ! command -v drc >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends drc
fi
[ -x "$tool" ] || cmake --build "$build" --target roomeq_compare
config="/usr/share/drc/config/48.0 kHz"
targets="/usr/share/drc/target/48.0 kHz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
keep="${KEEP:-}"
# DRC resolves the files a configuration names relative to the working folder.
cp "$config"/*.drc "$targets/pa-48.0.txt" /usr/share/drc/mic/*.txt "$work/"

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }
less() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a < b)}'; }

format='%-5s %-30s %6s %5s %-11s %8s %8s %-12s %-12s %-12s %9s %7s %9s %8s %9s %8s %8s %s\n'
printf "$format" seed filter taps bands range_Hz lat_ms boost_dB "300-8k max/rms" "40-300 max/rms" "40-16k max/rms" \
  prering_dB time_s design_ms rss_MB spread_dB late_dB tail_dB unfilled
summary=()
# Where DRC corrects: its target at full level (within half a dB of its top).
drcRange="$(awk '!/^#/ && NF >= 2 {f[NR] = $1; v[NR] = $2; if ($2 > top || NR == 1) top = $2}
  END {for (i = 1; i <= NR; ++i) if ((i in v) && v[i] >= top - 0.5) {if (lo == "") lo = f[i]; hi = f[i]}
       printf "%g-%g", lo, hi}' "$targets/pa-48.0.txt")"
# Rooms counted against the bass goal (program's settings), and the sums of the bass figures.
goalRooms=0
declare -A goalUnc goalDrc lfSum
for seed in "${seeds[@]}"; do
  room="$kind" number="$seed"
  if [ "${seed#l}" != "$seed" ]; then room=lowdip number="${seed#l}"; fi
  if [ "$kind" = modes ]; then room=modes; fi
  (cd "$work" && "$tool" simulate "$number" rs.pcm room.f32 "$room")
  last=""
  row() {  # name, filter file, seconds, design ms, rss kB[, bands file[, unfilled[, range]]]; leaves the evaluation in $last
    local bands=()
    [ -n "${6:-}" ] && bands=(--bands "$6")
    last="$(cd "$work" && "$tool" evaluate room.f32 "$2" "${bands[@]}")"
    printf "$format" "$seed" "$1" "$(echo "$last" | field taps)" "$(echo "$last" | field bands)" "${8:--}" \
      "$(echo "$last" | field latency_ms)" "$(echo "$last" | field boost_db)" \
      "$(echo "$last" | field flat300_8k_max)/$(echo "$last" | field flat300_8k_rms)" \
      "$(echo "$last" | field lf40_300_max)/$(echo "$last" | field lf40_300_rms)" \
      "$(echo "$last" | field flat40_16k_max)/$(echo "$last" | field flat40_16k_rms)" \
      "$(echo "$last" | field prering_db)" "$3" "$4" "$(( $5 / 1024 ))" \
      "$(echo "$last" | field spread_db)" "$(echo "$last" | field late_db)" "$(echo "$last" | field tail_db)" "${7:--}"
  }
  # The range a design printed, as LOW-HIGH in whole Hz.
  rangeOf() { awk -v a="$(echo "$1" | field range_low)" -v b="$(echo "$1" | field range_high)" 'BEGIN {printf "%.0f-%.0f", a, b}'; }
  ours() {  # taps, kind (min|lin|auto|program), max boost, label, repeats[, fir|iir|firiir]; leaves the evaluation in $last, the seconds in $secs, the range in $rng
    local times=() designs=() rss=0 out type="${6:-fir}" unfilled=""
    local name="$1-$2-$type" ranged=("${range[@]}")
    # At the program's settings the range is the engine's automatic one, as the program starts.
    [ "$2" = program ] && ranged=(--range auto)
    for ((rep = 0; rep < $5; ++rep)); do
      out="$(cd "$work" && /usr/bin/time -f "TIME %e %M" "$tool" design rs.pcm "$1" "$2" "ours-$name.f32" "$3" \
        --type "$type" "${ranged[@]}" --bands "bands-$name.json" 2>&1)"
      times+=("$(echo "$out" | awk '/^TIME/ {print $2}')")
      designs+=("$(echo "$out" | field design_ms)")
      unfilled="$(echo "$out" | field unfilled)"
      rss="$(echo "$out" | awk '/^TIME/ {print $3}')"
    done
    rng="$(rangeOf "$out")"
    secs="$(printf '%s\n' "${times[@]}" | median)"
    row "$4" "ours-$name.f32" "$secs" "$(printf '%s\n' "${designs[@]}" | median)" "$rss" "bands-$name.json" "$unfilled" "$rng"
    if [ -n "$keep" ]; then mkdir -p "$keep/$seed" && cp "$work/ours-$name.f32" "$work/bands-$name.json" "$keep/$seed/"; fi
  }
  # Our design whose boost column matches `want`, never above it: the boost column is what is
  # compared, so the limit is searched for the largest boost not above `want`, to within 0.02 dB
  # (the column's own step is 0.01 dB). Limits whose boost came out above and below `want` bracket
  # the search, and the next limit is interpolated between them; until both are known, the limit
  # moves by the difference. It ends early when a design below `want` leaves its limit unused:
  # more limit would change nothing.
  matched() {  # taps, kind, want, label[, fir|firiir]; leaves the evaluation in $last
    local limit="$3" b peak lo="" loB="" hi="" hiB="" best="" bestB="" bestLast="" bestLimit="" out u bestU="" r bestR=""
    local type="${5:-fir}"
    local name="$1-$2-$type"
    # One design at `limit`: its filter and bands as ours-$name.*, its evaluation in $last.
    designAt() {
      out="$(cd "$work" && "$tool" design rs.pcm "$1" "$2" "ours-$name.f32" "$limit" --type "$type" "${range[@]}" \
        --bands "bands-$name.json")"
      u="$(echo "$out" | field unfilled)"
      r="$(rangeOf "$out")"
      last="$(cd "$work" && "$tool" evaluate room.f32 "ours-$name.f32" --bands "bands-$name.json")"
      b="$(echo "$last" | field boost_db)"
    }
    keep() {
      cp "$work/ours-$name.f32" "$work/best-$name.f32"
      cp "$work/bands-$name.json" "$work/best-bands-$name.json"
      best=1 bestB="$b" bestLast="$last" bestLimit="$limit" bestU="$u" bestR="$r"
    }
    for attempt in 1 2 3 4 5 6 7 8; do
      designAt "$1" "$2"
      peak="$(echo "$last" | field peak_gain_db)"
      if ! less "$3" "$b"; then
        if [ -z "$best" ] || less "$bestB" "$b"; then keep; fi
        awk -v b="$b" -v w="$3" 'BEGIN {exit !(b >= w - 0.02)}' && break
        awk -v p="$peak" -v l="$limit" 'BEGIN {exit !(p < l - 0.2)}' && break
        lo="$limit" loB="$b"
      else
        hi="$limit" hiB="$b"
      fi
      limit="$(awk -v l="$limit" -v b="$b" -v w="$3" -v lo="$lo" -v loB="$loB" -v hi="$hi" -v hiB="$hiB" 'BEGIN {
        aim = w - 0.01
        if (lo != "" && hi != "") {
          x = (hiB > loB) ? lo + (hi - lo) * (aim - loB) / (hiB - loB) : 0.5 * (lo + hi)
          if (x <= lo || x >= hi) x = 0.5 * (lo + hi)
        } else x = l + aim - b
        printf "%.3f", x }')"
    done
    # The boost can jump with the limit (a ripple crest passing the limit's bins): where every
    # limit tried came out above, 0.3 dB lower at a time until one does not.
    limit="$3"
    for attempt in 1 2 3 4 5 6 7 8; do
      [ -n "$best" ] && break
      limit="$(awk -v l="$limit" 'BEGIN {printf "%.3f", l - 0.3}')"
      designAt "$1" "$2"
      if ! less "$3" "$b"; then keep; fi
    done
    if [ -n "$best" ]; then
      cp "$work/best-$name.f32" "$work/ours-$name.f32"
      cp "$work/best-bands-$name.json" "$work/bands-$name.json"
      last="$bestLast" limit="$bestLimit"
    else
      echo "compare_drc: no limit kept the $1-tap $type boost at or below $3 dB" >&2
    fi
    row "$4 $limit" "ours-$name.f32" - - 0 "bands-$name.json" "$bestU" "$bestR"
  }
  printf '\x00\x00\x80\x3f' > "$work/unity.f32"
  row uncorrected unity.f32 - - 0
  uncLfMax="$(echo "$last" | field lf40_300_max)" uncLfRms="$(echo "$last" | field lf40_300_rms)"
  declare -A pMax pRms pBoost pLfMax pLfRms
  bestMax="" bestRms="" bestLf="" unitLf="" drcFastest=1e9
  for preset in "${presets[@]}"; do
    times=(); rss=0
    for ((rep = 0; rep < reps; ++rep)); do
      out="$(cd "$work" && /usr/bin/time -f "TIME %e %M" drc --BCInFile=rs.pcm --PSPointsFile=pa-48.0.txt \
        --PSOutFile="rps-$preset.pcm" --TCOutFile="rtc-$preset.pcm" "$preset-48.0.drc" 2>&1 >/dev/null)"
      times+=("$(echo "$out" | awk '/^TIME/ {print $2}')")
      rss="$(echo "$out" | awk '/^TIME/ {print $3}')"
    done
    t="$(printf '%s\n' "${times[@]}" | median)"
    drcFastest="$(awk -v a="$t" -v b="$drcFastest" 'BEGIN {print (a < b ? a : b)}')"
    row "drc $preset" "rps-$preset.pcm" "$t" - "$rss" "" - "$drcRange"
    pMax[$preset]="$(echo "$last" | field flat300_8k_max)"
    pRms[$preset]="$(echo "$last" | field flat300_8k_rms)"
    pBoost[$preset]="$(echo "$last" | field boost_db)"
    pLfMax[$preset]="$(echo "$last" | field lf40_300_max)"
    pLfRms[$preset]="$(echo "$last" | field lf40_300_rms)"
    if [ -z "$bestLf" ] || less "${pLfRms[$preset]}" "${pLfRms[$bestLf]}"; then bestLf="$preset"; fi
    if [ "$preset" != insane ] && { [ -z "$unitLf" ] || less "${pLfRms[$preset]}" "${pLfRms[$unitLf]}"; }; then
      unitLf="$preset"
    fi
    if [ -z "$bestMax" ] || less "${pMax[$preset]}" "${pMax[$bestMax]}"; then bestMax="$preset"; fi
    if [ -z "$bestRms" ] || less "${pRms[$preset]}" "${pRms[$bestRms]}"; then bestRms="$preset"; fi
  done
  declare -A oMax oRms oSpread oLate oTail oLfMax oLfRms
  for taps in 512 1024; do
    for k in min lin auto firiir; do
      if [ "$k" = firiir ]; then ours "$taps" min "$boost" "ours $taps fir+iir min" "$reps" firiir
      else ours "$taps" "$k" "$boost" "ours $taps $k" "$reps"; fi
      oMax[$taps-$k]="$(echo "$last" | field flat300_8k_max)"
      oRms[$taps-$k]="$(echo "$last" | field flat300_8k_rms)"
      oLfMax[$taps-$k]="$(echo "$last" | field lf40_300_max)"
      oLfRms[$taps-$k]="$(echo "$last" | field lf40_300_rms)"
      oSpread[$taps-$k]="$(echo "$last" | field spread_db)"
      oLate[$taps-$k]="$(echo "$last" | field late_db)"
      oTail[$taps-$k]="$(echo "$last" | field tail_db)"
      if [ "$k" = min ] && [ "$taps" = 1024 ]; then oursSecs="$secs"; fi
      if [ "$k" = firiir ] && [ "$taps" = 1024 ]; then bothSecs="$secs"; fi
    done
  done
  ours 1024 min "$boost" "ours iir" "$reps" iir
  # At the program's start-up settings: the bass and where the automatic range started.
  declare -A gLfMax gLfRms gMs
  gRange=""
  for taps in 512 1024; do
    for type in fir firiir; do
      ours "$taps" program "$boost" "ours $taps ${type/firiir/fir+iir} program" "$reps" "$type"
      gLfMax[$taps-$type]="$(echo "$last" | field lf40_300_max)"
      gLfRms[$taps-$type]="$(echo "$last" | field lf40_300_rms)"
      gRange="$rng"
    done
  done
  # Which wins per room among the presets and our 1024-tap minimum-phase design at our limit.
  winner() {  # max|rms; prints the winner
    local w="ours" v
    if [ "$1" = max ]; then v="${oMax[1024-min]}"; else v="${oRms[1024-min]}"; fi
    for preset in "${presets[@]}"; do
      local x
      if [ "$1" = max ]; then x="${pMax[$preset]}"; else x="${pRms[$preset]}"; fi
      if less "$x" "$v"; then w="$preset" v="$x"; fi
    done
    echo "$w"
  }
  line="$(printf '%-5s %-8s %5s %-8s %5s %6s %5s %5s %5s %-8s %-8s' "$seed" \
    "$bestMax" "${pMax[$bestMax]}" "$bestRms" "${pRms[$bestRms]}" "$boost" \
    "${oMax[1024-min]}" "${oRms[1024-min]}" "${oMax[512-min]}" "$(winner max)" "$(winner rms)")"
  # The correction's end, our minimum-phase designs: spread 512/1024, late energy 512/1024, and
  # the end of the taps, 512/1024.
  line+="$(printf ' %5s/%-5s %6s/%-6s %5s/%-5s' "${oSpread[512-min]}" "${oSpread[1024-min]}" \
    "${oLate[512-min]}" "${oLate[1024-min]}" "${oTail[512-min]}" "${oTail[1024-min]}")"
  # The bass (40-300 Hz, 500 ms): the preset flattest there (rms), its max/rms, our FIR+IIR and FIR
  # alone at 1024/512 taps (max/rms), and whether both FIR+IIR designs are flatter there (max and rms).
  lfVerdict=yes
  for taps in 512 1024; do
    if ! less "${oLfRms[$taps-firiir]}" "${pLfRms[$bestLf]}" || ! less "${oLfMax[$taps-firiir]}" "${pLfMax[$bestLf]}"; then
      lfVerdict=no
    fi
  done
  line+="$(printf ' %-8s %5s/%-5s %5s/%-5s %5s/%-5s %5s/%-5s %5s/%-5s %-4s' "$bestLf" "${pLfMax[$bestLf]}" "${pLfRms[$bestLf]}" \
    "${oLfMax[1024-firiir]}" "${oLfRms[1024-firiir]}" "${oLfMax[512-firiir]}" "${oLfRms[512-firiir]}" \
    "${oLfMax[1024-min]}" "${oLfRms[1024-min]}" "${oLfMax[512-min]}" "${oLfRms[512-min]}" "$lfVerdict")"
  # The bass at the program's settings: where its automatic range lay, uncorrected, the preset
  # flattest there apart from insane (rms), our FIR+IIR and FIR alone at 1024/512 taps, and whether
  # both FIR+IIR designs are flatter than uncorrected (max and rms) and than that preset (rms).
  uncVerdict=yes drcVerdict=yes
  for taps in 512 1024; do
    if ! less "${gLfRms[$taps-firiir]}" "$uncLfRms" || ! less "${gLfMax[$taps-firiir]}" "$uncLfMax"; then uncVerdict=no; fi
    if ! less "${gLfRms[$taps-firiir]}" "${pLfRms[$unitLf]}"; then drcVerdict=no; fi
  done
  goalRooms=$((goalRooms + 1))
  [ "$uncVerdict" = yes ] && goalUnc[n]=$(( ${goalUnc[n]:-0} + 1 ))
  [ "$drcVerdict" = yes ] && goalDrc[n]=$(( ${goalDrc[n]:-0} + 1 ))
  add() { lfSum[$1]="$(awk -v s="${lfSum[$1]:-0}" -v x="$2" 'BEGIN {print s + x}')"; }
  add uncMax "$uncLfMax"; add uncRms "$uncLfRms"; add drcMax "${pLfMax[$unitLf]}"; add drcRms "${pLfRms[$unitLf]}"
  for taps in 512 1024; do
    for type in fir firiir; do add "$taps-$type-max" "${gLfMax[$taps-$type]}"; add "$taps-$type-rms" "${gLfRms[$taps-$type]}"; done
  done
  line+="$(printf ' %-11s %5s/%-5s %-8s %5s/%-5s %5s/%-5s %5s/%-5s %5s/%-5s %5s/%-5s %-4s %-4s' "$gRange" "$uncLfMax" "$uncLfRms" \
    "$unitLf" "${pLfMax[$unitLf]}" "${pLfRms[$unitLf]}" \
    "${gLfMax[1024-firiir]}" "${gLfRms[1024-firiir]}" "${gLfMax[512-firiir]}" "${gLfRms[512-firiir]}" \
    "${gLfMax[1024-fir]}" "${gLfRms[1024-fir]}" "${gLfMax[512-fir]}" "${gLfRms[512-fir]}" "$uncVerdict" "$drcVerdict")"
  if [ "$equal" = 1 ]; then
    # Per preset, our designs at its boost: how many presets each is at least as flat as.
    declare -A eMax eRms
    beat1024=0 beat512=0 rmsBelow=0 bothBeat1024=0 bothBeat512=0
    for preset in "${presets[@]}"; do
      for taps in 1024 512; do
        matched "$taps" min "${pBoost[$preset]}" "ours $taps min =$preset"
        eMax[$taps-$preset]="$(echo "$last" | field flat300_8k_max)"
        eRms[$taps-$preset]="$(echo "$last" | field flat300_8k_rms)"
        matched "$taps" min "${pBoost[$preset]}" "ours $taps fir+iir =$preset" firiir
        if ! less "${pMax[$preset]}" "$(echo "$last" | field flat300_8k_max)"; then
          if [ "$taps" = 1024 ]; then bothBeat1024=$((bothBeat1024 + 1)); else bothBeat512=$((bothBeat512 + 1)); fi
        fi
      done
      if ! less "${pMax[$preset]}" "${eMax[1024-$preset]}"; then beat1024=$((beat1024 + 1)); fi
      if ! less "${pMax[$preset]}" "${eMax[512-$preset]}"; then beat512=$((beat512 + 1)); fi
      if less "${eRms[1024-$preset]}" "${pRms[$preset]}"; then rmsBelow=$((rmsBelow + 1)); fi
    done
    # Against the flattest preset at its boost, both designs.
    verdict="at least as flat"
    lost=()
    for taps in 512 1024; do
      if less "${pMax[$bestMax]}" "${eMax[$taps-$bestMax]}"; then lost+=("$taps"); fi
    done
    [ ${#lost[@]} -gt 0 ] && verdict="less flat (${lost[*]})"
    line+="$(printf ' %6s %5s %5s %5s %5s %5s/%s %6s/%s %5s/%s %7s/%s %7s/%s %8s' "${pBoost[$bestMax]}" \
      "${eMax[1024-$bestMax]}" "${eRms[1024-$bestMax]}" "${eMax[512-$bestMax]}" "${eRms[512-$bestMax]}" \
      "$beat1024" "${#presets[@]}" "$beat512" "${#presets[@]}" "$rmsBelow" "${#presets[@]}" \
      "$bothBeat1024" "${#presets[@]}" "$bothBeat512" "${#presets[@]}" \
      "$(awk -v a="${eMax[512-$bestMax]}" -v b="${eMax[1024-$bestMax]}" 'BEGIN {printf "%+.2f", a - b}')")"
    unset eMax eRms
  fi
  # Time per design: DRC's fastest preset against our whole 1024-tap process (reading the IR too).
  line+="$(awk -v d="$drcFastest" -v o="$oursSecs" -v b="$bothSecs" \
    'BEGIN {printf " %8.1f %8.1f", (o > 0 ? d / o : 0), (b > 0 ? d / b : 0)}')"
  [ "$equal" = 1 ] && line+="  $verdict"
  summary+=("$line")
  unset pMax pRms pBoost pLfMax pLfRms oMax oRms oSpread oLate oTail oLfMax oLfRms gLfMax gLfRms gMs
done
echo
echo "Per room ($kind; our range ${low}-${high} Hz), 300-8000 Hz 1/6-octave deviation (dB): the preset that wins"
echo "on max and the one that wins on rms, our minimum-phase FIR designs at our ${boost} dB limit, and the"
echo "winner on max and on rms among the presets and our 1024-tap design."
echo "The correction's end, our minimum-phase designs at 512/1024 taps (CorrectionFigures.h): spread, the"
echo "1/6-octave level's largest minus smallest over 300-8000 Hz; late, the energy over 300-8000 Hz from"
echo "5 ms after the peak re the whole (dB); tail, the last millisecond's largest tap re the largest (dB)."
echo "The bass, 40-300 Hz 1/6-octave deviation cut at 500 ms (max/rms, dB): the preset flattest there"
echo "on rms, our FIR+IIR at 1024 and 512 taps, our FIR alone at 1024 and 512; lf_win: both FIR+IIR"
echo "designs flatter than that preset on max and on rms."
header="$(printf '%-5s %-8s %5s %-8s %5s %6s %5s %5s %5s %-8s %-8s %11s %13s %11s' seed max_win max rms_win rms limit \
  1024 rms 512 win_max win_rms spread late tail)"
header+="$(printf ' %-8s %11s %11s %11s %11s %11s %-6s' lf_best lf_drc lf_both1024 lf_both512 lf_fir1024 lf_fir512 lf_win)"
echo "At the program's start-up settings (automatic range), the bass (max/rms, dB): prog_range, where the"
echo "automatic range lay (Hz); uncorrected; lf_unit, the preset flattest there on rms apart from insane,"
echo "and its figures; our FIR+IIR at 1024 and 512 taps, our FIR alone at 1024 and 512; <unc: both FIR+IIR"
echo "designs flatter than uncorrected (max and rms); <drc: both flatter than that preset (rms)."
header+="$(printf ' %-11s %11s %-8s %11s %11s %11s %11s %11s %-4s %-4s' prog_range p_unc lf_unit p_unit p_both1024 \
  p_both512 p_fir1024 p_fir512 '<unc' '<drc')"
if [ "$equal" = 1 ]; then
  echo "At equal boost (--equal-boost): our 1024/512 max and rms at the boost of the preset that wins on"
  echo "max; then, each design at each preset's own boost, for how many presets the 1024-tap design is at"
  echo "least as flat (1024<=), the 512-tap one (512<=), the 1024-tap rms below (rms<), our FIR+IIR at"
  echo "1024 and 512 taps at least as flat (b1024<=, b512<=); and 512 - 1024 max at the first boost. The"
  echo "verdict: both FIR designs at the flattest preset's boost against its max."
  header+="$(printf ' %6s %5s %5s %5s %5s %7s %7s %7s %9s %9s %8s' boost 1024 rms 512 rms '1024<=' '512<=' 'rms<' \
    'b1024<=' 'b512<=' 512-1024)"
fi
echo "x_faster: DRC's fastest preset's time over our 1024-tap minimum-phase process's time (medians);"
echo "x_both: the same over our 1024-tap FIR+IIR process's time."
header+="$(printf ' %8s %8s' x_faster x_both)"
[ "$equal" = 1 ] && header+="  verdict"
echo "$header"
printf '%s\n' "${summary[@]}"
# The bass goal over the rooms of this run, at the program's start-up settings.
mean() { awk -v s="${lfSum[$1]:-0}" -v n="$goalRooms" 'BEGIN {printf "%.2f", (n > 0 ? s / n : 0)}'; }
echo
echo "Bass at the program's start-up settings, mean over $goalRooms rooms (40-300 Hz max/rms, dB): uncorrected" \
  "$(mean uncMax)/$(mean uncRms); DRC's flattest preset but insane $(mean drcMax)/$(mean drcRms);" \
  "FIR+IIR 1024 $(mean 1024-firiir-max)/$(mean 1024-firiir-rms), 512 $(mean 512-firiir-max)/$(mean 512-firiir-rms);" \
  "FIR 1024 $(mean 1024-fir-max)/$(mean 1024-fir-rms), 512 $(mean 512-fir-max)/$(mean 512-fir-rms)"
unc="${goalUnc[n]:-0}" drc="${goalDrc[n]:-0}"
met=no
[ "$unc" -eq "$goalRooms" ] && [ $((drc * 7)) -ge $((goalRooms * 6)) ] && met=yes
echo "Goal (FIR+IIR at 512 and 1024 taps): flatter than uncorrected in every room: $unc/$goalRooms;" \
  "flatter than DRC's flattest preset but insane in at least six rooms of seven: $drc/$goalRooms; met: $met"
