#!/usr/bin/python3
"""End-to-end test of driving K27 from outside: k27-ctl alone drives route 12 of the demo.

Installs K27 into a fresh prefix with the demo's first-run settings (its sounds), starts it on a
private Xvfb screen under openbox with its own D-Bus session and a PulseAudio server whose null sink
is recorded. Then only k27-ctl drives it: route 12, reset, every step forward to the last stop and
back to the first, late night, an announcement. After each step the panel's pixels show the fares of
the stop reached (every fare window lit exactly where the demo's table has a fare) and the step sound
is heard at the sink; a step past either end is refused with status 1 and heard as silence.

Run by ctest (labels e2e, slow). Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
"""

import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent.parent / "bench"))
import k27_e2e as e2e  # noqa: E402  (the desktop and the installed K27)
import sound_bench  # noqa: E402  (the null sink's recorder and its loud stretches)

Failure = e2e.Failure
log = e2e.log
# The panel's fare windows in its pixels (the designed places in twips over 15) and the lit colour of
# their segments (0x0072D2F8, BGR).
DEGIT_X = [885, 1725, 2580, 3420, 4275, 5115, 5955, 6810]
DEGIT_Y = [705, 1290, 1860, 2445, 3030]
DEGIT_SIZE = (780 // 15, 300 // 15)
LIT = bytes((0xF8, 0xD2, 0x72))
STEP_GAP = 0.6  # longer than the step sound (step.mp3, 0.37 s), so each is heard apart


class CtlRun(e2e.Run):
    def ctl(self, *args, expect=0):
        r = subprocess.run([str(self.prefix / "bin/k27-ctl"), *args], env=self.procs.env, capture_output=True,
                           text=True, timeout=e2e.HANG_GUARD)
        if r.returncode != expect:
            raise Failure(f"k27-ctl {' '.join(args)}: status {r.returncode}, wanted {expect}: {r.stderr.strip()}")
        return r

    def start_sound(self):
        if shutil.which("pulseaudio") is None or shutil.which("parec") is None:
            print("skipped: missing pulseaudio (bash scripts/install-deps.sh)")
            sys.exit(e2e.SKIP)
        self.procs.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                          "--use-pid-file=no", "-L", f"module-null-sink sink_name={sound_bench.SINK}", "-L",
                          "module-native-protocol-unix auth-anonymous=1"], log_path=self.out / "pulse.log")
        socket = Path(self.procs.env["XDG_RUNTIME_DIR"]) / "pulse/native"
        e2e.wait_until("pulseaudio's socket", lambda: (socket.exists(), None))
        self.recorder = sound_bench.Recorder(self.procs, self.out)
        self.recorder.wait_started()

    def lit_windows(self, panel):
        """Per fare window 1…40, how many of its pixels are lit."""
        shot = self.out / "panel-now.png"
        self.x.screenshot(panel, shot)
        raw = subprocess.run(["convert", str(shot), "-depth", "8", "rgb:-"], capture_output=True, timeout=15,
                             check=True).stdout
        width = len(raw) // 3 // int(subprocess.run(["identify", "-format", "%h", str(shot)], capture_output=True,
                                                     text=True, check=True).stdout)
        counts = []
        for y0 in (y // 15 for y in DEGIT_Y):
            for x0 in (x // 15 for x in DEGIT_X):
                counts.append(sum(raw[3 * (y * width + x):3 * (y * width + x) + 3] == LIT
                                  for y in range(y0, y0 + DEGIT_SIZE[1]) for x in range(x0, x0 + DEGIT_SIZE[0])))
        return counts

    def check_panel(self, panel, row, night=False, what=""):
        """Every fare window lit exactly where the stop has a fare to show; waits for the repaint."""
        want = [bool(v) for v in e2e.shown(row, night)]
        return e2e.wait_until(f"the panel to show {what or row[0]}",
                              lambda: ((c := self.lit_windows(panel)) and [n > 0 for n in c] == want, c), 10)

    def heard(self, t, until):
        """Whether a sound began at the sink between the times t and until (waits for until to pass)."""
        while time.monotonic() < until + 0.3:
            time.sleep(0.05)
        start, end = self.recorder.index_at(t), self.recorder.index_at(until)
        return bool(sound_bench.stretches(self.recorder.samples(), start, end))

    def drive(self):
        rows = e2e.fare_rows(Path(self.args.source_dir) / "data/demo/12.csv")
        p, app, panel, control = self.start_k27("ctl")
        e2e.wait_until("the D-Bus service", lambda: (subprocess.run(
            [str(self.prefix / "bin/k27-ctl"), "status"], env=self.procs.env, capture_output=True).returncode == 0,
            None))
        refused = self.ctl("step", expect=1)
        if "before a route has been set" not in refused.stderr:
            raise Failure(f"a step before any route: {refused.stderr.strip()}")
        for args, says in ((["bogus"], 'unknown command "bogus"'), (["route"], "route takes a number"),
                           (["route", "12", "--section", "x"], "the section is a number"),
                           (["late-night", "maybe"], "late-night takes on or off"),
                           (["backlight", "on3"], "backlight takes off, on1 or on2"), ([], "a command is needed")):
            if says not in (r := self.ctl(*args, expect=2)).stderr:
                raise Failure(f"k27-ctl {' '.join(args)}: {r.stderr.strip()}")
        if "Usage: k27-ctl COMMAND" not in self.ctl("--help").stdout:
            raise Failure("k27-ctl --help")

        t = time.monotonic()
        self.ctl("route", "12", "--section", "1")  # returns after the lamp test
        if time.monotonic() - t < 2.5:
            raise Failure("route returned before the lamp test was over")
        if not self.heard(t, t + 1.0):
            raise Failure("no route-setting sound heard")
        self.check_panel(panel, rows[0])
        t = time.monotonic()
        self.ctl("reset")
        if not self.heard(t, t + 1.0):
            raise Failure("no route-setting sound heard on reset")
        self.check_panel(panel, rows[0])
        log("k27-ctl route 12 and reset: lamp test, chime heard, stop 1 shown")

        # Every step's sound is heard. On a busy machine one may come late, even run into the next
        # (one stretch as long as two): the sounds are counted by their length against the step
        # sound's own, and a step with none of its own is named by the gap after its call.
        steps, at, day = [], 0, {}
        for stop in list(range(1, len(rows))) + list(range(len(rows) - 2, -1, -1)):
            t = time.monotonic()
            self.ctl("step" if stop > at else "back")
            at = stop
            day[stop] = self.check_panel(panel, rows[stop])
            time.sleep(max(0.0, t + STEP_GAP - time.monotonic()))
            steps.append((stop, t))
        end = time.monotonic()
        self.heard(end, end)  # the recording reaches past the last step
        heard = sound_bench.stretches(self.recorder.samples(), self.recorder.index_at(steps[0][1]),
                                      self.recorder.index_at(end + 0.3))
        lengths = sorted(e - s for s, e in heard)
        one = lengths[len(lengths) // 2] if lengths else 1
        sounds = sum(max(1, round((e - s) / one)) for s, e in heard)
        if sounds != len(steps):
            ends = [t for _, t in steps[1:]] + [end]
            silent = [stop + 1 for (stop, t), until in zip(steps, ends) if not self.heard(t, until)]
            raise Failure(f"{sounds} step sounds heard for {len(steps)} steps; none between the call and "
                          f"the next on reaching stops {silent}")
        log(f"k27-ctl step × {len(rows) - 1} and back × {len(rows) - 1}: every stop shown, every step heard")

        t = time.monotonic()
        refused = self.ctl("back", expect=1)
        if "already at the first stop" not in refused.stderr or self.heard(t, t + STEP_GAP):
            raise Failure(f"a step back at the first stop: {refused.stderr.strip()}")

        self.ctl("late-night", "on")
        self.ctl("step")
        night = self.check_panel(panel, rows[1], night=True, what="the doubled fares of stop 2")
        if night[:2] == day[1][:2]:
            raise Failure(f"stop 2's doubled fares are drawn as its day fares: {night[:2]}")
        status = self.ctl("status", "--json").stdout
        if '"LateNight":true' not in status or '"StopIndex":1' not in status:
            raise Failure(f"status after late night: {status}")
        log("k27-ctl late-night on: the next stop shows doubled fares")

        t = time.monotonic()
        self.ctl("announce", "next")
        if not self.heard(t, t + 2.0):
            raise Failure("no announcement heard")
        status = self.ctl("status").stdout
        if "line 1" not in status:
            raise Failure(f"the tape did not move: {status}")
        log("k27-ctl announce next: its sound heard")
        self.x.screenshot(panel, self.out / "panel-driven.png")
        self.close_answering_yes(p, app, control)
        if "not running" not in self.ctl("status", expect=2).stderr:
            raise Failure("k27-ctl status without K27 does not say K27 is not running")

    def main(self):
        self.need_tools()
        try:
            self.install()
            subprocess.run([str(Path(self.args.build_dir) / "tools/k27-demo-settings/k27-demo-settings"),
                            str(self.exe.parent / "K27.in4"),
                            str(self.prefix / "share/k27/plugins/plain-ticket.4SP")], check=True, timeout=30)
            self.start_desktop()
            self.start_sound()
            self.drive()
        except Failure:
            self.screenshot_failure()
            raise
        finally:
            if getattr(self, "recorder", None):
                self.recorder.stop()
            self.stop_desktop()
        log(f"passed; screenshots and logs in {self.out}")


if __name__ == "__main__":
    sys.exit(e2e.main(CtlRun, __doc__))
