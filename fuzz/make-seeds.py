#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets (fuzz/seeds/<target>/)."""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def record(name: bytes, ticket: int, first: int) -> bytes:
    cols = [first] + list(range(2, 151))
    return struct.pack('<H', len(name)) + name + struct.pack('<h', ticket) + struct.pack('<150h', *cols)


def fare_files():
    one = record('駅前'.encode('cp932'), 1, 170)
    yield 'three-stops.hy3', struct.pack('<h', 3) + one + record(b'', 2, -1) + record(b'ABC', 2, 230)
    yield 'empty-route.hy3', struct.pack('<h', 0)
    yield 'cut-short.hy3', (struct.pack('<h', 2) + one + one)[:400]
    yield 'negative-count.hy3', struct.pack('<h', -1) + one
    # Past the table's 301 rows, the 400th record cut short: only the route setting's bounded
    # reader keeps 301 and still checks the rest.
    many = struct.pack('<h', 400) + b''.join(record(b'S%d' % r, r, r) for r in range(400))
    yield 'more-than-the-table.hy3', many[:-10]


def route_files():
    # Nine option bytes (information digits, late night, step sound, list indices, section) before
    # each fare file.
    options = [bytes([0x3F, 1, 2, 3, 40, 150, 0, 1, 0]), bytes([0x00, 0, 0, 0, 0, 0, 150, 5, 0]),
               bytes([0x41, 0, 0, 0, 0, 0, 0, 44, 1]), bytes([0x20, 0, 0, 0, 0, 0, 0, 0, 2])]
    for i, (name, data) in enumerate(fare_files()):
        yield 'route-' + name, options[i % len(options)] + data
    many = struct.pack('<h', 302) + b''.join(record(b'S', r, r) for r in range(302))
    yield 'route-302-stops.hy3', options[0] + many


def tape_files():
    def lines(*rows):
        return ''.join(r + '\r\n' for r in rows).encode('cp932')
    yield 'three-lines.csv', lines('次は、本町一丁目です。,1,1', '"市役所前, 東口",0,2', '終点です。,1,3')
    yield 'blanks-and-empty-flags.csv', lines('  前方,,', 'あと,  1 , 2 ') + b'\r\n\r\n'
    yield 'no-last-line-end.csv', lines('一,0,0') + '二,1,0'.encode('cp932')
    yield 'lone-lf.csv', b'a,1,1\nb,0,0\n'
    yield 'incomplete-last-line.csv', lines('一,0,0') + b'two,1'
    yield 'flag-out-of-range.csv', lines('一,40000,0')
    yield 'utf8-bom.csv', b'\xef\xbb\xbf' + 'このバスは、東山団地行きです。,0,1\r\n'.encode('utf-8')
    demo = os.path.join(ROOT, 'data', 'demo', '12tp-utf8.csv')
    if os.path.exists(demo):
        with open(demo, encoding='utf-8') as f:
            text = f.read().replace('\r\n', '\n')
        yield 'demo-12tp.csv', text.replace('\n', '\r\n').encode('cp932')


class Settings:
    """The eleven items of K27.in4 in file order, little-endian, no gaps."""

    def __init__(self):
        self.out = b''

    def i(self, *values):
        for v in values:
            self.out += struct.pack('<h', v)

    def l(self, *values):
        for v in values:
            self.out += struct.pack('<i', v)

    def t(self, *texts):
        for s in texts:
            b = s.encode('cp932')
            self.out += struct.pack('<H', len(b)) + b


def settings_file(texts=('',) * 17, date='', combo=-1, option=-1):
    s = Settings()
    s.t(*texts[0:2])                                           # FolderInfo
    s.i(1); s.l(0x8000, 0xC000, 0xC000); s.i(combo, 0)         # PanelInfo
    s.i(option, 0, option, 0, option, 0, option, 0)
    s.t(*texts[2:5])
    s.l(0x404040, 0x202020, 0x00FFFF); s.i(0, 0, 0, 0, 0, 0, 0, 0, 0, 0)  # DegitInfo
    s.l(0x808080, 0xFFFF); s.i(combo, 0)                       # ChimeiInfo
    s.t(*texts[5:7]); s.i(option, 0, 0, option)                # SoundInfo
    s.t(texts[7]); s.i(0); s.t(*texts[8:11]); s.i(option, 0, 0, option); s.t(*texts[11:15])
    s.i(0); s.t(texts[15]); s.i(option, 0, 0); s.t(date)      # PreviewInfo
    s.i(0); s.l(20, 1000); s.i(0, 0); s.l(9000, 6000)          # CtrlDataInfo
    s.l(0, 0)                                                  # FormInfo
    s.l(*([0] * 17))                                           # CustColors
    s.i(40)                                                    # slot count
    for _ in range(40):
        s.i(0, 0, 0)                                           # DegitFormat
    return s.out


