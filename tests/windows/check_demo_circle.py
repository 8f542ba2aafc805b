#!/usr/bin/env python3
"""Checks that an X11 window dump (xwd -id) of the demo's graphics window shows
the demo's white circle: radius 100, centred at (200, 200) of the client area.

Usage: check_demo_circle.py WINDOW.xwd [--client WIDTHxHEIGHT] [--png OUT.png]

The dump holds the whole window, frame included. X knows nothing of the client
area, so its origin is derived from the frame: the left, right and bottom
borders are equally wide and the rest is the caption on top, which is how a
captioned, sizable top-level window is framed. The client size is the one the
demo asks for (640x480 unless given).

The circle is checked along 16 rays from its centre: on each, the outermost
white pixel near the ray, out to radius 115, must lie at radius 100 within 1.5
pixels (the demo's rounding convention is its own), so nothing white may lie
beyond the circle either.
The interior is not checked, so an outline and a disc both pass.
Exits 0 when the circle is there, 1 when it is not, 2 on a dump it cannot read.
Depends on the Python 3 standard library only; reads ZPixmap dumps of 24 or
32 bits per pixel, which is what Xvfb at depth 24 gives.
"""
import argparse
import math
import struct
import sys
import zlib

WHITE = 0xFFFFFF
CENTRE = (200, 200)
RADIUS = 100
TOLERANCE = 1.5
OUTER_LIMIT = 115
RAYS = 16


class Dump:
    """The pixels of an XWD file as 0xRRGGBB values."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 100:
            raise ValueError("too short for an XWD header")
        fields = struct.unpack(">25I", data[:100])
        header_size, version, pixmap_format = fields[0], fields[1], fields[2]
        if version != 7 or pixmap_format != 2:
            raise ValueError(f"not a version-7 ZPixmap dump (version {version}, format {pixmap_format})")
        self.width, self.height = fields[4], fields[5]
        self.little_endian = fields[7] == 0
        self.bits_per_pixel, self.bytes_per_line = fields[11], fields[12]
        self.masks = fields[14:17]
        colour_count = fields[19]
        if self.bits_per_pixel not in (24, 32):
            raise ValueError(f"{self.bits_per_pixel} bits per pixel is not supported")
        self.pixels = data[header_size + 12 * colour_count:]
        if len(self.pixels) < self.bytes_per_line * self.height:
            raise ValueError("pixel data is cut short")

    # Returns the pixel at (x, y) as 0xRRGGBB.
    def at(self, x, y):
        step = self.bits_per_pixel // 8
        offset = y * self.bytes_per_line + x * step
        raw = self.pixels[offset:offset + step]
        value = int.from_bytes(raw, "little" if self.little_endian else "big")
        rgb = 0
        for mask in self.masks:
            shift = (mask & -mask).bit_length() - 1
            rgb = (rgb << 8) | ((value & mask) >> shift) & 0xFF
        return rgb

    # Writes the dump as a PNG, for a person to look at when the check fails.
    def write_png(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows += self.at(x, y).to_bytes(3, "big")

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows)))
                    + chunk(b"IEND", b""))


# Returns the client area's origin in the dump, or raises when the frame does not fit the client size.
def client_origin(dump, client_width, client_height):
    reach = max(CENTRE) + OUTER_LIMIT + 2
    if client_width < reach or client_height < reach:
        raise ValueError(f"a {client_width}x{client_height} client area cannot hold the circle and its surroundings")
    spare_width = dump.width - client_width
    if spare_width < 0 or spare_width % 2 or dump.height < client_height + spare_width // 2:
        raise ValueError(f"a {dump.width}x{dump.height} window cannot frame a {client_width}x{client_height} client area")
    border = spare_width // 2
    return border, dump.height - client_height - border


# Returns the problems found along the rays; empty when the circle is there.
def circle_problems(dump, origin):
    problems = []
    for ray in range(RAYS):
        angle = 2 * math.pi * ray / RAYS
        outermost = None
        # Half-pixel steps, and each step's 3x3 neighbourhood: a one-pixel
        # outline has diagonal gaps a thin ray would slip through.
        for step in range(0, 2 * OUTER_LIMIT + 1):
            r = step / 2
            sample_x = round(CENTRE[0] + r * math.cos(angle))
            sample_y = round(CENTRE[1] + r * math.sin(angle))
            for y in range(sample_y - 1, sample_y + 2):
                for x in range(sample_x - 1, sample_x + 2):
                    if dump.at(origin[0] + x, origin[1] + y) == WHITE:
                        radius = math.hypot(x - CENTRE[0], y - CENTRE[1])
                        outermost = radius if outermost is None else max(outermost, radius)
        degrees = 360 * ray // RAYS
        if outermost is None:
            problems.append(f"ray at {degrees} degrees: no white pixel")
        elif abs(outermost - RADIUS) > TOLERANCE:
            problems.append(f"ray at {degrees} degrees: outermost white pixel at radius {outermost:.1f}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dump")
    parser.add_argument("--client", default="640x480")
    parser.add_argument("--png")
    args = parser.parse_args()
    try:
        dump = Dump(args.dump)
        if args.png:
            dump.write_png(args.png)
        width, height = (int(n) for n in args.client.split("x"))
        origin = client_origin(dump, width, height)
    except (OSError, ValueError) as error:
        print(f"check_demo_circle: {args.dump}: {error}", file=sys.stderr)
        return 2
    problems = circle_problems(dump, origin)
    for problem in problems:
        print(f"check_demo_circle: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"check_demo_circle: circle found, client area at {origin} of a {dump.width}x{dump.height} window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
