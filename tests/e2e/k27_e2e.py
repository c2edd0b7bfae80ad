#!/usr/bin/python3
"""End-to-end test of K27 as a user meets it.

Installs K27 into a fresh prefix, starts the installed program in the demo folder (as the desktop
entry does) on a private Xvfb screen with the openbox window manager, its own D-Bus session and
accessibility bus, and drives it like an operator: the first run's window places, keypad 系統 1 2
区間 1, リセット, the lamp test, the 40 fare fields against the demo route's table, データ送り,
深夜料金, the ticket preview, closing with はい, the settings file beside the executable, a second
start that puts the windows back, a route made from a GTFS feed with k27-fare set and driven with
the announcement tape, and five more restarts after which the windows still stand where they stood.

Each step is a method of Run, called in order from Run.main.

Run by ctest (label e2e). Screenshots and logs go to --out. Exit 0 pass, 1 fail, 77 skipped (a
tool of the headless desktop is missing).
"""

import argparse
import csv
import ctypes
import functools
import json
import os
import re
import secrets
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
SCREEN = (1024, 600)
TWIPS = 15  # twips per pixel at 96 dpi, as the settings file stores positions
PANEL_CAPTION = "ミトラ - 型番:K27"
CONTROL_CAPTION = "集中操作盤"
# Where the test puts the windows before closing, so that the second start has something to restore.
PANEL_MOVED_TO = (40, 24)
CONTROL_MOVED_TO = (400, 380)
CONTROL_RESTARTS_AT = (517, 331)
# Every wait is for the event itself; its deadline only guards against a hang, and holds on a machine
# busy with other work.
HANG_GUARD = 30


class Failure(Exception):
    pass


def log(text):
    print(f"[{time.monotonic() - START:6.2f}s] {text}", flush=True)


START = time.monotonic()


# ---------------------------------------------------------------------------------------------
# Processes: every one is started in a session of its own and carries this run's token in its
# environment, so that the end of the test can stop exactly what it started, by process id.

class Processes:
    def __init__(self, env, token):
        self.env = env
        self.token = f"K27_E2E_RUN={token}".encode()
        self.started = []

    def start(self, args, log_path=None, cwd=None, pass_fds=(), extra_env=None):
        out = open(log_path, "ab") if log_path else subprocess.DEVNULL
        env = dict(self.env, **(extra_env or {}))
        p = subprocess.Popen(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                             stderr=subprocess.STDOUT, start_new_session=True, pass_fds=pass_fds)
        if log_path:
            out.close()
        self.started.append(p)
        return p

    def _tagged(self):
        """Processes that left their group (daemons) but still carry this run's token."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                environ = Path(f"/proc/{entry}/environ").read_bytes()
            except OSError:
                continue
            if self.token in environ.split(b"\0"):
                found.append(int(entry))
        return found

    def stop_all(self):
        for p in reversed(self.started):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 3
        for p in self.started:
            try:
                p.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
        for p in self.started:
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()
        for pid in self._tagged():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


# ---------------------------------------------------------------------------------------------
# X: geometry and screenshots through the command-line tools, moves and the close request through Xlib
# (as the window manager would send them).

class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class X:
    def __init__(self, display, env):
        self.display = display
        self.env = env

    def run(self, *args, check=True):
        try:
            r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(args)} did not finish")
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(args)} failed: {r.stderr.strip()}")
        return r.stdout

    def window(self, caption, pid, timeout=HANG_GUARD):
        """The id of the top-level window of process `pid` with exactly this caption."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                           f"^{re.escape(caption)}$", check=False)
            ids = out.split()
            if ids:
                return int(ids[0])
            time.sleep(0.2)
        raise Failure(f"no window captioned {caption!r} appeared")

    def geometry(self, wid):
        """The outer rectangle (x, y, width, height) of a top-level window, its frame included."""
        x, y, w, h = self.inner(wid)
        left, right, top, bottom = self.frame_extents(wid)
        return x - left, y - top, w + left + right, h + top + bottom

    def inner(self, wid):
        """The rectangle (x, y, width, height) of the window itself, without the frame."""
        info = self.run("xwininfo", "-id", str(wid))
        v = {k.strip(): val.strip() for k, _, val in (line.partition(":") for line in info.splitlines())}
        return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]), int(v["Width"]),
                int(v["Height"]))

    def frame_extents(self, wid):
        """What the window manager's frame adds on each side: left, right, top, bottom."""
        out = self.run("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS", check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(g) for g in m.groups()) if m else (0, 0, 0, 0)

    def move(self, wid, pos):
        """Moves the window's outer corner to `pos`, as a user's drag through the window manager."""
        def send(xlib, dpy):
            root = xlib.XDefaultRootWindow(dpy)
            ev = XEvent()
            ev.xclient.type = 33  # ClientMessage
            ev.xclient.window = wid
            ev.xclient.message_type = xlib.XInternAtom(dpy, b"_NET_MOVERESIZE_WINDOW", 0)
            ev.xclient.format = 32
            # North-west gravity (the outer corner), x and y given, from a user's tool.
            ev.xclient.data[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12)
            ev.xclient.data[1], ev.xclient.data[2] = pos
            mask = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
            xlib.XSendEvent(dpy, root, 0, mask, ctypes.byref(ev))
        self._xlib(send)

    def window_manager(self):
        """The name the running window manager gives itself, or None."""
        out = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        if not m:
            return None
        name = self.run("xprop", "-id", m.group(1), "_NET_WM_NAME", check=False)
        m = re.search(r'= "(.*)"', name)
        return m.group(1) if m else None

    def click(self, x, y):
        # No --sync: it waits for ever when the pointer is already there.
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def screenshot(self, wid, path):
        self.run("import", "-window", "root" if wid is None else str(wid), str(path))

    def request_close(self, wid):
        """What a window manager's close box does: WM_DELETE_WINDOW to the window."""
        def send(xlib, dpy):
            ev = XEvent()
            ev.xclient.type = 33  # ClientMessage
            ev.xclient.window = wid
            ev.xclient.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            ev.xclient.format = 32
            ev.xclient.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            ev.xclient.data[1] = 0  # CurrentTime
            xlib.XSendEvent(dpy, wid, 0, 0, ctypes.byref(ev))
        self._xlib(send)

    def wm_frames_windows(self, timeout=HANG_GUARD):
        """Maps a small window of our own and waits until the window manager has framed it: only then
        does it take a new window's map request (before, one may be lost while it starts)."""
        def probe(xlib, dpy):
            root = xlib.XDefaultRootWindow(dpy)
            win = xlib.XCreateSimpleWindow(dpy, root, 0, 0, 10, 10, 0, 0, 0)
            xlib.XMapWindow(dpy, win)
            xlib.XFlush(dpy)
            deadline = time.monotonic() + timeout
            remap = time.monotonic() + 1
            while True:
                r, parent, children, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
                xlib.XSync(dpy, 0)
                xlib.XQueryTree(dpy, win, ctypes.byref(r), ctypes.byref(parent), ctypes.byref(children),
                                ctypes.byref(n))
                if children:
                    xlib.XFree(children)
                if parent.value and parent.value != root:
                    break
                if time.monotonic() > deadline:
                    raise Failure("the window manager frames no window")
                if time.monotonic() > remap:
                    # A map request sent while openbox was still starting is lost: ask again.
                    xlib.XUnmapWindow(dpy, win)
                    xlib.XMapWindow(dpy, win)
                    xlib.XFlush(dpy)
                    remap = time.monotonic() + 1
                time.sleep(0.05)
            xlib.XDestroyWindow(dpy, win)
        self._xlib(probe)

    def _xlib(self, action):
        xlib = libx11()
        dpy = xlib.XOpenDisplay(self.display.encode())
        if not dpy:
            raise Failure(f"cannot open display {self.display}")
        try:
            action(xlib, dpy)
            xlib.XFlush(dpy)
        finally:
            xlib.XCloseDisplay(dpy)


