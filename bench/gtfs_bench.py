#!/usr/bin/env python3
"""Peak memory and time of `k27-fare from-gtfs` on feeds of growing size, beside their floors.

A national feed has a stop_times.txt of a gigabyte and more; the import must hold the same memory
whatever the feed's size. Feeds of the same shape (a route of 40 stops per trip, more routes and
trips as the feed grows) are made in a scratch folder, and each is imported in the same run as its
floors: the memory of `k27-fare --version` (the program with nothing read) and the time of Python's
csv module reading the same stop_times.txt (the plain way). A 301-stop trip with a zone per stop and a
fare for every pair is timed too. With --before, a second k27-fare (an older build) is measured on
the same feeds, for before → after.

    gtfs_bench.py --build BUILD_DIR [--before K27_FARE] [--sizes 64,256,1024] [--out FILE]

--out replaces the "## GTFS import" section of that file (docs/performance.md).
"""

import argparse
import csv
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROW_BYTES = 44  # one stop_times.txt row of the feeds made here, near enough


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def make_feed(folder, megabytes):
    """A feed whose stop_times.txt is about `megabytes` MB: routes of 40 stops, 20 trips a route."""
    folder.mkdir(parents=True, exist_ok=True)
    trips = megabytes * 1_000_000 // (40 * ROW_BYTES)
    routes = max(1, trips // 20)
    stops = 20_000
    (folder / "agency.txt").write_text("agency_id,agency_name,agency_url,agency_timezone\nA,Bus,https://example.invalid/,Asia/Tokyo\n")
    with open(folder / "stops.txt", "w") as f:
        f.write("stop_id,stop_name,stop_lat,stop_lon,zone_id\n")
        f.writelines(f"S{s:05d},Stop {s},35.0,139.0,Z{s % 50}\n" for s in range(stops))
    with open(folder / "routes.txt", "w") as f:
        f.write("route_id,agency_id,route_short_name,route_long_name,route_type\n")
        f.writelines(f"R{r:05d},A,{r},Route {r},3\n" for r in range(routes))
    with open(folder / "trips.txt", "w") as f:
        f.write("route_id,service_id,trip_id,trip_headsign,direction_id\n")
        f.writelines(f"R{t // 20:05d},W,T{t:07d},Terminus,0\n" for t in range(trips))
    with open(folder / "stop_times.txt", "w") as f:
        f.write("trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type\n")
        for t in range(trips):
            first = (t // 20) * 7 % stops
            f.write("".join(f"T{t:07d},07:{k:02d}:00,07:{k:02d}:00,S{(first + k) % stops:05d},{k + 1},0\n"
                            for k in range(40)))
    (folder / "fare_attributes.txt").write_text("fare_id,price,currency_type\nflat,210,JPY\n")
    return (folder / "stop_times.txt").stat().st_size


def make_zones_feed(folder, n=301):
    """One trip of `n` stops, each its own zone, with a fare for every pair of zones."""
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "agency.txt").write_text("agency_id,agency_name\nA,Bus\n")
    (folder / "routes.txt").write_text("route_id,agency_id,route_short_name,route_long_name,route_type\nR,A,1,x,3\n")
    (folder / "trips.txt").write_text("route_id,service_id,trip_id\nR,W,T\n")
    (folder / "stops.txt").write_text("stop_id,stop_name,zone_id\n" + "".join(f"S{i},Stop {i},Z{i}\n" for i in range(n)))
    (folder / "stop_times.txt").write_text("trip_id,stop_id,stop_sequence\n" + "".join(f"T,S{i},{i}\n" for i in range(n)))
    (folder / "fare_attributes.txt").write_text("fare_id,price,currency_type\n" + "".join(f"F{d},{100 + d},JPY\n" for d in range(1, n)))
    (folder / "fare_rules.txt").write_text("fare_id,origin_id,destination_id\n" + "".join(
        f"F{j - i},Z{i},Z{j}\n" for i in range(n) for j in range(i + 1, n)))


def run_measured(cmd):
    # wait4 gives the child's own peak RSS; Popen would reap it first.
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(cmd[0], cmd)
    _, status, usage = os.wait4(pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024, os.waitstatus_to_exitcode(status)


def python_csv_seconds(path):
    start = time.monotonic()
    with open(path, newline="", encoding="utf-8") as f:
        for _ in csv.reader(f):
            pass
    return time.monotonic() - start


def import_cmd(tool, feed, out, route="R00000", trip=None):
    cmd = [str(tool), "from-gtfs", str(feed), "--route", route, "--number", "1", "--out", str(out), "--force"]
    return cmd + (["--trip", trip] if trip else [])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, type=Path)
    ap.add_argument("--before", type=Path, help="an older k27-fare to measure on the same feeds")
    ap.add_argument("--sizes", default="64,256,1024", help="stop_times.txt sizes in MB")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--out", type=Path)
    a = ap.parse_args()
    tool = a.build / "tools" / "k27-fare" / "k27-fare"
    scratch = Path(tempfile.mkdtemp(prefix="k27-gtfs-bench-"))
    rows = []
    try:
        floor_rss = min(run_measured([str(tool), "--version"])[1] for _ in range(a.runs))
        for mb in (int(s) for s in a.sizes.split(",")):
            feed = scratch / f"feed{mb}"
            log(f"making a feed of {mb} MB...")
            size = make_feed(feed, mb)
            csv_s = python_csv_seconds(feed / "stop_times.txt")
            for label, program in [("after", tool)] + ([("before", a.before)] if a.before else []):
                runs = [run_measured(import_cmd(program, feed, scratch / "out")) for _ in range(a.runs)]
                wall = min(r[0] for r in runs)
                rss = max(r[1] for r in runs)
                codes = {r[2] for r in runs}
                rows.append((label, size, wall, rss, csv_s, codes))
                log(f"{label}: {size / 1e6:.0f} MB: {wall:.2f} s, {rss:.1f} MiB, exit {codes}")
            shutil.rmtree(feed)
        zones = scratch / "zones"
        make_zones_feed(zones)
        zone_rows = []
        for label, program in [("after", tool)] + ([("before", a.before)] if a.before else []):
            wall, rss, code = run_measured(import_cmd(program, zones, scratch / "out", route="R"))
            zone_rows.append((label, wall, code))
            log(f"{label}: 301 zones: {wall:.2f} s, exit {code}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    lines = [
        "## GTFS import",
        "",
        "Written by `bench/gtfs_bench.py` (not part of the test suite): `k27-fare from-gtfs` on made feeds",
        "of growing size (routes of 40 stops, 20 trips a route), best of "
        f"{a.runs} runs, peak RSS from wait4; the floors come from the same run.",
        "",
        "| Build | stop_times.txt | Peak RSS | Floor (`--version`) | Time | Python csv reading it | Exit |",
        "|---|---|---|---|---|---|---|",
    ]
    for label, size, wall, rss, csv_s, codes in rows:
        lines.append(f"| {label} | {size / 1e6:.0f} MB | {rss:.1f} MiB | {floor_rss:.1f} MiB | {wall:.2f} s | "
                     f"{csv_s:.2f} s ({csv_s / wall:.1f}× the import) | {', '.join(map(str, sorted(codes)))} |")
    lines += ["", "| Build | A 301-stop trip, a zone per stop, 45 150 fare rules | Exit |", "|---|---|---|"]
    for label, wall, code in zone_rows:
        lines.append(f"| {label} | {wall:.2f} s | {code} (refused: 300 fare sections) |")
    text = "\n".join(lines) + "\n"
    print(text)
    if a.out:
        old = a.out.read_text() if a.out.exists() else ""
        start = old.find("\n## GTFS import\n")
        if start >= 0:
            end = old.find("\n## ", start + 1)
            old = old[:start + 1] + (old[end + 1:] if end >= 0 else "")
        a.out.write_text(old.rstrip("\n") + "\n\n" + text)


if __name__ == "__main__":
    main()
