#!/usr/bin/env python3
"""Decodes the 80-byte action records a ZGLWindow handed its graphics window (written by the
recording test) with the layout a graphics window reads: kind, flags, x and y as doubles at 16 and 24,
the button event at 32, the wheel amount at 36, the times at 40, the sizes at 48, the flags at 72.
The scenario: a click and a double click at (30, 20) of a 120 x 80 area, then a wheel notch without
and with Ctrl."""
import struct
import sys

RECORD = struct.Struct("<iI8xddiiii4i8xIi")
assert RECORD.size == 80

def main(path):
    data = open(path, "rb").read()
    if len(data) % 80 != 0:
        sys.exit(f"{len(data)} bytes are no whole number of 80-byte records")
    records = [RECORD.unpack_from(data, at) for at in range(0, len(data), 80)]
    buttons = [r[4] & 0x1FF for r in records if r[4] != 0]
    if buttons[:4] != [1, 8, 64, 8]:
        sys.exit(f"button events {buttons}, want press 1, release 8, double-click press 64, release 8")
    for r in records:
        kind, flags, x, y, button, wheel, time, time2, width, height, sw, sh, data_flags, _ = r
        if kind != 5:
            sys.exit(f"kind {kind}, want 5 (pointer)")
        if button & 0x1FF:
            if (x, y) != (30.0, 20.0) or (width, height) != (120, 80):
                sys.exit(f"press or release at {(x, y)} of {(width, height)}, want (30, 20) of (120, 80)")
        if sw <= 0 or sh <= 0:
            sys.exit(f"screen size {(sw, sh)}")
    wheels = [(r[5], r[1] & 0x20000) for r in records if r[5] != 0]
    if wheels != [(3, 0), (1, 0x20000)]:
        sys.exit(f"wheel amounts {wheels}, want 3, then 1 with Ctrl (0x20000)")
    print(f"{len(records)} records decode")

if __name__ == "__main__":
    main(sys.argv[1])
