#!/usr/bin/python3
"""The real K27 on a PulseAudio null sink, listened to: a long soak and a latency benchmark.

  sound_bench.py soak    --build-dir B --source-dir S --out DIR [--minutes 30] [--cycle 7]
  sound_bench.py latency --build-dir B --source-dir S --out DIR [--runs 10]

Both install the build into DIR/prefix, start Xvfb, a session and accessibility bus, a PulseAudio
server with a null sink, and record the sink's monitor with parec, timestamping what arrives. K27 is
driven by real mouse clicks on its buttons (xdotool, placed through the accessibility tree).

soak: every cycle one data step ("データ送り"/"データ戻し", the step sound step.mp3) and, a second
later, one announcement ("送り": the waited pre-announcement sound chime.wav, then the line's speech).
Counts what was heard: every step sound, every chime, the speech right after its chime (no wait
longer than its sound), and K27's resident memory over the run.

latency: from the click to the first audible sample at the sink, beside paplay playing the same
samples in the same run: the step sound as WAV, MP3 and MIDI, the pre-announcement sound, and the
speech of a short and a long line, each as the next line (made beforehand) and as an unforeseen one.

Needs a build with -DK27_BUILD_BENCH=ON (the settings writer). Not part of the test suite.
"""
import argparse
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import threading
import time
from pathlib import Path

RATE = 16000
THRESHOLD = 600  # of 32767: the sinks's silence is digital zero
SINK = "k27bench"


def load_e2e(source_dir):
    sys.path.insert(0, str(Path(source_dir) / "tests/e2e"))
    import k27_e2e
    return k27_e2e


