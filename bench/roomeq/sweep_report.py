#!/usr/bin/env python3
"""Reads the sweeps bench/roomeq/sweep.sh wrote (one <room>.jsonl per room, roomeq_compare sweep)
and counts, per tap count and type, the rooms that miss each goal of a room correction at the
program's start-up settings, with the worst value and the mean figures. Every figure is the
1/6-octave deviation from the stretch's own mean (CorrectionFigures): the bass from 40 Hz or the
range's start to 300 Hz (cut at 500 ms), 300-8000 Hz (cut at 100 ms).

  bands-cost    FIR+IIR less flat than the taps alone over 300-8000 Hz at the worst, same range,
                by more than 0.25 dB (at the automatic range; sweep: any range of the sweep)
  no-bands      a FIR+IIR design of the sweep without bands
  below-unc     a design less flat than uncorrected (by more than 0.05 dB) in the bass within its
                range, at the worst or on rms (auto: at the automatic range; sweep: any)
  start-bass    the bass over the stretch both ranges correct moves by more than 0.25 dB rms
                against the automatic range's, for some range of the sweep
  start-above   300-8000 Hz at the worst moves by more than 0.5 dB so
  more-taps     1024 taps less flat than 512 over 300-8000 at the worst (automatic range) by more
                than 0.05 dB (and, shown apart, in the bass 40-300 Hz on rms)
  drc           with --drc DIR (files <room>.drc holding the bass rms, 40-300 Hz, of DRC's flattest
                preset a unit could run): rooms where the design at the automatic range is less
                flat there on rms
Usage: sweep_report.py DIR [--drc DIR] [--rooms ROOM...] [--list]
"""
import json
import math
import os
import sys


def spread(hz, db, lo, hi):
    values = [d for f, d in zip(hz, db) if lo * 0.9999 <= f <= hi * 1.0001]
    if not values:
        return None
    mean = sum(values) / len(values)
    worst = max(abs(v - mean) for v in values)
    rms = math.sqrt(sum((v - mean) ** 2 for v in values) / len(values))
    return worst, rms


def load(directory, only):
    rooms = {}
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".jsonl"):
            continue
        room, designs = None, {}
        with open(os.path.join(directory, name)) as f:
            for line in f:
                line = line.strip()
                if not line:
                    continue
                d = json.loads(line)
                if "taps" not in d:
                    room = d
                else:
                    designs[(d["taps"], d["type"], d["move"])] = d
        if room and (not only or room["room"] in only):
            room["designs"] = designs
            rooms[room["room"]] = room
    return rooms


