#!/usr/bin/python3
"""Snapshot of what a build of K27 shows and saves, for comparing two builds.

Installs the build into a fresh prefix, starts it on a private Xvfb screen under openbox (the
end-to-end test's desktop), drives one scripted session through the accessible interface and keeps,
in --out: a PNG of the panel and of the control panel at each step of the script, and the settings
file K27.in4 as the closing with はい wrote it. Compare two snapshots with compare.py. With
--settings the session starts from that settings file (placed beside the executable) instead of none.

  /usr/bin/python3 tests/compare/snapshot.py --build-dir build-before --out /tmp/before
  /usr/bin/python3 tests/compare/snapshot.py --build-dir build --out /tmp/after
  /usr/bin/python3 tests/compare/compare.py /tmp/before /tmp/after

Exit 0 done, 1 failed, 77 a tool of the headless desktop is missing.
"""

import argparse
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
import k27_e2e as e2e  # noqa: E402  (the desktop, the X helpers and the accessible view of K27)

Failure = e2e.Failure
wait_until = e2e.wait_until


class Snapshot(e2e.Run):
    def __init__(self, args, work):
        super().__init__(argparse.Namespace(build_dir=args.build_dir, source_dir=args.source_dir,
                                            out=str(work), cmake=args.cmake, config=args.config))
        self.snap = Path(args.out)
        self.settings = args.settings
        self.step = 0

    def shoot(self, name, *windows):
        """Each window once it has stopped changing (two equal captures in a row)."""
        self.step += 1
        for label, wid in windows:
            last = None
            for _ in range(50):
                raw = subprocess.run(["import", "-window", str(wid), "ppm:-"], env=self.x.env,
                                     capture_output=True, timeout=15, check=True).stdout
                if raw == last:
                    break
                last = raw
                time.sleep(0.1)
            else:
                raise Failure(f"{label} kept changing at {name}")
            path = self.snap / f"{self.step:02d}-{name}-{label}.png"
            subprocess.run(["convert", "ppm:-", str(path)], input=raw, timeout=15, check=True)

    def session(self):
        rows = e2e.fare_rows(Path(self.args.source_dir) / "data/demo/12.csv")
        if self.settings:
            shutil.copy(self.settings, self.exe.parent / "K27.in4")
        p, app, panel, control = self.start_k27("snapshot")
        both = (("panel", panel), ("control", control))
        self.shoot("start", *both)

        for key in ("CommandButton1(10)", "CommandButton1(1)", "CommandButton1(2)",
                    "CommandButton1(11)", "CommandButton1(1)"):
            app.click(key)
        wait_until("the read-out 12-1", lambda: ((app.text("Label2(0)"), app.text("Label2(2)")) ==
                                                 ("12", "1"), None), 5, app)
        self.shoot("entry", ("control", control))

        app.click("Command1(1)")
        wait_until("the lamp test", lambda: (all(f == "8888" for f in app.fields()), app.fields()), 10, app)
        self.shoot("lamp-test", ("panel", panel))
        expect = e2e.shown(rows[0])
        wait_until("stop 1", lambda: ((f := app.fields()) == expect, e2e.diff(expect, f)), 10, app)
        self.shoot("stop1", *both)

        def step(button, stop, night=False):
            app.click(button)
            want = e2e.shown(rows[stop], night)
            wait_until(f"stop {stop + 1}", lambda: ((f := app.fields()) == want, e2e.diff(want, f)), 5, app)

        for stop in (1, 2, 3):
            step("Command2(1)", stop)
        self.shoot("stop4", *both)
        app.click("Check2")
        wait_until("深夜料金 ticked", lambda: (app.checked("Check2"), None), 5, app)
        step("Command2(1)", 4, night=True)
        self.shoot("stop5-night", *both)
        step("Command2(0)", 3, night=True)
        self.shoot("stop4-night", *both)

        for i, mode in ((1, "on1"), (2, "on2"), (0, "off")):
            app.click(f"Option4({i})")
            wait_until(f"backlight {mode}", lambda: (app.checked(f"Option4({i})"), None), 5, app)
            self.shoot(f"backlight-{mode}", *both)

        app.click("Check1")
        wait_until("the display cleared", lambda: (not any(app.fields()), app.fields()), 5, app)
        self.shoot("cleared", *both)
        app.click("Check1")
        want = e2e.shown(rows[3], True)
        wait_until("the display back", lambda: ((f := app.fields()) == want, e2e.diff(want, f)), 5, app)
        self.shoot("restored", *both)

        # The scroll settings and the other entry frame, which the settings file keeps.
        for name, value in (("HScroll1(0)", 700), ("HScroll1(1)", 1200)):
            app[name].queryValue().currentValue = value
        wait_until("the scroll read-outs", lambda: ((app.text("Label1(0)"), app.text("Label1(1)")) ==
                                                    ("700", "1200"),
                                                    (app.text("Label1(0)"), app.text("Label1(1)"))), 5, app)
        self.shoot("scroll", ("control", control))

        if app.text("Check4") != "<<":  # a settings file may have kept it open
            app.click("Check4")
        wait_until("the preview open", lambda: (app.text("Check4") == "<<", app.text("Check4")), 5, app)
        self.shoot("preview", ("control", control))
        self.close_answering_yes(p, app, control)
        shutil.copy(self.exe.parent / "K27.in4", self.snap / "K27.in4")

    def main(self):
        self.need_tools()
        if self.snap.exists():
            shutil.rmtree(self.snap)
        self.snap.mkdir(parents=True)
        try:
            self.install()
            self.start_desktop()
            self.session()
        finally:
            self.stop_desktop()
        e2e.log(f"snapshot in {self.snap}")


def main():
    here = Path(__file__).resolve().parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--source-dir", default=str(here.parent.parent))
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--config", default="Debug")
    ap.add_argument("--settings", help="a K27.in4 to start from")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="k27-snapshot-") as work:
        try:
            Snapshot(args, Path(work) / "run").main()
        except Failure as e:
            e2e.log(f"FAILED: {e}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
