#!/usr/bin/python3
"""From a data step asked for to the changed fares on screen: a D-Bus call against an X click.

  remote_bench.py --build-dir B --source-dir S --out DIR [--passes 3] [--doc docs/performance.md]

Installs the build into DIR/prefix and starts it on a private Xvfb screen under openbox with its own
session bus (the end-to-end test's desktop). Route 12 is set over D-Bus; then, at every stop whose
next stop shows other fares, one data step forward is asked for twice, in turn: by an X click on
データ送り (XTest, in this process) and by the D-Bus method Step (one message from this process,
no reply awaited). Each time the clock runs from the request to the first grab of the panel's fare
windows (XGetSubImage, polled) that differs from the picture before; the step is then undone, untimed.
Prints the median and the 90th percentile of each and the ratio of the medians (the aim: D-Bus at
most 1.2 × the click); --doc writes them into that file's section "## Remote control". Build with
-DCMAKE_BUILD_TYPE=Release and pass --config Release. Not part of the test suite.
"""
import argparse
import ctypes
import json
import os
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests/e2e"))
import k27_e2e as e2e  # noqa: E402

# The fare windows of the panel, in its pixels: the first of the five rows to the last.
FARES = (59, 47, 462, 176)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class Screen:
    """One X connection: grabs of a window's region and XTest clicks."""

    def __init__(self, display, window):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetSubImage.restype = ctypes.POINTER(XImage)
        x.XGetSubImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_uint, ctypes.c_ulong, ctypes.c_int, ctypes.POINTER(XImage),
                                   ctypes.c_int, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        t = ctypes.cdll.LoadLibrary("libXtst.so.6")
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x, self.t = x, t
        self.dpy = x.XOpenDisplay(display.encode())
        self.window = window
        left, top, w, h = FARES
        self.image = x.XGetImage(self.dpy, window, left, top, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        self.size = self.image.contents.bytes_per_line * h

    def grab(self):
        left, top, w, h = FARES
        self.x.XGetSubImage(self.dpy, self.window, left, top, w, h, 0xFFFFFFFF, 2, self.image, 0, 0)
        return ctypes.string_at(self.image.contents.data, self.size)

    def point_at(self, x, y):
        self.t.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x.XFlush(self.dpy)

    def click(self):
        self.t.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.t.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XFlush(self.dpy)

    def changed_from(self, before, t0, guard=10.0):
        """Seconds from t0 to the first grab that differs from `before`."""
        while True:
            now = self.grab()
            t = time.monotonic()
            if now != before:
                return t - t0
            if t - t0 > guard:
                raise e2e.Failure("the fares did not change")

    def settled(self):
        """The picture once two grabs 50 ms apart agree."""
        last = self.grab()
        while True:
            time.sleep(0.05)
            now = self.grab()
            if now == last:
                return now
            last = now


class Bus:
    def __init__(self, address):
        from gi.repository import Gio
        self.Gio = Gio
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.conn = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, method, args=None):
        from gi.repository import GLib
        self.conn.call_sync("org.k27.FareDisplay", "/org/k27/FareDisplay", "org.k27.FareDisplay1", method,
                            args and GLib.Variant(*args), None, self.Gio.DBusCallFlags.NONE, 30000, None)

    def send(self, method):
        """One call on its way, no reply awaited: what the sender spends is one message."""
        m = self.Gio.DBusMessage.new_method_call("org.k27.FareDisplay", "/org/k27/FareDisplay",
                                                 "org.k27.FareDisplay1", method)
        m.set_flags(self.Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self.conn.send_message(m, self.Gio.DBusSendMessageFlags.NONE)


def summary(values):
    ms = sorted(v * 1000 for v in values)
    return {"n": len(ms), "median_ms": round(statistics.median(ms), 2),
            "p90_ms": round(ms[int(0.9 * (len(ms) - 1))], 2), "max_ms": round(ms[-1], 2)}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--config", default="Release")
    ap.add_argument("--passes", type=int, default=3)
    ap.add_argument("--doc", type=Path, help="the performance notes to write the figures into")
    args = ap.parse_args()
    run = e2e.Run(argparse.Namespace(out=args.out, cmake=args.cmake, build_dir=args.build_dir, config=args.config,
                                     source_dir=args.source_dir, time_limit=0))
    rows = e2e.fare_rows(Path(args.source_dir) / "data/demo/12.csv")
    # Steps after which the panel shows other fares: only those change pixels.
    timed = [i for i in range(len(rows) - 1) if e2e.shown(rows[i]) != e2e.shown(rows[i + 1])]
    run.need_tools()
    try:
        run.install()
        run.start_desktop()
        p, app, panel, control = run.start_k27("bench")
        bus = Bus(run.procs.env["DBUS_SESSION_BUS_ADDRESS"])
        e2e.wait_until("the D-Bus service", lambda: (_answers(bus), None))
        bus.call("SetRoute", ("(su)", ("12", 1)))
        screen = Screen(run.procs.env["DISPLAY"], panel)
        x, y, w, h = app.extents(app["Command2(1)"])
        screen.point_at(x + w // 2, y + h // 2)
        at, times = 0, {"click": [], "dbus": []}
        for n in range(args.passes):
            for stop in timed:
                while at < stop:
                    bus.call("Step")
                    at += 1
                while at > stop:
                    bus.call("Back")
                    at -= 1
                order = ("click", "dbus") if n % 2 == 0 else ("dbus", "click")
                for how in order:
                    before = screen.settled()
                    t0 = time.monotonic()
                    screen.click() if how == "click" else bus.send("Step")
                    times[how].append(screen.changed_from(before, t0))
                    screen.settled()
                    bus.call("Back")
        result = {how: summary(v) for how, v in times.items()}
        result["ratio_of_medians"] = round(result["dbus"]["median_ms"] / result["click"]["median_ms"], 3)
        print(json.dumps(result, indent=2))
        (Path(args.out) / "remote_bench.json").write_text(json.dumps(result, indent=2))
        if args.doc:
            write_doc(args.doc, result, args.config)
    finally:
        run.stop_desktop()


def write_doc(doc, result, config):
    c, d = result["click"], result["dbus"]
    load = " ".join(f"{v:.2f}" for v in os.getloadavg())
    section = f"""## Remote control

Written by `bench/remote_bench.py` (not part of the test suite): the installed K27 ({config} build) on
Xvfb under openbox; at each stop of route 12 whose next stop shows other fares, one data step asked
for by an X click on データ送り (XTest) and one by the D-Bus method `Step`, in turn, each timed from
the request to the first grab of the panel's fare windows that differs. Measured
{time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())}, load average at the end {load}.

| Request | Steps | Median | 90th percentile | Slowest |
|---|---|---|---|---|
| X click on データ送り | {c["n"]} | {c["median_ms"]} ms | {c["p90_ms"]} ms | {c["max_ms"]} ms |
| D-Bus `Step` | {d["n"]} | {d["median_ms"]} ms | {d["p90_ms"]} ms | {d["max_ms"]} ms |

D-Bus over the click: {result["ratio_of_medians"]}× (goal ≤ 1.2×).
"""
    text = doc.read_text(encoding="utf-8") if doc.exists() else ""
    start = text.find("\n## Remote control\n")
    if start < 0:
        text = text.rstrip("\n") + "\n\n" + section
    else:
        end = text.find("\n## ", start + 1)
        text = text[:start + 1] + section + (text[end:] if end >= 0 else "")
    doc.write_text(text, encoding="utf-8")


def _answers(bus):
    try:
        bus.conn.call_sync("org.k27.FareDisplay", "/org/k27/FareDisplay", "org.freedesktop.DBus.Peer", "Ping",
                           None, None, bus.Gio.DBusCallFlags.NONE, 1000, None)
        return True
    except Exception:
        return False


if __name__ == "__main__":
    sys.exit(main())