class Count:
    def __init__(self, name):
        self.name, self.failed, self.rooms, self.worst, self.where = name, 0, 0, 0.0, ""

    def add(self, room, value, limit):
        self.rooms += 1
        if value > limit:
            self.failed += 1
        if value > self.worst:
            self.worst, self.where = value, room

    def text(self):
        return "%-12s %3d/%-3d worst %6.2f %s" % (self.name, self.failed, self.rooms, self.worst, self.where)


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    directory, drc, only, listing = args[0], None, set(), False
    i = 1
    while i < len(args):
        if args[i] == "--drc":
            drc = args[i + 1]
            i += 2
        elif args[i] == "--rooms":
            i += 1
            while i < len(args) and not args[i].startswith("--"):
                only.add(args[i])
                i += 1
        elif args[i] == "--list":
            listing = True
            i += 1
        else:
            print(__doc__)
            return 2
    rooms = load(directory, only)
    print("%d rooms" % len(rooms))
    for taps in (512, 1024):
        for kind in ("fir", "firiir"):
            counts = {n: Count(n) for n in ("bands-cost", "bands-sweep", "no-bands", "below-unc", "below-sweep",
                                             "above-unc", "start-bass", "start-above", "more-taps", "more-bass", "drc")}
            means = {"bass max": 0.0, "bass rms": 0.0, "300-8k max": 0.0, "300-8k rms": 0.0, "ms": 0.0}
            counted = 0
            lines = []
            for name, room in rooms.items():
                hz, unc, designs = room["hz"], room["db"], room["designs"]
                auto = designs.get((taps, kind, "auto"))
                if not auto or auto.get("failed"):
                    continue
                counted += 1
                lo = max(40.0, auto["lo"])
                bass, above = spread(hz, auto["db"], lo, 300.0), spread(hz, auto["db"], 300.0, 8000.0)
                means["bass max"] += bass[0]
                means["bass rms"] += bass[1]
                means["300-8k max"] += above[0]
                means["300-8k rms"] += above[1]
                means["ms"] += auto["ms"]
                row = "%-14s %5.0f bass %5.2f/%4.2f 300-8k %5.2f/%4.2f" % (name, auto["lo"], bass[0], bass[1], above[0], above[1])
                moves = [d for (t, k, m), d in designs.items() if t == taps and k == kind and not d.get("failed")]
                # Against uncorrected, within each design's own range.
                worstBelow, worstBelowAuto, worstAbove = 0.0, 0.0, 0.0
                for d in moves:
                    dl = max(40.0, d["lo"])
                    b, u = spread(hz, d["db"], dl, 300.0), spread(hz, unc, dl, 300.0)
                    if b and u:
                        excess = max(b[0] - u[0], b[1] - u[1])
                        worstBelow = max(worstBelow, excess)
                        if d["move"] == "auto":
                            worstBelowAuto = excess
                    a, ua = spread(hz, d["db"], 300.0, 8000.0), spread(hz, unc, 300.0, 8000.0)
                    worstAbove = max(worstAbove, a[0] - ua[0], a[1] - ua[1])
                counts["below-unc"].add(name, worstBelowAuto, 0.05)
                counts["below-sweep"].add(name, worstBelow, 0.05)
                counts["above-unc"].add(name, worstAbove, 0.05)
                # The start and the end moved, against the automatic range.
                moveBass, moveAbove = 0.0, 0.0
                for d in moves:
                    common = max(40.0, auto["lo"], d["lo"])
                    b0, b1 = spread(hz, auto["db"], common, 300.0), spread(hz, d["db"], common, 300.0)
                    if b0 and b1:
                        moveBass = max(moveBass, abs(b1[1] - b0[1]))
                    moveAbove = max(moveAbove, abs(spread(hz, d["db"], 300.0, 8000.0)[0] - above[0]))
                counts["start-bass"].add(name, moveBass, 0.25)
                counts["start-above"].add(name, moveAbove, 0.5)
                row += " moves %4.2f/%4.2f below-unc %5.2f" % (moveBass, moveAbove, worstBelow)
                if kind == "firiir":
                    counts["no-bands"].add(name, sum(1 for d in moves if d["bands"] == 0), 0)
                    alone = designs.get((taps, "fir", "auto"))
                    if alone and not alone.get("failed"):
                        cost = above[0] - spread(hz, alone["db"], 300.0, 8000.0)[0]
                        counts["bands-cost"].add(name, cost, 0.25)
                        row += " bands-cost %5.2f" % cost
                    worstCost = -9.0
                    for d in moves:
                        a = designs.get((taps, "fir", d["move"]))
                        if a and not a.get("failed"):
                            worstCost = max(worstCost, spread(hz, d["db"], 300.0, 8000.0)[0] - spread(hz, a["db"], 300.0, 8000.0)[0])
                    counts["bands-sweep"].add(name, worstCost, 0.25)
                if taps == 1024:
                    fewer = designs.get((512, kind, "auto"))
                    if fewer and not fewer.get("failed"):
                        counts["more-taps"].add(name, above[0] - spread(hz, fewer["db"], 300.0, 8000.0)[0], 0.05)
                        counts["more-bass"].add(name, spread(hz, auto["db"], 40.0, 300.0)[1] - spread(hz, fewer["db"], 40.0, 300.0)[1], 0.05)
                if drc:
                    path = os.path.join(drc, name.replace(":", "-") + ".drc")
                    if os.path.exists(path):
                        with open(path) as f:
                            best = float(f.read().split()[0])
                        ours = spread(hz, auto["db"], 40.0, 300.0)[1]
                        counts["drc"].add(name, ours - best, 0.0)
                        row += " drc %4.2f/%4.2f" % (ours, best)
                lines.append(row)
            if not counted:
                continue
            print("\n== %d taps, %s (%d rooms)" % (taps, "taps alone" if kind == "fir" else "FIR+IIR", counted))
            print("   mean at the automatic range: " + ", ".join("%s %.2f" % (k, v / counted) for k, v in means.items()))
            for c in counts.values():
                if c.rooms:
                    print("   " + c.text())
            if listing:
                for row in lines:
                    print("     " + row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
