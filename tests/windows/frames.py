#!/usr/bin/env python3
"""Compares a screenshot of a real window with the test driver's frames.

usage: frames.py [--allow-pixels N] SCREENSHOT.xwd FRAME.png...
Prints the first frame whose pixels equal the screenshot's (RGB, exactly)
and exits 0, or prints how close the nearest one came and exits 1. With
--allow-pixels, the nearest frame may differ in at most N pixels (where the
game draws something at random).
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA PNGs are read here")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    rgb = bytearray()
    for line in rows:
        if channels == 3:
            rgb += line
        else:
            for x in range(width):
                rgb += line[x * 4:x * 4 + 3]
    return width, height, bytes(rgb)


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    if pixmap_format != 2 or bits_per_pixel != 32:
        raise ValueError(path + ": only 32-bit ZPixmap screenshots are read here")
    at = header_size + colours * 12
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rgb = bytearray()
    for y in range(height):
        row = data[at + y * bytes_per_line:at + y * bytes_per_line + width * 4]
        for (pixel,) in struct.iter_unpack(order + "I", row):
            rgb += bytes(((pixel >> shifts[0]) & 255, (pixel >> shifts[1]) & 255, (pixel >> shifts[2]) & 255))
    return width, height, bytes(rgb)


def main():
    arguments = sys.argv[1:]
    allowed = 0
    if arguments[0] == "--allow-pixels":
        allowed = int(arguments[1])
        arguments = arguments[2:]
    width, height, shot = read_xwd(arguments[0])
    nearest = None
    for frame in arguments[1:]:
        w, h, pixels = read_png(frame)
        if (w, h) != (width, height):
            print("%s is %dx%d, the window %dx%d" % (frame, w, h, width, height))
            continue
        if pixels == shot:
            print("the window shows " + frame)
            return 0
        differing = sum(1 for i in range(0, len(shot), 3) if shot[i:i + 3] != pixels[i:i + 3])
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