@functools.cache
def libx11():
    """Xlib with the prototypes of the calls this test makes."""
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    display, window = ctypes.c_void_p, ctypes.c_ulong
    prototypes = {
        "XOpenDisplay": ([ctypes.c_char_p], display),
        "XCloseDisplay": ([display], None),
        "XDefaultRootWindow": ([display], window),
        "XInternAtom": ([display, ctypes.c_char_p, ctypes.c_int], ctypes.c_ulong),
        "XSendEvent": ([display, window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)], None),
        "XCreateSimpleWindow": ([display, window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                 ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong], window),
        "XMapWindow": ([display, window], None),
        "XUnmapWindow": ([display, window], None),
        "XDestroyWindow": ([display, window], None),
        "XQueryTree": ([display, window, ctypes.POINTER(window), ctypes.POINTER(window),
                        ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_uint)], None),
        "XFlush": ([display], None),
        "XSync": ([display, ctypes.c_int], None),
        "XFree": ([ctypes.c_void_p], None),
    }
    for name, (args, result) in prototypes.items():
        function = getattr(xlib, name)
        function.argtypes = args
        if result is not None:
            function.restype = result
    return xlib

# ---------------------------------------------------------------------------------------------
# The running program seen through its accessible interface: every control is found by its
# designed name (the accessible description), every shown value read from the accessible name.

