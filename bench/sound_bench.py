#!/usr/bin/python3
"""The real K27 on a PulseAudio null sink, listened to: a long soak and a latency benchmark.

  sound_bench.py soak    --build-dir B --source-dir S --out DIR [--minutes 30] [--cycle 7]
  sound_bench.py latency --build-dir B --source-dir S --out DIR [--runs 10]
  sound_bench.py stream  --build-dir B --source-dir S --out DIR [--runs 5] [--seconds 30]
  sound_bench.py idle    --build-dir B --source-dir S --out DIR [--seconds 60] [--server none]
  sound_bench.py stall   --build-dir B --source-dir S --out DIR [--seconds 10]
  sound_bench.py memory  --build-dir B --source-dir S --out DIR [--settle 20]

All install the build into DIR/prefix, start Xvfb, a session and accessibility bus, a sound server
with a null sink (PulseAudio, or with --server pipewire PipeWire with its session manager and its
PulseAudio server), and record the sink's monitor with parec, timestamping what arrives. K27 is
driven by real mouse clicks on its buttons (xdotool, placed through the accessibility tree).

soak: every cycle one data step ("データ送り"/"データ戻し", the step sound step.mp3) and, a second
later, one announcement ("送り": the waited pre-announcement sound chime.wav, then the line's speech).
Counts what was heard: every step sound, every chime, the speech right after its chime (no wait
longer than its sound), and K27's resident memory over the run.

latency: from the click to the first audible sample at the sink, beside paplay playing the same
samples in the same run: the step sound as WAV, MP3 and MIDI, the pre-announcement sound, and the
speech of a short and a long line, each as the next line (made beforehand) and as an unforeseen one.

stream: a long tone as the step sound, and paplay playing the same tone with as small a buffer as
K27's stream asks of the server, in turn: the holes (runs of exact digital silence) each leaves at the
sink, and how much CPU time the host took from this machine meanwhile (steal). Run it beside a load
(stress-ng) to see whether K27's stream holds where a plain client's does.

idle: one data step, then K27 left alone: how often its threads wake (context switches of all its
threads, per second, and which threads), with the server running or (--server none) with none at all.
The first press after such a pause is what latency's row "4 s after the last sound" measures.

stall: the server stopped with SIGSTOP for 10 s, after a data step and from inside an announcement's
waited chime: how long each click on データ送り takes to change the panel during the stall and after
SIGCONT, and whether the step sounds after it are heard.

memory: the demo route and its tape set, one data step, then --settle seconds for the tape's next
lines to be made ahead: K27's resident memory, by what is mapped, against the start-up floor program's
peak on the same display.

Needs a build with -DK27_BUILD_BENCH=ON (the settings writer). Not part of the test suite.
"""
import argparse
import json
import math
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import threading
import time
import wave
from pathlib import Path

RATE = 16000
THRESHOLD = 600  # of 32767: the sinks's silence is digital zero
SINK = "k27bench"
# What K27's sound stream asks the server to hold: one mixing block of 512 frames at 44.1 kHz.
STREAM_BUFFER_MS = 12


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


def holes(samples, start, end, min_ms=3):
    """Runs of exact digital silence of at least min_ms inside the sound heard between start and end:
    the sink was fed nothing there."""
    loud = [i for i in range(start, min(end, len(samples))) if samples[i]]
    if not loud:
        return []
    found, run = [], 0
    for i in range(loud[0], loud[-1] + 1):
        if samples[i] == 0:
            run += 1
            continue
        if run >= min_ms * RATE // 1000:
            found.append(run * 1000 / RATE)
        run = 0
    return found


def write_tone(path, seconds, rate=44100):
    """A 440 Hz tone: never exactly silent for as long as a millisecond."""
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / rate)))
                               for i in range(int(seconds * rate))))


def steal_seconds():
    """CPU time the hypervisor has taken from this machine's processors, in seconds."""
    fields = Path("/proc/stat").read_text().splitlines()[0].split()
    return int(fields[8]) / os.sysconf("SC_CLK_TCK")


