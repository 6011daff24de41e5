#!/usr/bin/env python3
"""Says where two frames (binary PPM) differ: the count of differing pixels,
their bounding box and the largest difference of a channel.

usage: compare-png.py A.ppm B.ppm
"""
import sys

import frames


def main():
    wa, ha, a = frames.read_ppm(sys.argv[1])
    wb, hb, b = frames.read_ppm(sys.argv[2])
    if (wa, ha) != (wb, hb):
        print("sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb))
        return 1
    differing, largest, box = 0, 0, None
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            differing += 1
            largest = max(largest, *(abs(a[i + c] - b[i + c]) for c in range(3)))
            x, y = (i // 3) % wa, (i // 3) // wa
            box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    if differing == 0:
        print("same pixels, different files")
        return 0
    print("%d of %d pixels differ, within (%d,%d)-(%d,%d), by at most %d in a channel"
          % (differing, wa * ha, box[0], box[1], box[2], box[3], largest))
    return 1


if __name__ == "__main__":
    sys.exit(main())