class App:
    def __init__(self, pyatspi, process, x, scale=1.0):
        self.at = pyatspi
        self.process = process
        self.x = x
        self.scale = scale  # the toolkit reports places in its own pixels, the screen's over this
        self.root = self._find_application()
        self.controls = {}
        self.refresh()

    def _find_application(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Failure(f"K27 ended at start with status {self.process.returncode}")
            desktop = self.at.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                try:
                    app = desktop.getChildAtIndex(i)
                    if app is not None and app.get_process_id() == self.process.pid and \
                            app.childCount >= 2:
                        return app
                except Exception:
                    continue
            time.sleep(0.2)
        raise Failure("K27 did not appear on the accessibility bus")

    def refresh(self):
        self.controls = {}

        def walk(node):
            desc = node.description
            if desc:
                self.controls.setdefault(desc, node)
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None and child.getRoleName() != "list item":
                    walk(child)
        walk(self.root)

    def __getitem__(self, name):
        if name not in self.controls:
            self.refresh()
        if name not in self.controls:
            raise Failure(f"no control named {name!r}")
        return self.controls[name]

    def text(self, name):
        return self[name].name

    def fields(self):
        return [self[f"Degit({n})"].name.strip() for n in range(1, 41)]

    def checked(self, name):
        return self[name].getState().contains(self.at.STATE_CHECKED)

    def enabled(self, name):
        return self[name].getState().contains(self.at.STATE_ENABLED)

    def click(self, name):
        """A left click in the middle of the control, through the X server, as a user's mouse."""
        x, y, w, h = self.extents(self[name])
        if w <= 0 or h <= 0:
            raise Failure(f"{name} has no place on the screen")
        self.x.click(x + w // 2, y + h // 2)

    def extents(self, node):
        """Where the control stands on the screen, in the screen's pixels: x, y, width, height."""
        b = node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        return tuple(round(v * self.scale) for v in (b.x, b.y, b.width, b.height))

    def act(self, node, names=("Press", "Toggle")):
        """Runs the control's accessible action, as a screen reader or switch access does."""
        action = node.queryAction()
        offered = [action.getName(i) for i in range(action.nActions)]
        for i, name in enumerate(offered):
            if name in names:
                action.doAction(i)
                return name
        raise Failure(f"{node.description} offers no {' or '.join(names)} action, only {offered}")

    def dialogs(self):
        """Shown top-level windows beyond the panel and the control panel (dialogs, message boxes)."""
        found = []
        for i in range(self.root.childCount):
            w = self.root.getChildAtIndex(i)
            if w is not None and w.name not in (PANEL_CAPTION, CONTROL_CAPTION) and \
                    w.getState().contains(self.at.STATE_SHOWING):
                found.append(w)
        return found

    def describe_dialogs(self):
        texts = []
        for d in self.dialogs():
            labels = self.at.findAllDescendants(d, lambda a: a.getRoleName() == "label")
            texts.append(f"{d.getRoleName()} {d.name!r}: " + " / ".join(a.name for a in labels))
        return "; ".join(texts) or "none"


def wait_until(what, probe, timeout=HANG_GUARD, app=None):
    """Polls `probe` (returns (ok, seen)) until ok; fails with the last value seen."""
    deadline = time.monotonic() + max(timeout, HANG_GUARD)
    seen = None
    while True:
        ok, seen = probe()
        if ok:
            return seen
        if time.monotonic() > deadline:
            extra = f"; dialogs open: {app.describe_dialogs()}" if app else ""
            raise Failure(f"timed out waiting for {what}; last seen: {seen}{extra}")
        time.sleep(0.1)


# ---------------------------------------------------------------------------------------------
# The demo route's table (the source the fare file is built from) and the settings file.

def fare_rows(csv_path):
    rows = []
    with open(csv_path, encoding="utf-8", newline="") as f:
        for row in csv.reader(f):
            if not row or row[0].startswith("#"):
                continue
            values = [int(v) for v in row[1:]] + [0] * 151
            rows.append((row[0], values[:151]))
    return rows


def shown(row, late_night=False):
    """What fare slots 1…40 show for a stop with section 1: blank for 0, doubled at night."""
    texts = []
    for v in row[1][1:41]:
        if late_night and v != -1:
            v *= 2
        texts.append("" if v == 0 else str(v))
    return texts


def diff(expected, seen):
    return ", ".join(f"Degit({i + 1}) {s!r}≠{e!r}" for i, (e, s) in enumerate(zip(expected, seen))
                     if e != s) or "none"


# The settings file's items in order: i 16-bit, l 32-bit, t text (16-bit byte count + bytes).
IN4_LAYOUT = [
    ("FolderInfo", "tt"),
    ("PanelInfo", "illliiiiiiiiiittt"),
    ("DegitInfo", "llliiiiiiiiii"),
    ("ChimeiInfo", "llii"),
    ("SoundInfo", "ttiiiititttiiiitttt"),
    ("PreviewInfo", "itiiit"),
    ("CtrlDataInfo", "illiill"),
    ("FormInfo", "ll"),
    ("CustColors", "l" * 17),
    ("SlotCount", "i"),
    ("DegitFormat", "iii" * 40),
]


def read_in4(data):
    records, pos, texts = {}, 0, 0
    for name, items in IN4_LAYOUT:
        values = []
        for kind in items:
            if kind == "i":
                values.append(struct.unpack_from("<h", data, pos)[0])
                pos += 2
            elif kind == "l":
                values.append(struct.unpack_from("<i", data, pos)[0])
                pos += 4
            else:
                n = struct.unpack_from("<H", data, pos)[0]
                values.append(data[pos + 2:pos + 2 + n])
                pos += 2 + n
                texts += n
        records[name] = values
    return records, pos, texts


# ---------------------------------------------------------------------------------------------
# A route made from open data: a small GTFS-JP feed (zone fares, readings) is turned into route 34
# by the installed k27-fare, set in K27, and driven with the tape's 送り. Each step line must move
# the fare display to the stop it names, with the fares the feed gives for the rides to that stop.

GTFS_ROUTE = "34"
GTFS_STOPS = [("S1", "朝凪駅前", "あさなぎえきまえ"), ("S2", "本町一丁目", "ほんまちいっちょうめ"),
              ("S3", "市役所前", "しやくしょまえ"), ("S4", "港公園", "みなとこうえん")]
# The feed's fare of each ride, by origin and destination zone (each stop its own zone).
GTFS_FARES = {("S1", "S2"): 170, ("S1", "S3"): 180, ("S1", "S4"): 210,
              ("S2", "S3"): 170, ("S2", "S4"): 180, ("S3", "S4"): 170}


def gtfs_feed_files():
    rules = "".join(f"F{a}{b},,{a},{b}\r\n" for (a, b) in GTFS_FARES)
    prices = "".join(f"F{a}{b},{v},JPY,0,0\r\n" for (a, b), v in GTFS_FARES.items())
    readings = "".join(f"{name},ja-Hrkt,{kana}\r\n" for _, name, kana in GTFS_STOPS)
    return {
        "agency.txt": "\ufeffagency_id,agency_name,agency_url,agency_timezone\r\n"
                      "A1,朝凪バス,https://example.invalid/,Asia/Tokyo\r\n",
        "stops.txt": "stop_id,stop_name,stop_lat,stop_lon,zone_id\r\n" +
                     "".join(f"{i},{n},35.0,139.0,{i}\r\n" for i, n, _ in GTFS_STOPS),
        "routes.txt": "route_id,agency_id,route_short_name,route_long_name,route_type\r\n"
                      "R1,A1,34,朝凪駅前～港公園,3\r\n",
        "calendar.txt": "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
                        "start_date,end_date\r\nW,1,1,1,1,1,1,1,20260101,20261231\r\n",
        "trips.txt": "route_id,service_id,trip_id,trip_headsign\r\nR1,W,T1,港公園\r\n",
        "stop_times.txt": "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n" +
                          "".join(f"T1,07:0{k}:00,07:0{k}:00,{i},{k + 1}\r\n"
                                  for k, (i, _, _) in enumerate(GTFS_STOPS)),
        "fare_attributes.txt": "fare_id,price,currency_type,payment_method,transfers\r\n" + prices,
        "fare_rules.txt": "fare_id,route_id,origin_id,destination_id\r\n" + rules,
        "translations.txt": "trans_id,lang,translation\r\n" + readings,
    }


def gtfs_expected(stop):
    """Fare slots 1…40 at the stop with 0-based index `stop`: the ride from stop n to it, blank beyond."""
    to = GTFS_STOPS[stop][0]
    return [str(GTFS_FARES[(GTFS_STOPS[n][0], to)]) if n < stop else "" for n in range(40)]


def gtfs_route_scenario(run):
    import zipfile
    feed = run.out / "gtfs-feed.zip"
    with zipfile.ZipFile(feed, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in gtfs_feed_files().items():
            z.writestr(name, text.encode("utf-8"))
    r = subprocess.run([str(run.prefix / "bin/k27-fare"), "from-gtfs", str(feed), "--route", "R1",
                        "--number", GTFS_ROUTE, "--out", str(run.demo)],
                       capture_output=True, text=True, timeout=30)
    if r.returncode != 0 or r.stderr:
        raise Failure(f"k27-fare from-gtfs ended {r.returncode}: {r.stdout}{r.stderr}")
    tape = (run.demo / f"{GTFS_ROUTE}tp.csv").read_bytes().decode("cp932").split("\r\n")[:-1]
    log(f"from-gtfs: {r.stdout.strip()}")

    p, app, panel, control = run.start_k27("gtfs")
    if app.checked("Check2"):
        # An earlier run may have left 深夜料金 ticked; the feed's fares are the day fares.
        app.click("Check2")
        wait_until("深夜料金 cleared", lambda: (not app.checked("Check2"), None), 5, app)
    for key in ["CommandButton1(10)"] + [f"CommandButton1({d})" for d in GTFS_ROUTE] + \
            ["CommandButton1(11)", "CommandButton1(1)"]:
        app.click(key)
    wait_until(f"the read-out {GTFS_ROUTE}-1",
               lambda: ((g := (app.text("Label2(0)"), app.text("Label2(2)"))) == (GTFS_ROUTE, "1"), g),
               5, app)
    app.click("Command1(1)")
    expect = gtfs_expected(0)
    wait_until("the first stop of the imported route",
               lambda: ((f := app.fields()) == expect, diff(expect, f)), 15, app)
    wait_until("the tape's 送り to be usable", lambda: (app.enabled("cmdTapeNext"),
                                                      app.text("grpM_Tape")), 10, app)

    # The opening line names no stop and does not step: once K27 says the tape stands at it, the
    # display is still the first stop's.
    app.click("cmdTapeNext")
    wait_until("the tape at its opening line", lambda: ((s := run.k27_status())["TapeLine"] == 1, s), 10, app)
    if (f := app.fields()) != expect:
        raise Failure(f"the tape's opening line moved the display: {diff(expect, f)}")
    for stop in range(1, len(GTFS_STOPS)):
        line = tape[stop]
        _, name, kana = GTFS_STOPS[stop]
        if kana not in line or not line.endswith('",1,1'):
            raise Failure(f"tape line {stop + 1} {line!r} does not name stop {stop + 1} ({kana}) with a step")
        app.click("cmdTapeNext")
        expect = gtfs_expected(stop)
        wait_until(f"送り to move the display to {name}",
                   lambda: ((f := app.fields()) == expect, diff(expect, f)), 5, app)
        log(f"放送 送り: {line.split(',')[0]} → {name}: {' '.join(v for v in expect if v)}")
        if stop == 2:
            run.x.screenshot(panel, run.out / "gtfs-route-third-stop.png")
    run.close_answering_yes(p, app, control)


# ---------------------------------------------------------------------------------------------

class Run:
    def __init__(self, args):
        self.args = args
        self.out = Path(args.out)
        self.prefix = self.out / "prefix"
        self.procs = None

    def need_tools(self):
        missing = [t for t in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import",
                               "dbus-daemon", "dbus-send")
                   if shutil.which(t) is None]
        for path in ("/usr/libexec/at-spi-bus-launcher",):
            if not os.access(path, os.X_OK):
                missing.append(path)
        try:
            import pyatspi  # noqa: F401  (imported for real once the buses are up)
        except ImportError:
            missing.append("python3-pyatspi")
        if missing:
            print("skipped: missing " + ", ".join(missing) + " (bash scripts/install-deps.sh)")
            sys.exit(SKIP)

    def install(self):
        if self.out.exists():
            shutil.rmtree(self.out)
        self.out.mkdir(parents=True)
        r = subprocess.run([self.args.cmake, "--install", self.args.build_dir, "--prefix",
                            str(self.prefix), "--config", self.args.config],
                           capture_output=True, text=True, timeout=60)
        (self.out / "install.log").write_text(r.stdout + r.stderr)
        if r.returncode != 0:
            raise Failure("cmake --install failed:\n" + r.stdout + r.stderr)
        self.exe = self.prefix / "lib/k27/K27"
        self.link = self.prefix / "bin/K27"
        self.demo = self.prefix / "share/k27/demo"
        entry = (self.prefix / "share/applications/k27.desktop").read_text(encoding="utf-8")
        for want in (f'Exec="{self.link}"', f"Path={self.demo}", "Icon=k27"):
            if want not in entry.splitlines():
                raise Failure(f"desktop entry lacks {want!r}")
        for f in ("bin/k27-fare", "lib/k27/libk27_media.so", "share/k27/demo/12.hy3", "share/k27/demo/12tp.csv",
                  "share/icons/hicolor/scalable/apps/k27.svg"):
            if not (self.prefix / f).is_file():
                raise Failure(f"not installed: {f}")
        if not list((self.prefix / "share/k27/plugins").glob("*.4SP")):
            raise Failure("no ticket plug-ins installed")
        if not (self.link.is_symlink() and self.link.resolve() == self.exe.resolve()):
            raise Failure(f"{self.link} does not lead to {self.exe}")
        log(f"installed into {self.prefix}")

    def start_desktop(self):
        runtime = Path(tempfile.mkdtemp(prefix="k27-e2e-"))
        self.runtime = runtime
        os.chmod(runtime, 0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "AT_SPI", "XDG_RUNTIME", "DISPLAY", "WAYLAND"))}
        env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", XDG_RUNTIME_DIR=str(runtime),
                   NO_AT_BRIDGE="0", QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   K27_E2E_RUN=secrets.token_hex(8))
        self.procs = Processes(env, env["K27_E2E_RUN"])

        # Xvfb picks a free display itself and tells us which.
        rd, wr = os.pipe()
        self.procs.start(["Xvfb", "-displayfd", str(wr), "-screen", "0",
                          f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                         log_path=self.out / "xvfb.log", pass_fds=(wr,))
        os.close(wr)
        number = self._read_line(rd, "Xvfb to report its display")
        env["DISPLAY"] = f":{number}"
        log(f"Xvfb on :{number}")

        # A real window manager frames, places and moves the windows, as on a user's desktop.
        self.x = X(env["DISPLAY"], env)
        self.procs.start(["openbox", "--sm-disable"], log_path=self.out / "openbox.log")
        wm = wait_until("the window manager", lambda: ((n := self.x.window_manager()) is not None, n), 10)
        self.x.wm_frames_windows()
        log(f"window manager {wm}")

        rd, wr = os.pipe()
        self.procs.start(["dbus-daemon", "--session", "--nofork", f"--print-address={wr}",
                          f"--address=unix:dir={runtime}"],
                         log_path=self.out / "dbus.log", pass_fds=(wr,))
        os.close(wr)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(rd, "the D-Bus session to start")

        self.procs.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                         log_path=self.out / "at-spi.log")
        wait_until("the accessibility bus", lambda: (self._has_a11y_bus(env), None), 10)

        # pyatspi talks to the buses named in our own environment.
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = env[k]
        import pyatspi
        pyatspi.setTimeout(5000, 15000)
        self.at = pyatspi

    @staticmethod
    def _read_line(fd, what, timeout=15):
        import select
        data = b""
        deadline = time.monotonic() + timeout
        while b"\n" not in data:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise Failure(f"timed out waiting for {what}")
            chunk = os.read(fd, 256)
            if not chunk:
                raise Failure(f"{what}: no answer")
            data += chunk
        os.close(fd)
        return data.decode().strip()

    @staticmethod
    def _has_a11y_bus(env):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                            "string:org.a11y.Bus"], env=env, capture_output=True, text=True,
                           timeout=5)
        return "boolean true" in r.stdout

    def start_k27(self, run, extra_env=None):
        # As the desktop entry starts it: the link in bin, working directory the demo folder.
        p = self.procs.start([str(self.link)], cwd=self.demo, log_path=self.out / f"k27-{run}.log",
                             extra_env=extra_env)
        app = App(self.at, p, self.x, float((extra_env or {}).get("QT_SCALE_FACTOR", 1)))
        panel = self.x.window(PANEL_CAPTION, p.pid)
        control = self.x.window(CONTROL_CAPTION, p.pid)
        wait_until("the control panel to be drawn", lambda: (app.text("Command2(1)") == "データ送り",
                                                              app.text("Command2(1)")), 10, app)
        log(f"K27 started (pid {p.pid}), panel window {panel:#x}, control panel {control:#x}")
        return p, app, panel, control

    def k27_status(self):
        """What the running K27 says it shows, asked over its D-Bus service by k27-ctl."""
        r = subprocess.run([str(self.prefix / "bin/k27-ctl"), "status", "--json"], env=self.procs.env,
                           capture_output=True, text=True, timeout=HANG_GUARD)
        if r.returncode != 0:
            raise Failure(f"k27-ctl status: status {r.returncode}: {r.stderr.strip()}")
        return json.loads(r.stdout)

    def _shown_dialog(self, app, caption):
        for d in app.dialogs():
            if d.name == caption:
                return True, d
        return False, app.describe_dialogs()

    def close_answering_yes(self, p, app, control):
        self.x.request_close(control)

        def question():
            for d in app.dialogs():
                yes = self.at.findDescendant(d, lambda a: a.getRoleName() == "push button" and
                                             a.name.replace("&", "").startswith("はい"))
                if yes is not None:
                    return True, (d, yes)
            return False, app.describe_dialogs()
        dialog, yes = wait_until("the closing question", question, 10)
        labels = [a.name for a in self.at.findAllDescendants(dialog,
                                                             lambda a: a.getRoleName() == "label")]
        if "ミトラを終了しますか？" not in labels or dialog.name != "ミトラの終了確認":
            raise Failure(f"unexpected closing question {dialog.name!r}: {labels}")
        self.click_when_placed(p, app, dialog, yes)
        try:
            code = p.wait(timeout=HANG_GUARD)
        except subprocess.TimeoutExpired:
            raise Failure("K27 did not end after はい")
        if code != 0:
            raise Failure(f"K27 ended with status {code}")
        log("closed with はい")

    def click_when_placed(self, p, app, dialog, button):
        """Clicks `button` of the top-level `dialog` once the program's idea of where the dialog
        stands agrees with the X server's: the window manager may still be placing a new window."""
        wid = self.x.window(dialog.name, p.pid)

        def agreed():
            # At a fractional scale the toolkit's whole pixels may round one way or the other.
            seen, inner = app.extents(dialog), self.x.inner(wid)
            return all(abs(a - b) <= (app.scale != int(app.scale)) for a, b in zip(seen, inner)), (seen, inner)
        wait_until(f"{dialog.name} to be placed", agreed)
        x, y, w, h = app.extents(button)
        self.x.click(x + w // 2, y + h // 2)

    def places(self, *windows):
        return tuple(self.x.geometry(w)[:2] for w in windows)

    def wait_for_places(self, what, app, windows, want, timeout=10):
        """Waits until the X server shows the windows at `want`. Not for K27 to have heard of a move
        as well: a user may close at once, and K27 must save where the windows stand."""
        return wait_until(what, lambda: ((g := self.places(*windows)) == tuple(want), g), timeout, app)

    def check_first_run_places(self, app, panel, control):
        """Without a settings file: the panel at the top-left corner, the control panel's outer
        corner at the bottom right of the screen."""
        def seen():
            (px, py, _, _), (cx, cy, cw, ch) = self.x.geometry(panel), self.x.geometry(control)
            return ((px, py), (cx + cw, cy + ch))
        want = ((0, 0), SCREEN)
        wait_until("the first-run places", lambda: ((g := seen()) == want, g), 10, app)
        self.x.screenshot(None, self.out / "first-run.png")
        log(f"first run: panel at (0, 0), control panel {self.x.geometry(control)} ends at {SCREEN},"
            f" frame {self.x.frame_extents(control)}")

    def lit_in(self, wid, rgb):
        """How many pixels of the window show exactly this colour."""
        shot = self.out / "colour-probe.png"
        self.x.screenshot(wid, shot)
        raw = subprocess.run(["convert", str(shot), "-depth", "8", "rgb:-"], capture_output=True,
                             timeout=15, check=True).stdout
        want = bytes(rgb)
        return sum(1 for i in range(0, len(raw) - 2, 3) if raw[i:i + 3] == want)

    def backlight_by_assistive_action(self, app, panel):
        """ON1 and back to OFF through the buttons' accessible actions: the ticket-number row takes
        the mode's colour (this model's ON1 green, 0x00C000) and gives it back."""
        on1 = (0, 0xC0, 0)
        if self.lit_in(panel, on1):
            raise Failure("the panel shows the ON1 colour with the backlight OFF")
        name = app.act(app["Option4(1)"])
        wait_until("ON1 selected", lambda: (app.checked("Option4(1)"), None), 5, app)
        lit = wait_until("the ticket numbers in the ON1 colour",
                         lambda: ((n := self.lit_in(panel, on1)) > 100, n), 5, app)
        self.x.screenshot(panel, self.out / "panel-on1.png")
        app.act(app["Option4(0)"])
        wait_until("the ticket numbers back in the OFF colour",
                   lambda: ((n := self.lit_in(panel, on1)) == 0 and app.checked("Option4(0)"), n), 5, app)
        log(f"backlight ON1 and OFF by the accessible action {name!r} ({lit} pixels in the ON1 colour)")

    def page_by_assistive_action(self, app, options):
        """The sounds page and its announcement frame through the page buttons' accessible actions."""
        def control(name):
            found = self.at.findDescendant(options, lambda a: a.description == name)
            if found is None:
                raise Failure(f"the options dialog has no {name}")
            return found

        def showing(name):
            return control(name).getState().contains(self.at.STATE_SHOWING)
        if not showing("Frame1(0)") or showing("Frame1(4)"):
            raise Failure("the options dialog does not open on its first page")
        name = app.act(control("Option1(4)"))
        wait_until("the sounds page", lambda: (showing("Frame1(4)") and not showing("Frame1(0)"), None), 5, app)
        app.act(control("Option5(0)"))
        wait_until("the announcement frame", lambda: (showing("Frame2(0)") and not showing("Frame2(1)"), None),
                   5, app)
        app.act(control("Option5(1)"))
        app.act(control("Option1(0)"))
        wait_until("the first page again", lambda: (showing("Frame1(0)") and not showing("Frame1(4)"), None),
                   5, app)
        log(f"options pages switched by the accessible action {name!r}")

    def drive(self):
        rows = fare_rows(Path(self.args.source_dir) / "data/demo/12.csv")
        p, app, panel, control = self.start_k27(1)
        self.check_first_run_places(app, panel, control)
        if any(app.fields()):
            raise Failure(f"fare fields not blank at start: {app.fields()}")
        if app.enabled("Command2(1)"):
            raise Failure("データ送り enabled before any route setting")

        for key in ("CommandButton1(10)", "CommandButton1(1)", "CommandButton1(2)",
                    "CommandButton1(11)", "CommandButton1(1)"):
            app.click(key)
        wait_until("the read-out 12-1", lambda: ((app.text("Label2(0)"), app.text("Label2(2)")) ==
                                                 ("12", "1"),
                                                 (app.text("Label2(0)"), app.text("Label2(2)"))),
                   5, app)
        log("keypad: 系統 1 2 区間 1 → 12-1")

        app.click("Command1(1)")
        pressed = time.monotonic()
        wait_until("the lamp test (every field 8888)",
                   lambda: (all(f == "8888" for f in app.fields()), app.fields()), 10, app)
        lit = time.monotonic()
        self.x.screenshot(panel, self.out / "panel-lamp-test.png")
        expect = shown(rows[0])
        wait_until("the fares of the first stop",
                   lambda: ((f := app.fields()) == expect, diff(expect, f)), 10, app)
        lamp = time.monotonic() - lit
        log(f"lamp test seen {lit - pressed:.2f}s after リセット, fares after {lamp:.2f}s more;"
            f" stop 1 {rows[0][0]} matches")
        if lamp < 2.0:
            raise Failure(f"the lamp test lasted only {lamp:.2f}s")
        if not app.enabled("Command2(1)"):
            raise Failure("データ送り still disabled after the route setting")

        for stop in (1, 2, 3):
            app.click("Command2(1)")
            expect = shown(rows[stop])
            wait_until(f"the fares of stop {stop + 1}",
                       lambda: ((f := app.fields()) == expect, diff(expect, f)), 5, app)
            log(f"データ送り → stop {stop + 1} {rows[stop][0]} matches")

        app.click("Check2")
        wait_until("深夜料金 ticked", lambda: (app.checked("Check2"), None), 5, app)
        # Once K27 says late night is on, the display is still the day fares of stop 4.
        wait_until("K27 to say late night is on", lambda: ((s := self.k27_status())["LateNight"], s), 5, app)
        if (f := app.fields()) != shown(rows[3]):
            raise Failure(f"ticking 深夜料金 changed the display at once: {diff(shown(rows[3]), f)}")
        app.click("Command2(1)")
        expect = shown(rows[4], late_night=True)
        wait_until("the doubled fares of stop 5",
                   lambda: ((f := app.fields()) == expect, diff(expect, f)), 5, app)
        log(f"深夜料金 + データ送り → stop 5 {rows[4][0]} shows doubled fares")
        self.backlight_by_assistive_action(app, panel)

        # The options dialog opens usable while both windows wait for it, and OK gives them back.
        app.click("Command4")
        options = wait_until("the options dialog", lambda: self._shown_dialog(app, "オプション"), 5, app)
        self.page_by_assistive_action(app, options)
        ok = self.at.findDescendant(options, lambda a: a.getRoleName() == "push button" and
                                    a.name == "OK")
        if ok is None or not ok.getState().contains(self.at.STATE_ENABLED):
            raise Failure("the options dialog's OK cannot be pressed")
        if app.enabled("Command2(1)"):
            raise Failure("the control panel stays usable while the options dialog is open")
        self.click_when_placed(p, app, options, ok)
        wait_until("the options dialog to close and the control panel to come back",
                   lambda: (not self._shown_dialog(app, "オプション")[0] and
                            app.enabled("Command2(1)"), app.describe_dialogs()), 5, app)
        log("設定... → OK")

        # Moved where the widened control panel fits on the screen; the second start must put
        # both windows back here.
        self.x.move(panel, PANEL_MOVED_TO)
        self.x.move(control, CONTROL_MOVED_TO)
        self.wait_for_places("the windows to move", app, (panel, control), (PANEL_MOVED_TO, CONTROL_MOVED_TO))
        self.x.screenshot(panel, self.out / "panel.png")
        self.x.screenshot(control, self.out / "control-panel.png")
        narrow = self.x.geometry(control)[2]
        app.click("Check4")
        wide = wait_until("the ticket preview to open",
                          lambda: ((g := self.x.geometry(control)[2]) > narrow and
                                   app.text("Check4") == "<<", (g, app.text("Check4"))), 5, app)[0]
        self.x.screenshot(control, self.out / "control-panel-preview.png")
        self.x.screenshot(None, self.out / "screen.png")
        app.click("Check4")
        wait_until("the ticket preview to close",
                   lambda: ((g := self.x.geometry(control)[2]) == narrow and
                            app.text("Check4") == ">>", (g, app.text("Check4"))), 5, app)
        log(f"ticket preview opened ({narrow} → {wide} px wide) and closed")
        self.close_answering_yes(p, app, control)

    def check_settings(self):
        in4 = self.exe.parent / "K27.in4"
        strays = [str(f) for f in (self.demo / "K27.in4", self.prefix / "bin/K27.in4") if f.exists()]
        if strays:
            raise Failure(f"settings written elsewhere: {strays}")
        if not in4.is_file():
            raise Failure(f"no settings file beside the executable ({in4})")
        data = in4.read_bytes()
        shutil.copy(in4, self.out / "K27.in4")
        records, end, texts = read_in4(data)
        if end != len(data) or len(data) != 478 + texts:
            raise Failure(f"K27.in4 is {len(data)} bytes, its layout reads {end} with {texts} bytes"
                          " of text (478 plus the texts expected)")
        date = records["PreviewInfo"][5]
        if not re.fullmatch(rb"\d{4}/\d\d/\d\d", date):
            raise Failure(f"fixed ticket date {date!r}")
        ctrl, form = records["CtrlDataInfo"], records["FormInfo"]
        want_ctrl = [v * TWIPS for v in CONTROL_MOVED_TO]
        want_panel = [v * TWIPS for v in PANEL_MOVED_TO]
        if ctrl[5:7] != want_ctrl or form != want_panel:
            raise Failure(f"saved positions {form} / {ctrl[5:7]}, moved to {want_panel} / {want_ctrl}")
        if ctrl[3] != 1 or ctrl[4] != 0:
            raise Failure(f"saved 深夜料金 {ctrl[3]} and preview {ctrl[4]}, expected 1 and 0")
        if records["SlotCount"] != [40]:
            raise Failure(f"slot count {records['SlotCount']}")
        log(f"K27.in4 beside the executable: {len(data)} bytes = 478 + {texts} of text")

    def second_start(self):
        p, app, panel, control = self.start_k27(2)
        self.wait_for_places("the saved window positions", app, (panel, control),
                             (PANEL_MOVED_TO, CONTROL_MOVED_TO))
        if not app.checked("Check2"):
            raise Failure("深夜料金 not restored")
        self.x.screenshot(None, self.out / "second-start.png")
        log(f"second start: panel at {PANEL_MOVED_TO}, control panel at {CONTROL_MOVED_TO},"
            " 深夜料金 ticked")
        # For the restarts: the panel at the screen's corner (where Qt places a new window itself),
        # the control panel anywhere else.
        self.x.move(panel, (0, 0))
        self.x.move(control, CONTROL_RESTARTS_AT)
        self.wait_for_places("the windows to move", app, (panel, control), ((0, 0), CONTROL_RESTARTS_AT))
        self.close_answering_yes(p, app, control)

    def restarts(self, rounds=5):
        """Close with はい and start again: both windows stand where they stood, every time; then a
        control panel saved at (0, 0) comes back there too."""
        places = ((0, 0), CONTROL_RESTARTS_AT)
        for n in range(rounds + 1):
            p, app, panel, control = self.start_k27(3 + n)
            self.wait_for_places(f"the windows at {places} after restart {n + 1}", app, (panel, control),
                                 places)
            if n == rounds - 1:
                places = ((0, 0), (0, 0))
                self.x.move(control, (0, 0))
                self.wait_for_places("the control panel to move", app, (panel, control), places)
            self.close_answering_yes(p, app, control)
        log(f"{rounds} restarts: panel at (0, 0), control panel at {CONTROL_RESTARTS_AT};"
            " then both at (0, 0)")

    def scaled_start(self, scale="1.5"):
        """A start on a screen scaled to 150 %, as many laptops are: the windows come back where they
        were saved, and every digit position of a fare field is drawn alike."""
        p, app, panel, control = self.start_k27("scaled", {"QT_SCALE_FACTOR": scale})
        self.wait_for_places("the saved window positions", app, (panel, control), ((0, 0), (0, 0)))
        shot = self.out / f"panel-{scale}.png"
        self.x.screenshot(panel, shot)
        bx, by, bw, bh = app.extents(app["Degit(9)"])
        px = self.x.geometry(panel)
        w, h = px[2], px[3]
        raw = subprocess.run(["convert", str(shot), "-depth", "8", "rgb:-"], capture_output=True,
                             timeout=15, check=True).stdout
        if len(raw) != w * h * 3:
            raise Failure(f"panel screenshot is {len(raw)} bytes for {w}×{h}")
        # The four unlit 8s of the field, each starting on the device pixel nearest to its place
        # (13 pixels apart, 19.5 device pixels at 150 %), must be the same pixels: a position that
        # fell between pixels would be smeared.
        cell = 13 * float(scale)

        def cells(x0):
            starts = [x0 + int(i * cell + 0.5) for i in range(4)]  # halves up, as the drawing rounds
            return [b"".join(raw[(y * w + x) * 3:(y * w + x + int(cell)) * 3]
                             for y in range(by - px[1], by - px[1] + bh)) for x in starts]
        even = [x0 for x0 in range(bx - px[0] - 1, bx - px[0] + 2) if len(set(cells(x0))) == 1]
        if not even:
            raise Failure(f"the four positions of Degit(9) at {scale} differ ({bw}×{bh} at {bx},{by})")
        log(f"scale {scale}: panel {w}×{h} device pixels, Degit(9)'s four positions alike from"
            f" device x {even[0]}")
        self.close_answering_yes(p, app, control)

    def main(self):
        self.need_tools()
        try:
            self.install()
            self.start_desktop()
            self.drive()
            self.check_settings()
            self.second_start()
            gtfs_route_scenario(self)
            self.restarts()
            self.scaled_start()
        except Failure:
            self.screenshot_failure()
            raise
        finally:
            self.stop_desktop()
        log(f"passed; screenshots and logs in {self.out}")

    def screenshot_failure(self):
        if getattr(self, "x", None):
            try:
                self.x.screenshot(None, self.out / "failure.png")
            except Failure:
                pass

    def stop_desktop(self):
        if self.procs:
            self.procs.stop_all()
        if getattr(self, "runtime", None):
            shutil.rmtree(self.runtime, ignore_errors=True)


def main(run=None, doc=__doc__):
    """Runs `run` (a Run, by default this test) with the command line every end-to-end test takes."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--config", default="Debug")
    ap.add_argument("--time-limit", type=int, default=240)
    args = ap.parse_args()

    def too_long(*_):
        raise Failure(f"the whole test took longer than {args.time_limit}s")

    def terminated(*_):
        raise Failure("terminated")
    signal.signal(signal.SIGALRM, too_long)
    signal.signal(signal.SIGTERM, terminated)
    signal.alarm(args.time_limit)
    try:
        (run or Run)(args).main()
    except Failure as e:
        log(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
