#!/usr/bin/env bash
# Fails when a folder uses a folder built after it: an #include of one of its files, or a link to
# one of its targets. The order is the naxo_add_folders() list of the top CMakeLists.txt, so a new
# folder needs no change here. Besides the order:
#   - platform/numeric, platform/dsp and zaz/state use no Qt, not even through what they link;
#   - tools/devicesim stands for the device, so it uses only platform/ and common;
#   - the SUB, group, settings and service windows stand on editor/editwindow, the kit they share:
#     none of them uses editor/sat, and sub, groups and settings do not use one another.
#   scripts/check-layers.sh [build-dir]
# Includes are read from the sources. Links are read from <build-dir>/layer_links.txt, which every
# configure writes (cmake/NaxoTargets.cmake); without a build folder only the includes are checked.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-}"

# The build order: every word between "naxo_add_folders(" and ")" of the top CMakeLists.txt.
mapfile -t folders < <(awk '
  /^[[:space:]]*naxo_add_folders[[:space:]]*\(/ { on = 1; sub(/^[^(]*\(/, "") }
  on { sub(/#.*/, ""); done = sub(/\).*/, ""); n = split($0, w, /[[:space:]]+/)
       for (i = 1; i <= n; i++) if (w[i] != "") print w[i]
       if (done) exit }' "$root/CMakeLists.txt")
[ ${#folders[@]} -gt 0 ] || { echo "check-layers: no naxo_add_folders() list in CMakeLists.txt"; exit 2; }

# What the layers forbid besides the order, one rule a line: folder, kind, argument.
#   noqt    -      no Qt header, no Qt library
#   only    a|b/   may use only folders named a, or starting with b/ (and itself)
#   not     a|b    may not use the folders named a or b
rules="platform/numeric noqt -
platform/dsp noqt -
zaz/state noqt -
tools/devicesim only platform/|common
editor/sub not editor/sat|editor/groups|editor/settings
editor/groups not editor/sat|editor/sub|editor/settings
editor/settings not editor/sat|editor/sub|editor/groups
editor/services not editor/sat"

mapfile -t tops < <(printf '%s\n' "${folders[@]}" | cut -d/ -f1 | sort -u)
present=()
for t in "${tops[@]}"; do [ -d "$root/$t" ] && present+=("$t"); done

cd "$root"
# Every file of ours (so an include can be told ours or outside), then every #include line.
files=$(find "${present[@]}" -type f | LC_ALL=C sort)
sources=$(grep -E '\.(h|hpp|hh|cpp|cc|cxx|inc|ipp)$' <<<"$files" || true)
includes=$( [ -z "$sources" ] || xargs -d '\n' grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' <<<"$sources" || true)

links=""
if [ -n "$build" ]; then
  [ -f "$build/layer_links.txt" ] || { echo "check-layers: $build/layer_links.txt missing (configure first)"; exit 2; }
  links=$(cat "$build/layer_links.txt")
fi

awk -v folderlist="$(printf '%s\n' "${folders[@]}")" -v rules="$rules" \
    -v files="$files" -v links="$links" '
  function folder_of(path,   best, f) {
    best = ""
    for (f in order) if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
  }
  function normalise(path,   n, parts, out, k, i) {
    n = split(path, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == "..") { if (k > 0) k--; continue }
      out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
  }
  # Why "user" may not use "used" (empty when it may); what names the used thing in the message.
  function refusal(user, used, what,   kind, arg, n, ok, allowed, i) {
    if (used == "") return "its folder is in no build order list (top CMakeLists.txt)"
    if (used == user) return ""
    if (order[used] > order[user]) return used " is built after " user
    kind = rulekind[user]; arg = rulearg[user]
    if (kind == "only") {
      n = split(arg, allowed, "|"); ok = 0
      for (i = 1; i <= n; i++)
        if (used == allowed[i] || (allowed[i] ~ /\/$/ && index(used, allowed[i]) == 1)) ok = 1
      if (!ok) { gsub(/\|/, " and ", arg); return user " may use only " arg }
    }
    if (kind == "not") {
      n = split(arg, allowed, "|")
      for (i = 1; i <= n; i++)
        if (used == allowed[i]) return user " may not use " used " (the kit, editor/editwindow, holds what they share)"
    }
    return ""
  }
  function fail(msg) { print "layering: " msg; bad++ }
  BEGIN {
    n = split(folderlist, fl, "\n")
    for (i = 1; i <= n; i++) if (fl[i] != "") order[fl[i]] = i
    n = split(rules, rl, "\n")
    for (i = 1; i <= n; i++) { split(rl[i], w, " "); rulekind[w[1]] = w[2]; rulearg[w[1]] = w[3] }
    n = split(files, fs, "\n")
    for (i = 1; i <= n; i++) ours[fs[i]] = 1

    # Includes: "file:line:#include <name>" or "...\"name\"".
    while ((getline line < "/dev/stdin") > 0) {
      file = line; sub(/:.*/, "", file)
      rest = substr(line, length(file) + 2); num = rest; sub(/:.*/, "", num)
      name = rest; sub(/^[^<"]*[<"]/, "", name); sub(/[>"].*$/, "", name)
      user = folder_of(file)
      if (user == "") continue
      dir = file; sub(/\/[^\/]*$/, "", dir)
      target = ""
      if (name in ours) target = name
      else if (normalise(dir "/" name) in ours) target = normalise(dir "/" name)
      if (target == "") {
        if (rulekind[user] == "noqt" && name ~ /^Q[A-Za-z]/)
          fail(file ":" num " includes <" name ">: " user " uses no Qt")
        continue
      }
      why = refusal(user, folder_of(target), target)
      if (why != "") fail(file ":" num " includes " target ": " why)
    }

    # Links: "target NAME DIR" gives each target of ours its folder, "link NAME ITEM" what it links.
    n = split(links, ll, "\n")
    for (i = 1; i <= n; i++) {
      split(ll[i], w, " ")
      if (w[1] == "target") home[w[2]] = folder_of(w[3] "/")
      else if (w[1] == "link") { item = w[3]
        while (match(item, /^\$<[A-Z_]+:/)) { item = substr(item, RLENGTH + 1); sub(/>$/, "", item) }
        nl[w[2]]++; linked[w[2], nl[w[2]]] = item }
    }
    for (t in home) {
      user = home[t]
      if (user == "") continue
      for (k = 1; k <= nl[t]; k++) {
        item = linked[t, k]
        if ((item in home) && home[item] != "") {
          why = refusal(user, home[item], item)
          if (why != "") fail("target " t " (" user ") links " item ": " why)
        }
      }
      if (rulekind[user] != "noqt") continue
      # Qt may come in through anything it links, so follow the links of our own targets.
      delete seen; queue[1] = t; head = 1; tail = 1; seen[t] = 1
      while (head <= tail) {
        cur = queue[head++]
        for (k = 1; k <= nl[cur]; k++) {
          item = linked[cur, k]
          if (item ~ /^Qt[0-9]*::/) fail("target " t " (" user ") links " item (cur == t ? "" : " through " cur) ": " user " uses no Qt")
          else if ((item in home) && !(item in seen)) { seen[item] = 1; queue[++tail] = item }
        }
      }
    }
    if (bad) { print bad " layering fault(s); the order is naxo_add_folders() in CMakeLists.txt"; exit 1 }
  }' <<<"$includes"
echo "layering: clean (${#folders[@]} folders in order)"
