#!/usr/bin/env python3
"""Compares a screenshot of a real window with the test driver's frames,
all as binary PPM files (netpbm's xwdtopnm and pngtopnm make them).

usage: frames.py [--allow-pixels N] SCREENSHOT.ppm FRAME.ppm...
Prints the first frame whose pixels equal the screenshot's exactly and exits
0, or prints how close the nearest one came and exits 1. With
--allow-pixels, the nearest frame may differ in at most N pixels (where the
game draws something at random).
"""
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(path + " is no 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def main():
    arguments = sys.argv[1:]
    allowed = 0
    if arguments[0] == "--allow-pixels":
        allowed = int(arguments[1])
        arguments = arguments[2:]
    width, height, shot = read_ppm(arguments[0])
    nearest = None
    for frame in arguments[1:]:
        w, h, pixels = read_ppm(frame)
        if (w, h) != (width, height):
            print("%s is %dx%d, the window %dx%d" % (frame, w, h, width, height))
            continue
        if pixels == shot:
            print("the window shows " + frame)
            return 0
        differing = differing_pixels(shot, pixels)
        if nearest is None or differing < nearest[0]:
            nearest = (differing, frame)
    if nearest and nearest[0] <= allowed:
        print("the window shows %s but for %d pixels (at most %d allowed)" % (nearest[1], nearest[0], allowed))
        return 0
    if nearest:
        print("no frame matches the window; nearest %s with %d of %d pixels differing"
              % (nearest[1], nearest[0], width * height))
    return 1


if __name__ == "__main__":
    sys.exit(main())
