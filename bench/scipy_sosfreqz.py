#!/usr/bin/env python3
"""Times scipy's sosfreqz on the sections of the graphs benchmark's output and prints the ratio to
our full output response measured in the same run. Run by hand (not in CI):

    bench/scipy_sosfreqz.py [path/to/graphs_bench]

The benchmark writes the output's sections and FIR taps (NAXO_BENCH_SECTIONS) and reports its own
time; the peer then does the same work on the same points: the product of the sections'
responses (sosfreqz), the FIR through a 16384-point real FFT, and magnitude in dB and phase.
Debian's python3-scipy is installed with apt-get when missing.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import timeit

DEBIAN_PYTHON = "/usr/bin/python3"


def ensure_scipy():
    try:
        import numpy  # noqa: F401
        import scipy.signal  # noqa: F401
        return
    except ImportError:
        pass
    # Debian's scipy belongs to Debian's interpreter: run under it once installed.
    if sys.executable != DEBIAN_PYTHON and os.path.exists(DEBIAN_PYTHON):
        probe = subprocess.run([DEBIAN_PYTHON, "-c", "import scipy.signal"], capture_output=True)
        if probe.returncode == 0:
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + sys.argv)
    apt = ["apt-get", "install", "-y", "-q", "--no-install-recommends", "python3-scipy"]
    if os.geteuid() != 0:
        apt = ["sudo"] + apt
    subprocess.run(apt, check=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + sys.argv)


def main():
    ensure_scipy()
    import numpy as np
    import scipy.signal as signal

    here = os.path.dirname(os.path.abspath(__file__))
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "bench", "graphs", "graphs_bench")
    if not os.path.exists(bench):
        sys.exit(f"{bench} not found: build the graphs_bench target first")

    with tempfile.TemporaryDirectory() as tmp:
        sections_file = os.path.join(tmp, "sections.txt")
        run = subprocess.run(
            [bench, "--benchmark_filter=BM_OutputResponseVsBareLoop", "--benchmark_format=json",
             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
            env=dict(os.environ, NAXO_BENCH_SECTIONS=sections_file), capture_output=True, text=True, check=True)
        with open(sections_file) as f:
            count, tap_count = (int(v) for v in f.readline().split())
            sos = np.array([[float(v) for v in f.readline().split()] for _ in range(count)])
            taps = np.array([float(f.readline()) for _ in range(tap_count)])

    results = {b["aggregate_name"]: b for b in json.loads(run.stdout)["benchmarks"] if b.get("run_type") == "aggregate"}
    ours_ms = results["median"]["full_ms"]
    bare_ms = results["median"]["bare_ms"]
    bare_vector_ms = results["median"]["bare_vector_ms"]

    freqs = np.arange(6827) * 48000.0 / 16384.0

    def peer():
        _, h = signal.sosfreqz(sos, worN=freqs, fs=48000.0)
        h = h * np.fft.rfft(taps, 16384)[:6827]
        return 20 * np.log10(np.abs(h)), np.angle(h)

    np.seterr(divide="ignore")  # the high-pass reads -inf dB at 0 Hz

    loops = 100  # the median of five repetitions, as for ours
    peer_ms = statistics.median(timeit.repeat(peer, number=loops, repeat=5)) / loops * 1e3
    print(f"sections: {count}, points: {len(freqs)}, FIR taps: {tap_count}")
    print(f"ours, full output response: {ours_ms:.3f} ms")
    print(f"  bare loop, C library: {bare_ms:.3f} ms (ours / bare {ours_ms / bare_ms:.2f})")
    print(f"  bare loop, vector log/atan: {bare_vector_ms:.3f} ms (ours / bare {ours_ms / bare_vector_ms:.2f})")
    print(f"scipy sosfreqz + rfft + dB/phase: {peer_ms:.3f} ms")
    print(f"scipy / ours: {peer_ms / ours_ms:.2f}x")


if __name__ == "__main__":
    main()