def settings_files():
    first = settings_file()
    assert len(first) == 478
    yield 'first-run.in4', first
    texts = ('C:\\運賃', 'C:\\放送', 'off.bmp', 'on1.bmp', '', 'chime.wav', 'reset.wav', 'step.mp3',
             'one.wav', 'two.wav', 'three.wav', '', 'p1.wav', 'p2.wav', 'p3.wav', 'plain-ticket.4SP')
    yield 'changed.in4', settings_file(texts + ('',), '2026/01/05', combo=3)
    yield 'cut-short.in4', first[:300]
    yield 'list-index-refused.in4', settings_file(combo=200)
    yield 'trailing-bytes.in4', first + b'\x01\x02\x03'


def plugin_files():
    folder = os.path.join(ROOT, 'data', 'plugins')
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), 'rb') as f:
                yield name, f.read()
    yield 'smallest.4SP', (
        b'{"format":"K27-ticket-plugin","version":1,"info":{"PrevWidth":16,"PrevHeight":16,"CanDate":0,'
        b'"CanTime":0,"CanRouteNo":0,"CanStopName":0,"CanBarcode":0,"BarcodeCount":0,"MaxRouteNo":1,'
        b'"BarcodeRouteMode":0,"StopRangeFrom":1,"StopRangeTo":1,"CorpSwitch":0},"comment":"","companies":[],'
        b'"ticket":{"items":[{"type":"text","x":0,"y":0,"width":16,"height":16,"text":"{ticket:2}","size":8}]}}')


def ticket_files():
    # A 16-bit plug-in length, the plug-in, then a fare file whose second stop has a very long name.
    fare = (struct.pack('<h', 3) + record('駅前'.encode('cp932'), 1, 170) +
            record(('長い停留所名' * 400).encode('cp932'), 2, 230) + record(b'ABC', 3, 12))
    for name, plugin in plugin_files():
        if name != 'smallest.4SP':
            yield name.replace('.4SP', '.bin'), struct.pack('<H', len(plugin)) + plugin + fare


def gtfs_csv_files():
    yield 'stop-times.txt', ('\ufefftrip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n'
                             'T1,07:00:00,07:00:00,S1,1\r\nT1,24:05:00,24:05:00,S2,2\r\n').encode()
    yield 'quoted.txt', 'stop_id,stop_name\nS1,"本町,""一丁目"""\nS2,"港\r\n公園"\n\n'.encode()
    yield 'broken.txt', b'a,b\n1,"open\n2,x"y\n'


def controller_mappings():
    yield 'box-and-pad.ini', ('\ufeff# a box and a pad\r\n[joystick]\r\nbutton 0 = step\r\naxis 1- = announce next\r\n'
                              'hat 0 up = route 12 section 3\r\n[gamepad]\r\na = back\r\nlefttrigger = scroll speed 200\r\n'
                              'leftx+ = backlight on2\r\n').encode()
    yield 'bad-lines.ini', b'a = step\n[pad]\n[gamepad]\nx = fly\ny\nx = reset\nx = step\n[joystick]\nbutton 256 = step\n'


def write(target, files):
    out = os.path.join(HERE, 'seeds', target)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    for name, data in files:
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


def main():
    write('fare_file', fare_files())
    write('route', route_files())
    write('tape_file', tape_files())
    write('settings_file', settings_files())
    write('plugin', plugin_files())
    write('ticket', ticket_files())
    write('options', settings_files())
    write('gtfs_csv', gtfs_csv_files())
    write('controller_mapping', controller_mappings())


if __name__ == '__main__':
    main()
