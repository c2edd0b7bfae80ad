#!/usr/bin/env bash
# Makes the demo route's sounds in data/demo: a two-tone chime and a key click (WAV), a step sound (MP3)
# and a short melody (MIDI). Everything is synthesised here; the results are committed, so this is run
# only to change them. Needs sox with its MP3 format (scripts/install-deps.sh) and python3.
set -euo pipefail
cd "$(dirname "$0")/../data/demo"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SOX=(sox -R -V1)  # -R: no random dither, so the same script gives the same bytes

# A bell-like tone: fundamental plus a quieter third partial, decaying. tone FILE FREQ SECONDS
tone() {
  "${SOX[@]}" -n -r 44100 -c 1 -b 16 "$tmp/a.wav" synth "$3" sine "$2" fade l 0.004 "$3" "$3"
  "${SOX[@]}" -n -r 44100 -c 1 -b 16 "$tmp/b.wav" synth "$3" sine "$(awk "BEGIN { print $2 * 3 }")" vol 0.25 \
    fade l 0.002 "$3" "$3"
  "${SOX[@]}" -m "$tmp/a.wav" "$tmp/b.wav" "$1"
}

# Chime "pin-pon": A5, then F5 half a second later, overlapping as struck bars do.
tone "$tmp/hi.wav" 880 0.9
tone "$tmp/lo.wav" 698.46 1.4
"${SOX[@]}" "$tmp/lo.wav" "$tmp/lo-late.wav" pad 0.5
"${SOX[@]}" -m "$tmp/hi.wav" "$tmp/lo-late.wav" -r 22050 -b 16 chime.wav norm -3

# Key click: 15 ms tick.
"${SOX[@]}" -n -r 22050 -c 1 -b 16 click.wav synth 0.015 sine 3200 fade l 0 0.015 0.014 norm -6

# Step sound "pon": one short C6 stroke, as MP3.
tone "$tmp/step.wav" 1046.5 0.35
"${SOX[@]}" "$tmp/step.wav" -C 64 step.mp3 norm -3

# Melody: a Standard MIDI File, format 0, one track, glockenspiel.
python3 - melody.mid <<'PY'
import struct, sys

def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)

TICKS = 480  # per quarter note
# (MIDI note, length in eighths): G4 C5 E5 G5 | F5 D5 | C5 held
notes = [(67, 1), (72, 1), (76, 1), (79, 1), (77, 2), (74, 2), (72, 6)]
events = bytearray()
events += var_len(0) + b"\xFF\x51\x03" + (500000).to_bytes(3, "big")  # 120 beats a minute
events += var_len(0) + b"\xC0\x09"                                     # program: glockenspiel
for note, eighths in notes:
    events += var_len(0) + bytes([0x90, note, 96])
    events += var_len(eighths * TICKS // 2) + bytes([0x80, note, 0])
events += var_len(0) + b"\xFF\x2F\x00"
with open(sys.argv[1], "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
    f.write(b"MTrk" + struct.pack(">I", len(events)) + events)
PY
ls -l chime.wav click.wav step.mp3 melody.mid
