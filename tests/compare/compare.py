#!/usr/bin/python3
"""Compares two snapshots made by snapshot.py: every screenshot pixel by pixel, K27.in4 byte by byte.

  /usr/bin/python3 tests/compare/compare.py BEFORE AFTER [--diffs DIR]

Prints one line per difference (a screenshot with the count of differing pixels, a settings record
with its first differing byte); with --diffs, writes an image of each differing screenshot with the
changed pixels marked. Exit 0 when the two are the same, 1 when they differ.
"""

import argparse
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
import k27_e2e as e2e  # noqa: E402  (the settings file's layout)


def differing_pixels(a, b, diff_image):
    r = subprocess.run(["compare", "-metric", "AE", str(a), str(b), str(diff_image or "null:")],
                       capture_output=True, text=True, timeout=60)
    # compare prints the count on standard error; exit 2 means the images could not be compared.
    if r.returncode == 2:
        return f"not comparable ({r.stderr.strip()})"
    return int(float(r.stderr.split()[0]))


def record_at(data, offset):
    """The settings record that holds byte `offset`."""
    pos = 0
    for name, items in e2e.IN4_LAYOUT:
        for kind in items:
            width = {"i": 2, "l": 4}.get(kind) or 2 + int.from_bytes(data[pos:pos + 2], "little")
            if offset < pos + width:
                return name
            pos += width
    return "past the layout"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--diffs", help="folder for images of the differing screenshots")
    args = ap.parse_args()
    before, after = Path(args.before), Path(args.after)
    diffs = Path(args.diffs) if args.diffs else None
    if diffs:
        diffs.mkdir(parents=True, exist_ok=True)

    found = []
    names = sorted({p.name for p in before.glob("*.png")} | {p.name for p in after.glob("*.png")})
    for name in names:
        a, b = before / name, after / name
        if not a.exists() or not b.exists():
            found.append(f"{name}: only in {'after' if b.exists() else 'before'}")
            continue
        count = differing_pixels(a, b, diffs / name if diffs else None)
        if count:
            found.append(f"{name}: {count} pixels differ")
    a, b = (d / "K27.in4" for d in (before, after))
    if not a.exists() or not b.exists():
        found.append("K27.in4: missing from a snapshot")
    else:
        x, y = a.read_bytes(), b.read_bytes()
        if x != y:
            first = next((i for i in range(min(len(x), len(y))) if x[i] != y[i]), min(len(x), len(y)))
            found.append(f"K27.in4: {len(x)} → {len(y)} bytes, first difference at byte {first} "
                         f"({record_at(x, first)})")
    for line in found:
        print(line)
    print(f"{len(names)} screenshots and K27.in4 compared: "
          + ("the same" if not found else f"{len(found)} differences"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