def thread_switches(pid):
    """Context switches of each thread of `pid` so far: {tid: (name, voluntary + involuntary)}."""
    found = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            status = (task / "status").read_text()
        except OSError:
            continue
        fields = dict(line.split(":\t", 1) for line in status.splitlines() if ":\t" in line)
        found[task.name] = (fields["Name"].strip(), int(fields["voluntary_ctxt_switches"]) +
                            int(fields["nonvoluntary_ctxt_switches"]))
    return found


def med(values):
    return round(statistics.median(values), 1) if values else None


def mx(values):
    return round(max(values), 1) if values else None


def rnd(value):
    return None if value is None else round(value, 1)


def proc_status_kb(pid, key):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return None


def rss_by_mapping(pid):
    """Resident kB by what is mapped: each file by its name, anonymous memory (heap, thread stacks,
    allocator arenas) together; the largest first."""
    parts, name = {}, None
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        fields = line.split()
        if fields and "-" in fields[0] and len(fields) >= 5:
            path = fields[5] if len(fields) > 5 else ""
            name = Path(path).name if path.startswith("/") else "anonymous"
        elif fields and fields[0] == "Rss:":
            parts[name] = parts.get(name, 0) + int(fields[1])
    return dict(sorted(parts.items(), key=lambda kv: -kv[1]))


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
        self.demo = self.run.demo
        env = self.run.procs.env
        server = self.args.server
        if server == "none":
            return
        if server == "pipewire":
            for program in ("pipewire", "wireplumber", "pipewire-pulse"):
                # The last is the server K27 talks to.
                self.server = self.run.procs.start([program], log_path=self.out / f"{program}.log")
        else:
            self.server = self.run.procs.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                  "--disallow-exit", "--use-pid-file=no", "-L",
                                  f"module-null-sink sink_name={SINK}", "-L",
                                  "module-native-protocol-unix auth-anonymous=1"],
                                 log_path=self.out / "pulse.log")
        socket = Path(env["XDG_RUNTIME_DIR"]) / "pulse/native"
        deadline = time.monotonic() + 15
        while not socket.exists():
            if time.monotonic() > deadline:
                raise RuntimeError(f"{server} opened no socket")
            time.sleep(0.05)
        if server == "pipewire":
            subprocess.run(["pactl", "load-module", "module-null-sink", f"sink_name={SINK}"], env=env,
                           check=True, capture_output=True)
            while subprocess.run(["pactl", "get-default-sink"], env=env, capture_output=True,
                                 text=True).stdout.strip() != SINK:
                if time.monotonic() > deadline:
                    raise RuntimeError("the null sink never became PipeWire's default")
                time.sleep(0.05)
        self.recorder = Recorder(self.run.procs, self.out)
        self.recorder.wait_started()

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
                                     any(f and f != "8888" for f in self.app.fields()), None), 20)

    def stop(self):
        try:
            if hasattr(self, "recorder"):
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
        # Kept with the recording, so that any miss can be found in it afterwards.
        (self.out / "events.json").write_text(json.dumps(
            [{"cycle": i, "step_click_s": round(self.recorder.index_at(a) / RATE, 3),
              "tape_click_s": round(self.recorder.index_at(b) / RATE, 3)} for i, a, b in events]))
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

    # --- stream ---

    def stream(self):
        a = self.args
        tone = self.demo / "tone.wav"
        write_tone(tone, a.seconds)
        self.settings("--step", tone.name, "--tape", "chime.wav")
        self.start_k27(1)
        self.set_route()
        env = self.run.procs.env
        result = {"K27": [], "paplay": []}
        for i in range(a.runs):
            for who in result:
                self.quiet_for(0.4)
                t0, steal0 = time.monotonic(), steal_seconds()
                if who == "K27":
                    # Forward and back in turn, so the route's end is never reached.
                    self.app.click("Command2(1)" if i % 2 == 0 else "Command2(0)")
                else:
                    subprocess.run(["paplay", f"--device={SINK}", f"--latency-msec={STREAM_BUFFER_MS}", str(tone)],
                                   env=env, check=True)
                time.sleep(max(0.0, t0 + a.seconds + 1 - time.monotonic()))
                self.quiet_for(0.4)
                t1 = time.monotonic()
                s = self.recorder.samples()
                start, end = self.recorder.index_at(t0), self.recorder.index_at(t1)
                loud = stretches(s, start, end)
                row = {"heard_s": round((loud[-1][1] - loud[0][0]) / RATE, 1) if loud else 0,
                       "holes_ms": holes(s, start, end),
                       "steal_cores": round((steal_seconds() - steal0) / (t1 - t0), 2)}
                print(who, row, flush=True)
                result[who].append(row)
        return result

    # --- stall ---

    def fields_or_none(self):
        """The fare fields as the accessibility tree shows them; None while K27 does not answer."""
        try:
            return self.app.fields()
        except Exception:
            return None

    def stall(self):
        """The server stopped (SIGSTOP) for `seconds`, once after a data step and once from inside the
        waited chime of an announcement: how long each click on データ送り took to change the panel,
        during the stall and after SIGCONT, and whether the step sounds after it were heard."""
        a = self.args
        self.settings("--step", "step.mp3", "--tape", "chime.wav")
        self.start_k27(1)
        self.set_route()
        rows = []
        step_i = [0]

        def click_step():
            """ms from the click to the panel showing another stop."""
            before = self.app.fields()
            t0 = time.monotonic()
            self.app.click("Command2(1)" if step_i[0] % 2 == 0 else "Command2(0)")
            step_i[0] += 1
            self.e2e.wait_until("the panel to change", lambda: (self.fields_or_none() not in (None, before), None), 30)
            return round((time.monotonic() - t0) * 1000)

        for case in ("after a data step", "inside a waited chime"):
            click_step()
            self.quiet_for(0.4)
            if case == "inside a waited chime":
                self.app.click("cmdTapeNext")
                time.sleep(0.2)
            os.kill(self.server.pid, signal.SIGSTOP)
            stopped = time.monotonic()
            # Resumed on time whatever the clicks meet, as a server that comes back by itself.
            resume = threading.Timer(a.seconds, os.kill, (self.server.pid, signal.SIGCONT))
            resume.start()
            try:
                during = []
                while time.monotonic() < stopped + a.seconds - 2:
                    during.append(click_step())
                    time.sleep(1)
            finally:
                resume.join()
            if case == "inside a waited chime":
                self.app.click("cmdTapeStop")
            self.quiet_for(0.4)
            after, heard = [], 0
            for _ in range(3):
                t0 = time.monotonic()
                after.append(click_step())
                heard += self.onset_after(t0, within=1.0) is not None
                self.quiet_for(0.4)
            row = {"case": case, "stall_s": a.seconds, "during_ms": during, "after_ms": after,
                   "after_heard": f"{heard}/3"}
            print(row, flush=True)
            rows.append(row)
        self.quit_k27()
        return rows

    # --- idle ---

    def idle(self):
        a = self.args
        self.settings("--step", "step.mp3", "--tape", "chime.wav")
        self.start_k27(1)
        self.set_route()
        self.app.click("Command2(1)")
        time.sleep(a.settle)
        pid = self.p.pid
        before, t0 = thread_switches(pid), time.monotonic()
        time.sleep(a.seconds)
        after, t1 = thread_switches(pid), time.monotonic()
        seconds = t1 - t0
        per_thread = {}
        for tid, (name, n) in after.items():
            woke = n - before.get(tid, (name, 0))[1]
            if woke:
                per_thread[name] = per_thread.get(name, 0) + woke
        result = {"server": a.server, "seconds": round(seconds, 1),
                  "wakeups_per_s": round(sum(per_thread.values()) / seconds, 2),
                  "threads_per_s": {k: round(v / seconds, 2) for k, v in sorted(per_thread.items(),
                                                                               key=lambda kv: -kv[1])}}
        print(result, flush=True)
        self.quit_k27()
        return result

    # --- memory ---

    def memory(self):
        """K27 with the demo route and its tape set, one step made and the tape's next lines made ahead,
        against the start-up floor program (K27's two windows as a still picture) on the same display."""
        floor_program = Path(self.args.build_dir) / "bench/k27_bench_floor"
        p = self.run.procs.start([str(floor_program)], log_path=self.out / "floor.log")
        time.sleep(3)
        floor, floor_parts = proc_status_kb(p.pid, "VmHWM"), rss_by_mapping(p.pid)
        shutil.copyfile(f"/proc/{p.pid}/smaps", self.out / "floor.smaps")
        p.terminate()
        p.wait()
        self.settings("--step", "step.mp3", "--tape", "chime.wav")
        self.start_k27(1)
        self.set_route()
        self.app.click("Command2(1)")
        time.sleep(self.args.settle)
        pid = self.p.pid
        parts = rss_by_mapping(pid)
        # Kept for a closer look at what the anonymous memory is (heap, arenas, stacks).
        shutil.copyfile(f"/proc/{pid}/smaps", self.out / "k27.smaps")
        above = {k: v - floor_parts.get(k, 0) for k, v in parts.items()}
        result = {"floor_hwm_kb": floor, "k27_rss_kb": proc_status_kb(pid, "VmRSS"),
                  "k27_hwm_kb": proc_status_kb(pid, "VmHWM"),
                  "above_floor_by_mapping_kb": dict(sorted(above.items(), key=lambda kv: -kv[1])),
                  "k27_by_mapping_kb": parts, "floor_by_mapping_kb": floor_parts}
        print(result, flush=True)
        self.quit_k27()
        return result

    # --- latency ---

    def quit_k27(self):
        self.p.terminate()
        try:
            self.p.wait(10)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()

    def onset_after(self, t0, within=4.0):
        """ms from t0 to the first audible sample at the sink after it, or None."""
        rec = self.recorder
        while time.monotonic() < t0 + within:
            time.sleep(0.05)
        s = rec.samples()
        at = first_sound(s, rec.index_at(t0), )
        if at is None or rec.time_of(at) > t0 + within:
            return None
        return (rec.time_of(at) - t0) * 1000

    def quiet_for(self, seconds):
        """Waits until the sink has been silent for `seconds`."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            time.sleep(0.1)
            s = self.recorder.samples()
            tail = s[-int(seconds * RATE):]
            if len(tail) >= int(seconds * RATE) and max((abs(x) for x in tail), default=0) < THRESHOLD:
                return
        raise RuntimeError("the sink never fell silent")

    def paplay(self, wav):
        t0 = time.monotonic()
        p = subprocess.Popen(["paplay", f"--device={SINK}", str(wav)], env=self.run.procs.env)
        return t0, p

    def measure(self, what, press, floor_wav, runs, after=None, idle=0.0):
        """K27's press and paplay of the same samples in turn; the first press apart (decoding). With
        `idle`, each press comes that many seconds after the last sound (K27's stream closed by then)."""
        k27, floor, first = [], [], None
        for i in range(runs + 1):
            self.quiet_for(0.4)
            time.sleep(idle)
            t0 = time.monotonic()
            press()
            ms = self.onset_after(t0)
            if after:
                after()
            if i == 0:
                first = ms
            elif ms is not None:
                k27.append(ms)
            self.quiet_for(0.4)
            if floor_wav:
                t0, p = self.paplay(floor_wav)
                ms = self.onset_after(t0)
                p.wait()
                if ms is not None:
                    floor.append(ms)
        row = {"case": what, "k27_ms_median": med(k27), "k27_ms_max": mx(k27), "first_press_ms": rnd(first),
               "floor_ms_median": med(floor), "heard": f"{len(k27)}/{runs}"}
        print(row, flush=True)
        return row

    def set_rate(self, rate):
        """Through the adjustment dialog "音声の調節", as an operator would: the lines made ahead
        are then of no use, and the next line is one nobody foresaw."""
        app = self.app
        app.click("cmdTapeSet")
        self.e2e.wait_until("the adjustment dialog", lambda: (any(d.name == "音声の調節" for d in app.dialogs()),
                                                              app.describe_dialogs()), 10)
        app.refresh()
        app["sldRate"].queryValue().currentValue = rate
        app.click("cmdOK")
        self.e2e.wait_until("the adjustment dialog to close",
                            lambda: (not any(d.name == "音声の調節" for d in app.dialogs()), None), 10)

    def latency(self):
        a = self.args
        work = self.out / "floors"
        work.mkdir(exist_ok=True)
        render = Path(a.build_dir) / "bench/sound/k27_bench_render_sound"
        rows = []
        lines = [row.split(",")[0] for row in
                 (Path(a.source_dir) / "data/demo/12tp-utf8.csv").read_text(encoding="utf-8").splitlines()]
        self.tape([t for t in lines if len(t) <= 16] * 3)
        step_i = [0]

        def step():
            # Forward and back in turn, so the route's end is never reached.
            self.app.click("Command2(1)" if step_i[0] % 2 == 0 else "Command2(0)")
            step_i[0] += 1

        sounds = (("chime.wav", "WAV"), ("step.mp3", "MP3"), ("melody.mid", "MIDI"))
        for n, (name, kind) in enumerate(sounds if "sounds" in a.cases else ()):
            floor = work / (name + ".wav")
            subprocess.run([str(render), str(self.demo / name), str(floor)], check=True)
            self.settings("--step", name, "--tape", "chime.wav")
            self.start_k27(n + 1)
            self.set_route()
            rows.append(self.measure(f"step sound, {kind}", step, floor, a.runs))
            if kind == "WAV":
                # K27's stream closes after 3 s without sound: the first press after opens it again.
                rows.append(self.measure("step sound, WAV, 4 s after the last sound", step, floor, a.runs,
                                         idle=4.0))
                rows.append(self.measure("pre-announcement sound (WAV)",
                                         lambda: self.app.click("cmdTapeNext"), floor, a.runs,
                                         after=lambda: (time.sleep(2.5), self.app.click("cmdTapeStop"))))
            self.quit_k27()

        # Speech, with no sound before it: a line of about 5 s and one of about 20 s, in turn.
        short = "次は、本町一丁目です。お降りの方は、お近くのボタンでお知らせください。"
        long_ = ("このバスは、朝凪市立総合病院、あさなぎ台ニュータウン経由、東山団地行きです。"
                 "ご乗車の方は、整理券をお取りください。次は、本町一丁目です。"
                 "お降りの方は、お近くのボタンでお知らせください。走行中は危険ですので、"
                 "席をお立ちにならないようお願いいたします。")
        if "speech" not in a.cases:
            self.recorder.stop()
            return rows
        # Every run may move two lines on (one to reach the wanted kind), in each of the four cases.
        self.tape([short, long_] * (4 * a.runs + 4))
        self.settings()
        self.start_k27(9)
        self.set_route()
        env = dict(self.run.procs.env)
        floors = {}
        for label, text in (("5 s", short), ("20 s", long_)):
            txt = work / f"line-{label[:-2]}.txt"
            txt.write_text(text + "\n", encoding="utf-8")
            wav = work / f"line-{label[:-2]}.wav"
            subprocess.run(["open_jtalk", "-x", "/var/lib/mecab/dic/open-jtalk/naist-jdic", "-m",
                            "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice",
                            "-ow", str(wav), str(txt)], check=True, env=env)
            # What K27 plays of it (from its first sound, less a margin), for paplay to play.
            trimmed = work / f"line-{label[:-2]}-as-played.wav"
            subprocess.run([str(render), "--line", str(wav), str(trimmed)], check=True)
            floors[label] = trimmed
        pos = [0]

        def speak():
            self.app.click("cmdTapeNext")
            pos[0] += 1

        def stop_soon():
            time.sleep(0.6)
            self.app.click("cmdTapeStop")

        for mode in ("next line", "unforeseen"):
            for label in ("5 s", "20 s"):
                k27, fl = [], []
                for i in range(a.runs):
                    # The tape alternates short and long: line pos+1 is the one wanted.
                    want_long = label == "20 s"
                    if (pos[0] % 2 == 1) != want_long:
                        speak()
                        stop_soon()
                    self.quiet_for(0.4)
                    if mode == "unforeseen":
                        self.set_rate(1 if i % 2 == 0 else 0)
                    else:
                        time.sleep(3)  # made ahead meanwhile, in the background
                    self.quiet_for(0.4)
                    t0 = time.monotonic()
                    speak()
                    ms = self.onset_after(t0)
                    stop_soon()
                    if ms is not None:
                        k27.append(ms)
                    else:
                        print(f"  {mode}, {label}: run {i} not heard within 4 s of the click", flush=True)
                    self.quiet_for(0.4)
                    t0, p = self.paplay(floors[label])
                    ms = self.onset_after(t0)
                    p.terminate()
                    p.wait()
                    if ms is not None:
                        fl.append(ms)
                row = {"case": f"speech, {label} line, {mode}", "k27_ms_median": med(k27), "k27_ms_max": mx(k27),
                       "floor_ms_median": med(fl), "heard": f"{len(k27)}/{a.runs}"}
                print(row, flush=True)
                rows.append(row)
        self.quit_k27()
        self.recorder.stop()
        return rows


def table_stream(r):
    out = ["| Player | Runs | Tone heard | Holes (≥ 3 ms) per run | Longest hole | Host's steal, cores |",
           "|---|---|---|---|---|---|"]
    for who, rows in r.items():
        counts = [len(x["holes_ms"]) for x in rows]
        longest = max((h for x in rows for h in x["holes_ms"]), default=0)
        out.append(f"| {who} | {len(rows)} | {sum(x['heard_s'] for x in rows):.0f} s | "
                   f"{', '.join(map(str, counts))} | {longest:.1f} ms | "
                   f"{', '.join(format(x['steal_cores'], '.2f') for x in rows)} |")
    return "\n".join(out)


def table_latency(rows):
    out = ["| Case | K27, median | K27, max | first press | paplay floor, median | K27 − floor | heard |",
           "|---|---|---|---|---|---|---|"]
    for r in rows:
        k, f = r.get("k27_ms_median"), r.get("floor_ms_median")
        diff = f"{k - f:+.1f} ms" if k is not None and f is not None else "–"
        first = r.get("first_press_ms")
        out.append(f"| {r['case']} | {k} ms | {r.get('k27_ms_max')} ms | "
                   f"{'–' if first is None else f'{first} ms'} | {f} ms | {diff} | {r['heard']} |")
    return "\n".join(out)


def table_memory(r):
    top = ", ".join(f"{k} {v / 1024:.1f}" for k, v in list(r["above_floor_by_mapping_kb"].items())[:8])
    return "\n".join(["| K27 resident | K27 peak | Start-up floor's peak | Ratio (resident) | Most above the floor (MiB) |",
                      "|---|---|---|---|---|",
                      f"| {r['k27_rss_kb'] / 1024:.1f} MiB | {r['k27_hwm_kb'] / 1024:.1f} MiB | "
                      f"{r['floor_hwm_kb'] / 1024:.1f} MiB | {r['k27_rss_kb'] / r['floor_hwm_kb']:.2f}× | {top} |"])


def table_idle(r):
    threads = ", ".join(f"{k} {v}" for k, v in list(r["threads_per_s"].items())[:4])
    return "\n".join(["| Sound server | Idle for | Wake-ups a second | Busiest threads (a second) |",
                      "|---|---|---|---|",
                      f"| {r['server']} | {r['seconds']} s | {r['wakeups_per_s']} | {threads} |"])


def table_soak(r):
    return "\n".join([
        "| Figure | Value |", "|---|---|",
        f"| Cycles (one data step and one announcement each) | {r['cycles']} in {r['minutes']} min |",
        f"| Step sounds (step.mp3) heard as themselves | {r['step_sounds_heard']} of {r['cycles']} |",
        f"| Pre-announcement chimes (chime.wav, waited) heard as themselves | {r['chimes_heard']} of {r['cycles']} |",
        f"| Speech beginning within 150 ms of the chime's end | {r['speech_right_after_chime']} of {r['cycles']} |",
        f"| Chime's end → speech, median / max | {r['chime_end_to_speech_ms_median']} / "
        f"{r['chime_end_to_speech_ms_max']} ms |",
        f"| Click → step sound at the sink, median / max | {r['step_latency_ms_median']} / {r['step_latency_ms_max']} ms |",
        f"| K27 resident memory, first sixth / last sixth of the run (median), max | "
        f"{r['rss_kb_first_sixth_median']} / {r['rss_kb_last_sixth_median']} kB, {r['rss_kb_max']} kB |",
    ])


def write_doc(path, mode, result, note):
    """Replaces this mode's part of the sound section of docs/performance.md, keeping the rest."""
    doc = Path(path)
    text = doc.read_text(encoding="utf-8") if doc.exists() else "# Performance\n"
    key = mode if mode != "idle" else f"idle-{result['server']}"
    begin, end = f"<!-- sound-{key} -->", f"<!-- /sound-{key} -->"
    body = {"latency": table_latency, "soak": table_soak, "stream": table_stream, "idle": table_idle,
            "memory": table_memory}[mode](result)
    block = f"{begin}\n{note}\n\n{body}\n{end}"
    if begin in text and end in text:
        text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
    else:
        if "## Sound" not in text:
            text = text.rstrip("\n") + "\n\n## Sound\n\nWritten by `bench/sound_bench.py` (not part of the test suite).\n"
        text = text.rstrip("\n") + "\n\n" + block + "\n"
    doc.write_text(text, encoding="utf-8")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("mode", choices=("soak", "latency", "stream", "idle", "stall", "memory"))
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--config", default="Release")
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--cycle", type=float, default=7)
    ap.add_argument("--runs", type=int, default=None, help="latency: 10 presses a case; stream: 5 tones each")
    ap.add_argument("--seconds", type=float, default=None, help="stream: the tone's length (30); idle: how long (60); stall: how long stopped (10)")
    ap.add_argument("--settle", type=float, default=5, help="idle, memory: seconds after the step before measuring")
    ap.add_argument("--server", choices=("pulseaudio", "pipewire", "none"), default="pulseaudio")
    ap.add_argument("--cases", default="sounds,speech", help="latency: sounds, speech or both")
    ap.add_argument("--doc", help="docs/performance.md: its sound section gets this run's table")
    a = ap.parse_args()
    bench = Bench(a)
    try:
        bench.start()
        if a.runs is None:
            a.runs = 5 if a.mode == "stream" else 10
        if a.seconds is None:
            a.seconds = {"idle": 60, "stall": 10}.get(a.mode, 30)
        result = {"soak": bench.soak, "latency": bench.latency, "stream": bench.stream, "idle": bench.idle,
                  "stall": bench.stall, "memory": bench.memory}[a.mode]()
    finally:
        bench.stop()
    (Path(a.out) / f"{a.mode}.json").write_text(json.dumps(result, ensure_ascii=False, indent=1))
    print(json.dumps(result, ensure_ascii=False, indent=1))
    if a.doc:
        when = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
        note = (f"`bench/sound_bench.py {a.mode}` on {when}, {os.cpu_count()} cores shared with other work, "
                f"{a.config} build.")
        write_doc(a.doc, a.mode, result, note)
    ok = a.mode != "soak" or (result["step_sounds_heard"] == result["cycles"] and
                              result["chimes_heard"] == result["cycles"] and
                              result["speech_right_after_chime"] == result["cycles"])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
