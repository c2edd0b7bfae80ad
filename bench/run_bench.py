#!/usr/bin/env python3
"""Runs every benchmark of K27 against its floor, prints one table and writes docs/performance.md.

Machines here are shared and noisy, so every goal is a ratio to a floor measured in the same run:
start-up and memory against the floor program, K27's two windows as a still picture (alternated run
by run), a data step against one full repaint of the panel, scrolling against the idle program, and
each Google Benchmark figure beside the cost of the same bytes or pixels done the plain way.

    run_bench.py --build BUILD_DIR [--runs N] [--out FILE] [--quick]
"""

import argparse
import json
import os
import platform
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

FRAME_US = 1e6 / 60


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def bench_env(extra=None):
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env["LANG"] = env["LC_ALL"] = "C.UTF-8"
    runtime = Path(tempfile.gettempdir()) / f"k27-bench-runtime-{os.getuid()}"
    runtime.mkdir(mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = str(runtime)
    env.pop("K27_BENCH_READY_FD", None)
    if extra:
        env.update(extra)
    return env


def proc_status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return -1


def proc_cpu_seconds(pid):
    """User + system time of every thread of the process, from /proc/PID/stat."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


class Started:
    """A program started with K27_BENCH_READY_FD, after it has reported its first paint."""

    def __init__(self, cmd, cwd, timeout=60):
        r, w = os.pipe()
        t0 = time.perf_counter()
        self.proc = subprocess.Popen(cmd, cwd=cwd, pass_fds=(w,), env=bench_env({"K27_BENCH_READY_FD": str(w)}),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        try:
            ready, _, _ = select.select([r], [], [], timeout)
            line = os.read(r, 64) if ready else b""
            self.seconds = time.perf_counter() - t0
        finally:
            os.close(r)
        if line != b"ready\n":
            self.stop()
            raise RuntimeError(f"{cmd[0]} did not report ready within {timeout} s")

    @property
    def pid(self):
        return self.proc.pid

    def stop(self):
        # Killed, not closed: a closing K27 would ask its question and write its settings file.
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()


def startup(k27, floor, runs, cwd):
    """Alternates the programs run by run; which one goes first changes every run."""
    programs = {"k27": [str(k27)], "floor": [str(floor)]}
    times = {name: [] for name in programs}
    rss = {name: [] for name in programs}
    names = list(programs)
    for i in range(runs):
        order = names[i % len(names):] + names[:i % len(names)]
        for name in order:
            s = Started(programs[name], cwd)
            times[name].append(s.seconds * 1000)
            if i < 6:
                time.sleep(1.0)  # settled: timers, deferred work and the allocator's growth done
                rss[name].append(proc_status_kib(s.pid, "VmHWM"))
            s.stop()
    return times, rss


def idle_cpu(cmd, cwd, seconds):
    s = Started(cmd, cwd)
    try:
        time.sleep(1.0)
        c0, w0 = proc_cpu_seconds(s.pid), time.perf_counter()
        time.sleep(seconds)
        return (proc_cpu_seconds(s.pid) - c0) / (time.perf_counter() - w0)
    finally:
        s.stop()


def harness(panel, *args, cwd):
    out = subprocess.run([str(panel), *map(str, args)], cwd=cwd, env=bench_env(), check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, value = line.split()
        values[key] = float(value)
    return values


def gbench(program, quick):
    with tempfile.NamedTemporaryFile(suffix=".json") as f:
        args = [str(program), f"--benchmark_out={f.name}", "--benchmark_out_format=json"]
        if quick:
            args.append("--benchmark_min_time=0.05")
        else:
            args += ["--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"]
        subprocess.run(args, env=bench_env(), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = json.load(open(f.name))
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    result = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"])
        result[name] = b["real_time"] * scale[b["time_unit"]]
    return result


def machine():
    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    mem_kib = 0
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                mem_kib = int(line.split()[1])

    def first_line(cmd):
        try:
            return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.splitlines()[0]
        except (OSError, IndexError):
            return "unknown"

    debian = Path("/etc/debian_version").read_text().strip() if Path("/etc/debian_version").exists() else "?"
    return {
        "cpu": cpu,
        "cores": os.cpu_count(),
        "memory": f"{mem_kib / 1024 / 1024:.1f} GiB",
        "os": f"Debian {debian}, Linux {platform.release()}",
        "compiler": first_line(["g++", "--version"]),
        "qt": first_line(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"]),
        "platform": bench_env()["QT_QPA_PLATFORM"],
        "load": " ".join(f"{x:.2f}" for x in os.getloadavg()),
        "date": time.strftime("%Y-%m-%d %H:%M %Z"),
    }


def p(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * (len(v) - 1) + 0.5))]


def fmt_us(us):
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    if us >= 1:
        return f"{us:.1f} µs"
    return f"{us * 1000:.0f} ns"


# Sections of the same file that other benchmarks write (bench/sound_bench.py, bench/gtfs_bench.py,
# bench/remote_bench.py): kept as they stand, at the end, whenever this script writes its own.
KEPT_HEADINGS = ("## Sound", "## GTFS import", "## Remote control")


def kept_sections(text):
    starts = [i + 1 for i in (text.find(f"\n{h}\n") for h in KEPT_HEADINGS) if i >= 0]
    return "\n" + text[min(starts):] if starts else ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, type=Path)
    ap.add_argument("--runs", type=int, default=41)
    ap.add_argument("--steps", type=int, default=10000)
    ap.add_argument("--out", type=Path)
    ap.add_argument("--quick", action="store_true", help="fewer runs and shorter windows, for trying the script")
    ap.add_argument("--append", metavar="TITLE", help="add the figures to --out as a section of that title")
    a = ap.parse_args()
    if a.quick:
        a.runs, a.steps = 5, 1000
    b = a.build.resolve()
    k27 = b / "src/app/K27"
    floor_program = b / "bench/k27_bench_floor"
    panel = b / "bench/k27_bench_panel"
    controls = b / "bench/k27_bench_controls"
    seconds = 3 if a.quick else 10

    m = machine()
    rows = []  # (figure, measured, floor, ratio text, goal, met)

    with tempfile.TemporaryDirectory(prefix="k27-bench-") as cwd:
        log(f"start-up: {a.runs} alternated runs of K27 and the floor program")
        times, rss = startup(k27, floor_program, a.runs, cwd)
        k_med, f_med = statistics.median(times["k27"]), statistics.median(times["floor"])
        rows.append(("Start-up to both windows painted (median of %d)" % a.runs, f"{k_med:.1f} ms",
                     f"{f_med:.1f} ms", k_med / f_med, "≤ 1.2×", k_med / f_med <= 1.2))

        log("idle CPU of K27 and the floor program")
        k27_idle = idle_cpu([str(k27)], cwd, seconds)
        floor_idle = idle_cpu([str(floor_program)], cwd, seconds)

        log(f"data steps: {a.steps} forward steps of a 301-stop route")
        step = harness(panel, "step", a.steps, cwd=cwd)
        floor = step["full_repaint_median_us"]
        med, p99 = step["step_median_us"], step["step_p99_us"]
        frame16 = FRAME_US / 16
        rows.append(("Data step → 40 fields repainted, median", fmt_us(med), fmt_us(floor), med / floor,
                     f"≤ 2× and < {fmt_us(frame16)}", med <= 2 * floor and med < frame16))
        rows.append(("Data step → 40 fields repainted, p99", fmt_us(p99), fmt_us(step["full_repaint_p99_us"]),
                     p99 / floor, f"≤ 2× and < {fmt_us(frame16)}", p99 <= 2 * floor and p99 < frame16))

        log(f"data steps with stop names of 65535 characters, against the steps above")
        long_step = harness(panel, "step", a.steps, 65535, cwd=cwd)
        for q in ("median", "p99"):
            lm, sm = long_step[f"step_{q}_us"], step[f"step_{q}_us"]
            rows.append((f"Data step with 65 535-character stop names, {q}", fmt_us(lm), fmt_us(sm), lm / sm,
                         "≤ 1.2×", lm / sm <= 1.2))

        log("scrolling: a 20-cell name on a shown board, one pass per 16 ms frame, and at the board's own pace")
        idle = harness(panel, "idle", seconds, cwd=cwd)
        frame = harness(panel, "scroll", seconds, 16, 200, cwd=cwd)
        own = harness(panel, "scroll", seconds, 1, 5, cwd=cwd)
        above = frame["scroll_cpu_fraction"] - idle["idle_cpu_fraction"]
        skipped = int(frame["scroll_late_passes"]) + max(0, round(frame["scroll_passes_expected"] - frame["scroll_paints"]) - 1)
        rows.append(("Scroll, one pass per frame: CPU above idle", f"{above * 100:.2f} % of a core",
                     f"{idle['idle_cpu_fraction'] * 100:.2f} % idle", None, "≤ 3 %", above <= 0.03))
        rows.append(("Scroll at 60 Hz: passes skipped", f"{skipped} of {frame['scroll_passes_expected']:.0f} "
                     f"(longest gap {frame['scroll_max_gap_ms']:.1f} ms)", "—", None, "0", skipped == 0))
        own_above = own["scroll_cpu_fraction"] - idle["idle_cpu_fraction"]
        rows.append(("Scroll at the board's own pace (1 pass/ms, Speed 5): CPU above idle",
                     f"{own_above * 100:.2f} % of a core", "—", None, "(no goal)", None))

        k27_rss = statistics.median(rss["k27"])
        floor_rss = statistics.median(rss["floor"])
        growth = step["rss_steps_kib"] - step["rss_idle_kib"]
        rows.append(("Peak RSS, K27 idle", f"{k27_rss / 1024:.1f} MiB", f"{floor_rss / 1024:.1f} MiB",
                     k27_rss / floor_rss, "≤ 1.2×", k27_rss / floor_rss <= 1.2))
        after = k27_rss + growth
        rows.append((f"Peak RSS, K27 after {a.steps} steps (idle + the panel's growth over the steps)",
                     f"{after / 1024:.1f} MiB", f"{floor_rss / 1024:.1f} MiB", after / floor_rss, "≤ 1.2×",
                     after / floor_rss <= 1.2))

    log("Google Benchmark figures")
    g = gbench(controls, a.quick)
    pairs = [
        ("Read a 301-stop fare file", "BM_FareFile301Read", "BM_FareFile301ReadBytes_Floor", "reading its bytes"),
        ("Load K27.in4", "BM_SettingsLoad", "BM_SettingsLoadBytes_Floor", "reading its bytes"),
        ("Save K27.in4", "BM_SettingsSave", "BM_SettingsSaveBytes_Floor", "its bytes saved atomically"),
        ("Rasterise a 16-cell name, cold", "BM_DotMatrixRasterise16Cold", "BM_DotMatrixRasterise16Cold_Floor",
         "drawing the 16 characters"),
        ("Rasterise a 16-cell name, cached", "BM_DotMatrixRasterise16Cached", "BM_DotMatrixRasterise16Cached_Floor",
         "16 hash look-ups"),
        ("Format and redraw one field", "BM_DegitRedraw4/style:0", "BM_DegitRedraw4_Floor",
         "the number drawn as text"),
    ]
    grows = []
    for label, name, floor_name, floor_label in pairs:
        if name in g and floor_name in g:
            grows.append((label, fmt_us(g[name]), f"{fmt_us(g[floor_name])} ({floor_label})", g[name] / g[floor_name]))
    extras = [(n, fmt_us(v)) for n, v in g.items()
              if not any(n in (x[1], x[2]) for x in pairs)]

    def ratio(r):
        return "—" if r is None else f"{r:.2f}×"

    def met(x):
        return "—" if x is None else ("yes" if x else "NO")

    lines = ["| Figure | Measured | Floor | Ratio | Goal | Met |", "|---|---|---|---|---|---|"]
    for f_, meas, fl, r, goal, ok in rows:
        lines.append(f"| {f_} | {meas} | {fl} | {ratio(r)} | {goal} | {met(ok)} |")
    glines = ["| Figure | Measured | Floor | Ratio |", "|---|---|---|---|"]
    for label, meas, fl, r in grows:
        glines.append(f"| {label} | {meas} | {fl} | {r:.2f}× |")
    xlines = ["| Benchmark | Time |", "|---|---|"] + [f"| {n} | {t} |" for n, t in extras]

    detail = [
        f"- Start-up, K27: median {k_med:.1f} ms, min {min(times['k27']):.1f}, max {max(times['k27']):.1f}; "
        f"floor program: median {f_med:.1f} ms, min {min(times['floor']):.1f}, max {max(times['floor']):.1f}.",
        f"- Idle CPU: K27 {k27_idle * 100:.2f} % of a core, floor program {floor_idle * 100:.2f} %, "
        f"panel harness {idle['idle_cpu_fraction'] * 100:.2f} %.",
        f"- Data steps: {step['steps']:.0f} forward steps, median {fmt_us(med)}, p99 {fmt_us(p99)}, "
        f"max {fmt_us(step['step_max_us'])}; full repaint (face, 40 fields, "
        f"{step['full_repaint_labels_per_repaint']:.0f} labels) median {fmt_us(floor)}, "
        f"p99 {fmt_us(step['full_repaint_p99_us'])}. 1/16 of a 60 Hz frame is {fmt_us(frame16)}.",
        f"- Scroll, one pass per 16 ms at Speed 200 (every pass moves the strip a pixel and repaints): "
        f"{frame['scroll_cpu_fraction'] * 100:.2f} % of a core over {frame['scroll_wall_s']:.1f} s, "
        f"{frame['scroll_paints']:.0f} repaints for {frame['scroll_passes_expected']:.0f} passes due, longest gap "
        f"{frame['scroll_max_gap_ms']:.1f} ms.",
        f"- Scroll at the board's own pace, one pass per millisecond at Speed 5: "
        f"{own['scroll_cpu_fraction'] * 100:.2f} % of a core.",
        f"- Peak RSS: K27 idle {k27_rss / 1024:.1f} MiB, floor program {floor_rss / 1024:.1f} MiB; panel harness "
        f"{step['rss_idle_kib'] / 1024:.1f} MiB before the route and {step['rss_steps_kib'] / 1024:.1f} MiB "
        f"after {step['steps']:.0f} steps.",
    ]

    table = "\n".join(lines)
    print(table)
    print()
    print("\n".join(glines))
    print()
    print("\n".join(detail))

    if a.out:
        mach = "\n".join([
            f"- CPU: {m['cpu']}, {m['cores']} cores; memory {m['memory']}",
            f"- {m['os']}; {m['compiler']}; Qt {m['qt']}",
            f"- Qt platform plugin: {m['platform']}; load average at the start: {m['load']}",
            f"- Measured {m['date']} by `scripts/bench.sh`{' (quick run)' if a.quick else ''}",
        ])
        old = a.out.read_text(encoding="utf-8") if a.out.exists() else ""
        kept = kept_sections(old)
        if a.append:
            section = f"\n## {a.append}\n\n{mach}\n\n{table}\n\n{chr(10).join(glines)}\n\n{chr(10).join(detail)}\n"
            a.out.write_text(old[:len(old) - len(kept)] + section + kept, encoding="utf-8")
        else:
            doc = DOC.format(machine=mach, table=table, gtable="\n".join(glines), extras="\n".join(xlines),
                             detail="\n".join(detail), runs=a.runs, steps=a.steps)
            a.out.write_text(doc + kept, encoding="utf-8")
        log(f"wrote {a.out}")


DOC = """# Performance

Written by `scripts/bench.sh` (which builds the benchmarks in Release and runs `bench/run_bench.py`).
Machines here are shared and noisy, so every figure stands beside a floor measured in the same run,
and every goal is a ratio to that floor. The first tables are taken on Qt's offscreen platform
plug-in (no window system: the steadiest figures); the last section repeats the run on X11 under a
virtual X server, where every repaint is also sent to the server.

## Machine

{machine}

## Figures against their goals

{table}

How each figure is taken:

- Start-up: wall time from starting the program to "both windows painted", reported by K27 itself
  under the benchmark-only variable `K27_BENCH_READY_FD` (after the first paint of the panel and of
  the control panel has been flushed), against `k27_bench_floor`, which reports its first paint the
  same way. The floor shows what K27 shows at start-up as a still picture with nothing behind it:
  the panel face from the same drawing, the forty fields with their unlit digits from the same
  seven-segment shapes, the forty ticket numbers, and the control panel's texts as it first shows,
  each text in the face, size and colour K27 gives it and at its place. Its labels, scroll bars and
  check box are the toolkit's; its buttons and frames are drawn plainly as K27 draws its own; it has
  no options, settings, route, tape, sound or dialogs. It maps the same three font files K27 maps
  and loads a subset of its libraries. The two are alternated run by run, {runs} runs each, with no
  settings file (first start).
- Data step: `k27_bench_panel step` drives the real panel window with the real route operation over
  a 301-stop route; each forward step is timed from the step to its repainted fields (every step
  must repaint all 40 fields, or the run fails), {steps} of them. The floor is one full repaint of
  the panel: face, 40 fields and 40 labels.
- Data step with long names: the same steps with every stop name 65 535 single-byte characters (the
  longest name the fare file holds), against the steps with the route's own names in the same run.
  The panel's stop-name board is hidden in this model; a name is laid out only when the board is
  painted or looked at, so a step costs the same for any name length (before: 283.7 µs against
  92.7 µs, 3.06×, measured 2027-01-02).
- Scroll: CPU time per second of wall time of `k27_bench_panel scroll` (a shown board scrolling a
  20-cell name) minus that of `k27_bench_panel idle`. At Speed 200 every pass moves the strip by one
  pixel, so every pass repaints and a skipped pass shows as a missing repaint or a gap of two frames.
  In K27 itself the board is hidden and its scroll rests, so scrolling costs nothing there.
- Memory: peak resident set (VmHWM) one second after the first paint, against the floor program's;
  after the steps it is the idle figure plus the growth the panel harness shows over its steps. That
  growth is what a route costs, which the start-up floor does not show: of about 3.2 MiB, 2.1 MiB
  come with setting the 301-stop route, 0.9 MiB with the first ten steps and 0.25 MiB with the next
  9990. By mapping: 1.6 MiB of the stop-name board's dot font (the glyphs of the names), 1.1 MiB of
  ICU's converter for the Shift_JIS fare file, 0.4 MiB of heap.

## Google Benchmark figures beside their floors

{gtable}

Other benchmarks of the same program:

{extras}

## Details

{detail}

## Changes made for these figures

Before figures are from the first run of this script on the same machine (quick run, same floors).

- Data step. The seven-segment field built its face by filling antialiased glyph outlines, up to
  eight paths per redraw: 25 µs per field, so the 40 fields of one stop took about 1.1 ms and a data
  step measured 1.14 ms median, 1.52 ms p99, over 1/16 of a frame (1.04 ms). The face is now put
  together from rendered cells (background, unlit glyph, lit glyph) shared by all fields and copied
  where they stand; a test checks that the face is pixel for pixel the one drawn glyph by glyph, and
  fractional screen scales still draw in place. A field's redraw is now about 1.6 µs, a data step
  0.1–0.2 ms median.
- Start-up. The Open JTalk speech engine made its audio player when it was created, which the
  control panel's load does to decide whether speech is available: that brought up the whole media
  backend (GStreamer, its plug-in registry, the audio device monitor) before the first paint. The
  player is now made at the first line spoken. Start-up went from 111 ms (7.8× the bare window) to
  about 40–45 ms, and the idle peak RSS from 57 MiB (2.75×) to about 41 MiB.
- Start-up. The stop-name board's rasteriser looked up its four font faces when it was created,
  opening the font files; it now does so at its first glyph (the board has nothing to show before
  the first route setting).

A second round, against the bare window that was the floor then, took start-up from 54–58 ms to
36–40 ms and the idle peak RSS from 40.4 MiB to 34.3 MiB:

- Qt Multimedia and Qt TextToSpeech (now the sound engine and Qt TextToSpeech), with the libraries
  they bring, are in the module `libk27_media.so`, loaded from the executable's own folder at the
  first sound or speech. Open JTalk is found without loading the module, so a start with it
  installed never loads it.
- The options dialog builds its six pages when it is first shown.
- The panel face's lettering is outlines in the drawing, so drawing the face loads no font (one font
  file, 0.7 MiB, less), and the face is drawn on a worker thread while the controls are built.
