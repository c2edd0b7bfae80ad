#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets (fuzz/seeds/<target>/)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(name: bytes, ticket: int, first: int) -> bytes:
    cols = [first] + list(range(2, 151))
    return struct.pack('<H', len(name)) + name + struct.pack('<h', ticket) + struct.pack('<150h', *cols)


def fare_files():
    one = record('駅前'.encode('cp932'), 1, 170)
    yield 'three-stops.hy3', struct.pack('<h', 3) + one + record(b'', 2, -1) + record(b'ABC', 2, 230)
    yield 'empty-route.hy3', struct.pack('<h', 0)
    yield 'cut-short.hy3', (struct.pack('<h', 2) + one + one)[:400]
    yield 'negative-count.hy3', struct.pack('<h', -1) + one


def main():
    out = os.path.join(HERE, 'seeds', 'fare_file')
    os.makedirs(out, exist_ok=True)
    for name, data in fare_files():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
