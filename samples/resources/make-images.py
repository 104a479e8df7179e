#!/usr/bin/env python3
"""Writes the sample repository's image files (logo.bmp, orient.png, printer.ico) beside this script.

The files are committed; run this again only to change them. Green (0, 255, 0) is the transparent
colour of repository bitmaps and image lists.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
GREEN = (0, 255, 0)


def dib_rows(width, height, pixel, bytes_per_pixel):
    """Bottom-up rows of BGR(A) pixels, each padded to 4 bytes."""
    stride = (width * bytes_per_pixel + 3) // 4 * 4
    rows = b""
    for y in range(height - 1, -1, -1):
        row = b""
        for x in range(width):
            r, g, b, *a = pixel(x, y)
            row += bytes([b, g, r] + (a if bytes_per_pixel == 4 else []))
        rows += row + b"\0" * (stride - len(row))
    return rows


def info_header(width, height, bit_count, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, 0, image_size, 2835, 2835, 0, 0)


def logo(x, y):
    """A blue disc with a white bar on a green (transparent) background, 32 x 32."""
    cx, cy = x - 15.5, y - 15.5
    if cx * cx + cy * cy > 14 * 14:
        return GREEN
    if 13 <= y <= 18 and 6 <= x <= 25:
        return (255, 255, 255)
    return (20, 60, 170)


def orient(x, y):
    """Four 16 x 16 pictures: portrait page, landscape page, uncollated and collated sheets."""
    image, x = divmod(x, 16)
    page = [(4, 1, 11, 14), (1, 4, 14, 11), (2, 2, 9, 9), (5, 5, 13, 13)][image]
    left, top, right, bottom = page
    if image == 3 and 2 <= x <= 10 and 2 <= y <= 10 and not (left <= x <= right and top <= y <= bottom):
        return (128, 128, 128) if x in (2, 10) or y in (2, 10) else (255, 255, 255)
    if left <= x <= right and top <= y <= bottom:
        edge = x in (left, right) or y in (top, bottom)
        return (0, 0, 0) if edge else (255, 255, 255)
    return GREEN


def printer(x, y):
    """A grey printer with a white sheet, on transparency (alpha 0), 16 x 16."""
    if 4 <= x <= 11 and 1 <= y <= 5:
        return (255, 255, 255, 255)
    if 1 <= x <= 14 and 6 <= y <= 12:
        return (90, 90, 100, 255) if y != 9 else (40, 40, 40, 255)
    if 4 <= x <= 11 and 13 <= y <= 14:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def write_bmp(path, width, height, pixel):
    bits = dib_rows(width, height, pixel, 3)
    header = info_header(width, height, 24, len(bits))
    offset = 14 + len(header)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + header + bits)


def write_png(path, width, height, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)[:3]) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_ico(path, size, pixel):
    colour = dib_rows(size, size, pixel, 4)
    mask_stride = (size + 31) // 32 * 4
    mask = b""
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(size):
            if pixel(x, y)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    image = info_header(size, size * 2, 32, len(colour) + len(mask)) + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


write_bmp(os.path.join(HERE, "logo.bmp"), 32, 32, logo)
write_png(os.path.join(HERE, "orient.png"), 64, 16, orient)
write_ico(os.path.join(HERE, "printer.ico"), 16, printer)