- The panel paints its face rectangle by rectangle: with the opaque fields left out, the clip was a
  region, and the toolkit blended the picture row by row on its thread pool (eight threads started
  at the first paint); a rectangular clip lets it copy. A full repaint went from about 0.85 ms to
  0.5 ms.
- The control panel names the installed stand-ins of its designed faces directly: asking for a face
  that is not installed made the font system search every font for fallbacks, once per face, style
  and script.
- Open JTalk's voices are found by comparing file names instead of a name filter, which brought up
  the regular-expression library (0.6 MiB) at start-up.
- The stop-name board looks each of its four faces up at that face's first glyph; the first route
  setting opened the Mincho font as well (0.45 MiB) though the route shows only Gothic names.

## What each start-up measure buys against the floor

The bare window drew no text, so no program showing K27's Japanese texts could come near it; against
it K27 stood at 2.7× (start-up) and 1.65× (memory). Against the floor program K27 stood, before the
measures below were looked at again, at 1.03–1.05× and 1.12×. Each measure was then switched off on
its own in a build of the same code, and the builds were alternated with the floor run by run on the
offscreen platform (61–81 runs each, medians, on this machine under a load average of 7 to 30):

| Measure | Start-up without it | Peak RSS without it | Kept? |
|---|---|---|---|
| The options dialog built when first shown | +10 ms (1.11× → 1.32×) | +1.4 MiB (1.12× → 1.16×) | kept: start-up misses 1.2× without it |
| The media module (sound engine, Qt TextToSpeech and the 41 libraries they bring) loaded at the first sound or speech | +12 ms (1.11× → 1.37×; on X11 +22 ms, 1.35×) | +4.1 MiB (1.12× → 1.25×) | kept: both goals missed without it |
| The panel face drawn on a worker thread while the controls are built | +4 to 6 ms (1.03× → 1.12×, 1.04× → 1.17×, 1.11× → 1.21× in three runs) | none | kept: without it start-up lies within the run-to-run noise (±0.05–0.1×) of 1.2× |
| The font configuration read on a worker thread from the start of `main` | 0 to 1 ms, inside the noise (1.03× → 1.06×; 1.05× → 1.02× in another run) | none | removed: the font system sets itself up as fast on the main thread, and the floor pays the same |

The worker thread for the font configuration is gone, with its class and its link to fontconfig;
the control panel is built without waiting for it. The options dialog keeps its lazy build, the
media module its load at first use, and the panel face its worker thread.

## Where K27 stands above the floor

Start-up: K27 and the floor set up the same font system, open the same three fonts and shape the same
captions; what K27 adds is building its model, the hidden controls (the list entry behind the keypad,
the stop-name board, the preview, the options dialog's window), loading its settings and its speech
engine look-up: a few milliseconds, less than the panel face takes to draw.

Memory (resident set by mapping, about 34.0 MiB against 30.6 MiB, measured on this machine): the font
files and most of Qt are the same pages in both. K27 adds about 1 MiB of Qt Widgets (the list boxes,
combo box, menu and dialog classes it builds), 0.7 MiB of heap (its model, options and hidden
controls), 0.7 MiB of its own executable, 0.5 MiB of the bar-code library that ticket drawing
links, and 0.1 MiB of the toolkit's Japanese translation.
"""

if __name__ == "__main__":
    main()