class Recorder:
    """parec on the sink's monitor; every chunk is kept with the time it arrived."""

    def __init__(self, procs, out):
        # Started as the other processes are (its own session, this run's environment), so that the
        # end of the run stops it with them; its output is read here.
        self.proc = subprocess.Popen(["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le",
                                      f"--rate={RATE}", "--channels=1", "--latency-msec=10"],
                                     env=procs.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        procs.started.append(self.proc)
        self.data = bytearray()
        self.marks = []  # (monotonic time of arrival, samples received by then)
        self.lock = threading.Lock()
        self.file = open(Path(out) / "monitor.raw", "wb")
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            if not chunk:
                return
            now = time.monotonic()
            with self.lock:
                self.data += chunk
                self.marks.append((now, len(self.data) // 2))
            self.file.write(chunk)

    def wait_started(self, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if self.marks:
                    return
            time.sleep(0.05)
        raise RuntimeError("parec recorded nothing")

    def stop(self):
        time.sleep(0.3)
        self.proc.terminate()
        self.thread.join(5)
        self.file.close()

    def samples(self):
        with self.lock:
            data = bytes(self.data[: len(self.data) // 2 * 2])
        return struct.unpack(f"<{len(data) // 2}h", data)

    def time_of(self, index):
        """The wall time (monotonic) at which sample `index` was at the sink, from the chunk arrivals:
        the arrival of the chunk holding it, less the samples after it in that chunk."""
        with self.lock:
            marks = list(self.marks)
        lo, hi = 0, len(marks) - 1
        while lo < hi:
            mid = (lo + hi) // 2
            if marks[mid][1] > index:
                hi = mid
            else:
                lo = mid + 1
        t, end = marks[lo]
        return t - (end - index) / RATE

    def index_at(self, t):
        with self.lock:
            marks = list(self.marks)
        for arrival, end in marks:
            if arrival >= t:
                return max(0, end - int((arrival - t) * RATE))
        return marks[-1][1] if marks else 0


def stretches(samples, start=0, end=None, merge_ms=60, threshold=THRESHOLD):
    """Loud stretches (start, end) in sample indices, closer than merge_ms joined."""
    end = len(samples) if end is None else min(end, len(samples))
    block = RATE // 500
    merge = merge_ms * RATE // 1000
    found = []
    for b in range(start, end - block, block):
        if max(abs(x) for x in samples[b:b + block]) < threshold:
            continue
        if found and b - found[-1][1] <= merge:
            found[-1][1] = b + block
        else:
            found.append([b, b + block])
    return found


def first_sound(samples, start, threshold=THRESHOLD):
    block = RATE // 1000
    for b in range(start, len(samples) - block, block):
        if max(abs(x) for x in samples[b:b + block]) >= threshold:
            return b
    return None


def sound_shape(path, work):
    """A sound file as the monitor hears it: its loud stretches (start, length) in ms from its first
    sound, and its whole length from that first sound to the file's end."""
    raw = Path(work) / (Path(path).name + ".raw")
    subprocess.run(["sox", str(path), "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1",
                    str(raw)], check=True, capture_output=True)
    data = raw.read_bytes()
    s = struct.unpack(f"<{len(data) // 2}h", data)
    st = stretches(s, merge_ms=80)
    if not st:
        return [], 0
    lead = st[0][0]
    return ([((a - lead) * 1000 / RATE, (b - a) * 1000 / RATE) for a, b in st],
            (len(s) - lead) * 1000 / RATE)


def matches(heard, shape, tolerance_ms=60):
    """Whether the stretches heard begin with the sound's own, each in place and as long."""
    if len(heard) < len(shape):
        return False
    t0 = heard[0][0]
    return all(abs((a - t0) * 1000 / RATE - start) <= tolerance_ms and
               abs((b - a) * 1000 / RATE - length) <= tolerance_ms
               for (a, b), (start, length) in zip(heard, shape))


def rss_kb(pid):
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


class Bench:
    def __init__(self, args):
        self.args = args
        self.out = Path(args.out)
        self.e2e = load_e2e(args.source_dir)
        ns = argparse.Namespace(out=str(self.out), cmake=args.cmake, build_dir=args.build_dir,
                                config=args.config, source_dir=args.source_dir, time_limit=0)
        self.run = self.e2e.Run(ns)
        self.tool = Path(args.build_dir) / "bench/sound/k27_bench_sound_settings"
        if not self.tool.is_file():
            sys.exit(f"{self.tool} is missing: configure with -DK27_BUILD_BENCH=ON and build it")

    def start(self):
        self.run.need_tools()
        self.run.install()
        self.run.start_desktop()
        env = self.run.procs.env
        self.run.procs.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                              "--disallow-exit", "--use-pid-file=no", "-L",
                              f"module-null-sink sink_name={SINK}", "-L",
                              "module-native-protocol-unix auth-anonymous=1"],
                             log_path=self.out / "pulse.log")
        socket = Path(env["XDG_RUNTIME_DIR"]) / "pulse/native"
        deadline = time.monotonic() + 15
        while not socket.exists():
            if time.monotonic() > deadline:
                raise RuntimeError("pulseaudio opened no socket")
            time.sleep(0.05)
        self.recorder = Recorder(self.run.procs, self.out)
        self.recorder.wait_started()
        self.demo = self.run.demo

    def settings(self, *options):
        subprocess.run([str(self.tool), str(self.run.exe.parent / "K27.in4"), *options], check=True)

    def tape(self, lines):
        text = "".join(f"{line},0,1\r\n" for line in lines)
        (self.demo / "12tp.csv").write_bytes(text.encode("cp932"))

    def start_k27(self, n):
        self.p, self.app, self.panel, self.control = self.run.start_k27(n)

    def set_route(self):
        app = self.app
        for key in ("CommandButton1(10)", "CommandButton1(1)", "CommandButton1(2)",
                    "CommandButton1(11)", "CommandButton1(1)"):
            app.click(key)
        self.e2e.wait_until("the read-out 12-1",
                            lambda: ((app.text("Label2(0)"), app.text("Label2(2)")) == ("12", "1"), None), 5)
        self.reset()

    def reset(self):
        self.app.click("Command1(1)")
        self.e2e.wait_until("the route to be set",
                            lambda: (self.app.enabled("Command2(1)") and self.app.enabled("cmdTapeNext") and
                                     any(self.app.fields()), None), 20)

    def stop(self):
        try:
            self.recorder.stop()
        except Exception:
            pass
        if self.run.procs:
            self.run.procs.stop_all()
        if getattr(self.run, "runtime", None):
            shutil.rmtree(self.run.runtime, ignore_errors=True)

    # --- soak ---

    def soak(self):
        a = self.args
        lines = [row.split(",")[0] for row in
                 (Path(a.source_dir) / "data/demo/12tp-utf8.csv").read_text(encoding="utf-8").splitlines()]
        short = [t for t in lines if len(t) <= 16]
        self.tape(short)
        self.settings("--step", "step.mp3", "--tape", "chime.wav")
        self.start_k27(1)
        self.set_route()
        stops = len((Path(a.source_dir) / "data/demo/12.csv").read_text(encoding="utf-8").splitlines())
        chime = sound_shape(self.demo / "chime.wav", self.out)
        step = sound_shape(self.demo / "step.mp3", self.out)
        cycles = int(a.minutes * 60 / a.cycle)
        events, rss = [], []
        stop_index, direction, tape_pos = 0, 1, 0
        began = time.monotonic()
        next_rss = began
        print(f"soak: {cycles} cycles of {a.cycle} s; chime {chime}, step {step}", flush=True)
        for i in range(cycles):
            at = began + i * a.cycle
            while time.monotonic() < at:
                time.sleep(0.005)
            if tape_pos == len(short):
                # The tape's end: the route is set again, which reloads it.
                self.reset()
                tape_pos, stop_index, direction = 0, 0, 1
                began += 4  # the lamp test
                continue
            if not 0 <= stop_index + direction < stops:
                direction = -direction
            t_step = time.monotonic()
            self.app.click("Command2(1)" if direction > 0 else "Command2(0)")
            stop_index += direction
            while time.monotonic() < at + 1.0:
                time.sleep(0.005)
            t_tape = time.monotonic()
            self.app.click("cmdTapeNext")
            tape_pos += 1
            events.append((i, t_step, t_tape))
            if time.monotonic() >= next_rss:
                rss.append((time.monotonic() - began, rss_kb(self.p.pid)))
                next_rss += 10
            if i % 20 == 0:
                print(f"  cycle {i}/{cycles}, {(time.monotonic() - began) / 60:.1f} min, rss {rss[-1][1]} kB",
                      flush=True)
        time.sleep(a.cycle)
        rss.append((time.monotonic() - began, rss_kb(self.p.pid)))
        self.recorder.stop()
        return self.count(events, rss, chime, step)

    def count(self, events, rss, chime, step):
        s = self.recorder.samples()
        rec = self.recorder
        steps_heard = chimes_heard = speech_in_time = 0
        late, step_lat, chime_lat, speech_gaps = [], [], [], []
        chime_shape, chime_length = chime
        step_shape, _ = step
        for i, t_step, t_tape in events:
            a = rec.index_at(t_step)
            b = rec.index_at(t_tape)
            # The step sound: heard as itself, beginning within 0.5 s of the click.
            st = [x for x in stretches(s, a, b + int(0.2 * RATE), merge_ms=80) if x[0] - a < 0.5 * RATE]
            if st and matches(st, step_shape):
                steps_heard += 1
                step_lat.append((rec.time_of(st[0][0]) - t_step) * 1000)
            else:
                late.append(f"cycle {i}: step sound not heard as itself")
            # The chime, then the speech, which begins when the chime's file has played to its end.
            st = stretches(s, b, b + int(8 * RATE), merge_ms=80)
            st = [x for x in st if x[1] > b]
            if not st or st[0][0] - b >= 0.5 * RATE:
                late.append(f"cycle {i}: no chime")
                continue
            chime_lat.append((rec.time_of(st[0][0]) - t_tape) * 1000)
            if matches(st, chime_shape):
                chimes_heard += 1
            else:
                late.append(f"cycle {i}: chime not heard as itself")
            chime_end = st[0][0] + int(chime_length * RATE / 1000)
            after = [x for x in st[len(chime_shape):] if x[0] >= chime_end - int(0.05 * RATE)]
            gap = (after[0][0] - chime_end) * 1000 / RATE if after else float("inf")
            speech_gaps.append(gap)
            if gap <= 150:
                speech_in_time += 1
            else:
                late.append(f"cycle {i}: speech {gap:.0f} ms after the chime's end")
        n = len(events)
        rss_values = [r for _, r in rss if r]
        head = rss_values[: max(1, len(rss_values) // 6)]
        tail = rss_values[-max(1, len(rss_values) // 6):]
        result = {
            "cycles": n, "minutes": round((rss[-1][0]) / 60, 1),
            "step_sounds_heard": steps_heard, "chimes_heard": chimes_heard,
            "speech_right_after_chime": speech_in_time,
            "step_latency_ms_median": round(statistics.median(step_lat), 1) if step_lat else None,
            "step_latency_ms_max": round(max(step_lat), 1) if step_lat else None,
            "chime_latency_ms_median": round(statistics.median(chime_lat), 1) if chime_lat else None,
            "chime_end_to_speech_ms_median": round(statistics.median(speech_gaps), 1) if speech_gaps else None,
            "chime_end_to_speech_ms_max": round(max(speech_gaps), 1) if speech_gaps else None,
            "rss_kb_first_sixth_median": statistics.median(head) if head else None,
            "rss_kb_last_sixth_median": statistics.median(tail) if tail else None,
            "rss_kb_max": max(rss_values) if rss_values else None,
            "misses": late[:40],
        }
        return result

    # --- latency ---

    def latency(self):
        raise NotImplementedError


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("mode", choices=("soak", "latency"))
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--config", default="Release")
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--cycle", type=float, default=7)
    ap.add_argument("--runs", type=int, default=10)
    a = ap.parse_args()
    bench = Bench(a)
    try:
        bench.start()
        result = bench.soak() if a.mode == "soak" else bench.latency()
    finally:
        bench.stop()
    (Path(a.out) / f"{a.mode}.json").write_text(json.dumps(result, ensure_ascii=False, indent=1))
    print(json.dumps(result, ensure_ascii=False, indent=1))
    ok = a.mode != "soak" or (result["step_sounds_heard"] == result["cycles"] and
                              result["chimes_heard"] == result["cycles"] and
                              result["speech_right_after_chime"] == result["cycles"])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
