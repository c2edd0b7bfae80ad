#!/usr/bin/python3
"""The ordinary user's part of the package test: runs the installed K27 as the menu's entry starts it.

On a private Xvfb screen with openbox and AT-SPI (the end-to-end test's desktop): makes route 7 with
the installed k27-fare in ~/routes, sets that folder in the options dialog, closes with はい, checks
the settings went to the user's own folder, starts again, finds the folder kept and route 7 found
there. Exit 0 pass, 1 fail.
"""

import argparse
import os
import stat
import subprocess
import sys
from pathlib import Path

import k27_e2e as e2e
from k27_e2e import Failure, log, wait_until

ENTRY = Path("/usr/share/applications/k27.desktop")


class UserRun(e2e.Run):
    def __init__(self, args):
        super().__init__(args)
        self.out.mkdir(parents=True, exist_ok=True)
        entry = dict(line.split("=", 1) for line in ENTRY.read_text(encoding="utf-8").splitlines()
                     if "=" in line)
        # What start_k27 runs: the entry's program in the entry's working folder.
        self.link = Path(entry["Exec"].strip('"'))
        self.demo = Path(entry["Path"])
        self.routes = Path.home() / "routes"
        self.settings = Path(os.environ.get("XDG_CONFIG_HOME", Path.home() / ".config")) / "k27"

    def make_route(self):
        self.routes.mkdir()
        subprocess.run(["k27-fare", "build", str(self.demo / "12.csv"), str(self.routes / "7.hy3")],
                       check=True, capture_output=True, timeout=30)

    @staticmethod
    def typed(app, name):
        """The text in a line edit (its accessible name is its label's)."""
        return app[name].queryText().getText(0, -1)

    def options(self, p, app):
        app.click("Command4")
        return wait_until("the options dialog", lambda: self._shown_dialog(app, "オプション"), 5, app)

    def press_ok(self, p, app, dialog):
        ok = self.at.findDescendant(dialog, lambda a: a.getRoleName() == "push button" and a.name == "OK")
        self.click_when_placed(p, app, dialog, ok)
        wait_until("the options dialog to close", lambda: (not self._shown_dialog(app, "オプション")[0],
                                                           app.describe_dialogs()), 5, app)

    def set_folder(self):
        p, app, panel, control = self.start_k27("first")
        dialog = self.options(p, app)
        app.click("Text2(0)")
        # Typed as a user types it. On a busy machine a synthesised key is now and then lost on its way
        # to the window: typed again then, up to three times.
        for attempt in range(3):
            self.x.run("xdotool", "key", "ctrl+a", "BackSpace")
            self.x.run("xdotool", "type", "--delay", "20", str(self.routes))
            try:
                wait_until("the folder typed",
                           lambda: ((t := self.typed(app, "Text2(0)")) == str(self.routes), t), 10, app)
                break
            except Failure as e:
                if attempt == 2:
                    raise
                log(f"typed again: {e}")
        self.press_ok(p, app, dialog)
        log(f"fare folder set to {self.routes}")
        self.close_answering_yes(p, app, control)

    def check_saved(self):
        in4 = self.settings / "K27.in4"
        if not in4.is_file():
            raise Failure(f"no settings file in {self.settings}")
        mode = stat.S_IMODE(self.settings.stat().st_mode)
        if mode != 0o700:
            raise Failure(f"{self.settings} has mode {mode:o}, not 700")
        folders = e2e.read_in4(in4.read_bytes())[0]["FolderInfo"]
        if folders[0] != str(self.routes).encode():
            raise Failure(f"K27.in4 holds the fare folder {folders[0]!r}")
        strays = [str(d / "K27.in4") for d in (self.link.resolve().parent, self.demo) if (d / "K27.in4").exists()]
        if strays:
            raise Failure(f"settings written elsewhere: {strays}")
        log(f"settings saved in {in4}")

    def second_start(self):
        p, app, panel, control = self.start_k27("second")
        dialog = self.options(p, app)
        wait_until("the kept folder", lambda: ((t := self.typed(app, "Text2(0)")) == str(self.routes), t), 5, app)
        self.press_ok(p, app, dialog)
        for key in ("CommandButton1(10)", "CommandButton1(7)", "CommandButton1(11)", "CommandButton1(1)"):
            app.click(key)
        wait_until("the read-out 7-1", lambda: ((g := (app.text("Label2(0)"), app.text("Label2(2)"))) ==
                                                ("7", "1"), g), 5, app)
        app.click("Command1(1)")
        expect = e2e.shown(e2e.fare_rows(self.demo / "12.csv")[0])
        wait_until("the fares of route 7 from the kept folder",
                   lambda: ((f := app.fields()) == expect, e2e.diff(expect, f)), 15, app)
        self.x.screenshot(None, self.out / "second-start.png")
        log("second start: the folder is kept and route 7 is read from it")
        self.close_answering_yes(p, app, control)

    def main(self):
        self.need_tools()
        try:
            self.make_route()
            self.start_desktop()
            self.set_folder()
            self.check_saved()
            self.second_start()
        except Failure:
            if getattr(self, "x", None):
                try:
                    self.x.screenshot(None, self.out / "failure.png")
                except Failure:
                    pass
            raise
        finally:
            if self.procs:
                self.procs.stop_all()
            if getattr(self, "runtime", None):
                e2e.shutil.rmtree(self.runtime, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    try:
        UserRun(args).main()
    except Failure as e:
        log(f"FAILED: {e}")
        return 1
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
