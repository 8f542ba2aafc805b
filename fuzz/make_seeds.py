#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora (fuzz/<target>/corpus/), field by field
as each fuzzer reads its input: little-endian records, an operation byte
first. Run it after changing a fuzzer's input layout; the files are committed."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent


def write(target, seeds):
    folder = HERE / target / "corpus"
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def info_header(width, height, bits=32, size=40, colors_used=0, compression=0):
    return struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, 0, 0, 0, colors_used, 0)


# terminal_keys: a terminal byte stream that is also read as 8-byte key messages.
WM_KEYDOWN, WM_KEYUP = 0, 1  # indexes into the fuzzer's message table


def key_message(message, vk, flags=0, reported=-1):
    return struct.pack("<BHBi", message, vk, flags, reported)


write("terminal_keys", {
    "letters": b"kelvo",
    "backspace": b"\x7f",
    "escape_alone": b"\x1b",
    "arrows": b"\x1b[A\x1b[B\x1bOC\x1bOD",
    "ctrl_right": b"\x1b[1;5C",
    "f5_and_delete": b"\x1b[15~\x1b[3~",
    "ss3_modified_f1": b"\x1bO5P",
    "linux_f1": b"\x1b[[A",
    "mouse_report": b"\x1b[M !!x",
    "focus_report": b"\x1b[I\x1b[O",
    "shift_a_then_f2": key_message(WM_KEYDOWN, 0x10) + key_message(WM_KEYDOWN, 0x41) +
                       key_message(WM_KEYUP, 0x10) + key_message(WM_KEYDOWN, 0x71, 1),
    "reported_euro": key_message(WM_KEYDOWN, 0x45, 0, 0x20AC),
})

# gdi_dib: operations 0 CreateDIBSection, 1 CreateBitmap, 2 GetDIBits,
# 3 BS_DIBPATTERN, 4 BS_DIBPATTERNPT, 5 CreatePatternBrush, 6 and 7 draw with a brush.


def dib_section(width, height, bits=32, usage=0):
    return struct.pack("<BBB", 0, usage, 1) + info_header(width, height, bits) + bytes(4)


def create_bitmap(width, height, bits, pixels):
    return struct.pack("<BiiBBB", 1, width, height, 1, bits, 1) + pixels


def get_dib_bits(pool, start, lines, header, with_bits=1):
    return struct.pack("<BBIIBB", 2, pool, start, lines, 0, with_bits) + header


def packed_dib(width, height, colors_used=0, size=40):
    header = info_header(width, height, 32, size, colors_used) + bytes(size - 40)
    return header + bytes(4 * colors_used) + bytes(range(4 * width * abs(height)))


def pattern_brush(op, block):
    return struct.pack("<BBH", op, 0, len(block)) + block


def draw_with(brush, box):
    return struct.pack("<BBbbbb", 6, brush, *box)


write("gdi_dib", {
    "dib_section_then_read": dib_section(4, -4) + get_dib_bits(0, 0, 4, info_header(4, 4)),
    "read_as_monochrome": dib_section(8, 2) + get_dib_bits(0, 0, 2, info_header(8, 2, 1)),
    "ask_the_header": dib_section(3, 3) + get_dib_bits(0, 0, 3, info_header(0, 0, 0), 0),
    "bitmap_1bit_pattern": create_bitmap(8, 8, 1, bytes(range(16))) + struct.pack("<BB", 5, 0) + draw_with(0, (0, 0, 20, 20)),
    "bitmap_32bit": create_bitmap(3, 2, 32, bytes(range(24))),
    "global_packed_dib": pattern_brush(3, packed_dib(2, 2)) + draw_with(0, (-5, -5, 30, 12)),
    "pointer_packed_dib_v5": pattern_brush(4, packed_dib(3, -2, 2, 124)) + draw_with(0, (1, 1, 9, 9)),
    "huge_header": dib_section(1 << 15, 1 << 14) + create_bitmap(0x7FFFFFFF, 2, 32, b""),
})

# gdi_drawing: operations 0 DC, 1 bitmap, 2 pen, 3 brush, 4 font, 5 select,
# 6 delete, 7 Ellipse, 8 BitBlt, 9 transform, 10 DC state, 11 GetObject,
# 12 ExtCreatePen, 13 the other figures (a call byte, eight fields, points),
# 14 text, 15 StretchBlt or PatBlt (two DCs, eight fields, operation, mode),
# 16 TransparentBlt or AlphaBlend (two DCs, eight fields, how, colour or blend),
# 17 a DIB call (DC, call, eight small fields, scan lines, operation, header, table, bits).


def op(code, fmt="", *fields):
    return struct.pack("<B" + fmt, code, *fields)


def as_int(number):
    """A float's bits as the int field that carries them."""
    return struct.unpack("<i", struct.pack("<f", number))[0]


def figure(call, *fields, points=()):
    """Operation 13 on the first DC: the call, its eight fields (zeros after those given), small points."""
    fields = list(fields) + [0] * (8 - len(fields))
    return op(13, "BB8iB", 0, call, *fields, len(points)) + b"".join(struct.pack("<Bbb", 0, x, y) for x, y in points)


def blend(how, value, to=0, source=1, fields=(0, 0, 32, 32, 0, 0, 16, 16)):
    """Operation 16: TransparentBlt (how odd, value the colour) or AlphaBlend (bit 1 per-pixel, value the constant alpha)."""
    return op(16, "BB8iBI", to, source, *fields, how, value)


def dib_call(call, width, height, bits, fields, table=b"", start=0, lines=0, bitfields=False, size_index=0,
             rop=0, dc=0):
    """Operation 17: call 0 StretchDIBits, 1 SetDIBitsToDevice, 2 SetDIBits (field 6 the pool object), 3 GetDIBits;
    a header of small sizes, `table` (entries or masks) and exactly the pixel bytes the fuzzer takes."""
    shape = size_index | (0x20 if bitfields else 0)
    fields = list(fields) + [0] * (8 - len(fields))
    record = op(17, "BB8bHHI", dc, call, *fields, start, lines, rop)
    record += struct.pack("<BBbBBHB", shape, width, height, [1, 4, 8, 16, 24, 32].index(bits), len(table) // 4,
                          0, len(table) // 4) + table
    rows = abs(height) if call == 0 else max(0, min(lines, abs(height) - start))
    count = (width * bits + 31) // 32 * 4 * rows
    return record + bytes((i * 37 + 11) & 0xFF for i in range(max(count, 1)))


def text(call, string, x=2, y=2, options=0, length=-1, rect=(0, 0, 40, 40)):
    """Operation 14 on the first DC: a text call with its string's bytes."""
    return op(14, "BBiiIi4iB", 0, call, x, y, options, length, *rect, len(string)) + string


surfaces = op(1, "BBB", 32, 32, 1) + op(1, "BBB", 16, 16, 3) + op(5, "BBB", 0, 0, 0) + op(5, "BBB", 1, 1, 0)
write("gdi_drawing", {
    "pens_brushes_ellipse": surfaces + op(2, "iiI", 0, 3, 0xFF00FF) + op(3, "BII", 1, 0x00FF00, 4) +
                            op(5, "BBB", 0, 2, 0) + op(5, "BBB", 0, 3, 0) + op(7, "iiii", 2, 3, 28, 20),
    "blit_between_dcs": surfaces + op(8, "BBiiiiiiI", 1, 0, -3, -3, 20, 20, 5, 5, 0) +
                        op(8, "BBiiiiiiI", 0, 0, 4, 4, 8, 8, 0, 0, 0),
    # A hatch brush, then stretches in each mode (mirrored too), every table
    # once by its code, and a PatBlt.
    "stretch_and_operations": surfaces + op(3, "BII", 1, 0x00FF00, 4) + op(5, "BBB", 0, 2, 0) +
                              op(15, "BB8iIb", 0, 1, 0, 0, 32, 32, 0, 0, 16, 16, 0xF0CC0020, 3) +
                              op(15, "BB8iIb", 0, 1, 30, 2, -28, 20, 15, 0, -12, 9, 0xF0E20746, 4) +
                              op(15, "BB8iIb", 1, 0, 0, 0, 5, 3, 0, 0, 32, 32, 0xF0660046, 1) +
                              op(15, "BB8iIb", 0, 0, 4, 4, 20, 20, 0, 0, 8, 8, 0xF05A0049, -1) +
                              b"".join(op(8, "BBiiiiiiI", 0, 1, 1, 1, 9, 9, 2, 2, 0xFF000000 | t << 16)
                                       for t in range(256)),
    "scaled_ellipse": surfaces + op(9, "Bi", 0, 2) + struct.pack("<6fB", 2.0, 0.0, 0.0, -1.5, 3.0, 30.0, 1) +
                      op(7, "iiii", -2147483648, -5, 2147483647, 40),
    "pattern_and_stale": surfaces + op(3, "BII", 2, 0, 1) + op(5, "BBB", 0, 2, 1) + op(6, "B", 1) +
                         op(7, "iiii", 0, 0, 31, 31) + op(11, "Bb", 1, 41),
    "font_and_state": surfaces + op(4) + b"\x10\0\0\0" + bytes(24) + b"System" + op(10, "BBii", 0, 3, 5, 6) +
                      op(10, "BBii", 0, 4, 3, 3) + op(10, "BBii", 0, 5, 3, 3),
    "wide_curves": surfaces + op(12, "IIBIBB", 0x00012100, 7, 0, 0xFFFFFF, 0, 0) + op(5, "BBB", 0, 2, 0) +
                   figure(0, 2, 2, 30, 30, 30, 16, 16, 2) +
                   figure(2, -(1 << 27), -(1 << 27), 1 << 27, 1 << 27, 5, 0, 0, 5) +
                   figure(4, 16, 16, 12, as_int(45.0), as_int(-270.0)) +
                   figure(5, points=[(0, 30), (10, -20), (20, 60), (30, 0)]) +
                   figure(10, 3, 4, 0, 0, 0, 1, points=[(1, 1), (20, 1), (20, 20), (1, 20), (5, 5), (9, 5), (9, 9)]),
    # A 12-pixel Arial, rotated 30 degrees and underlined, then every text call.
    "text_calls": surfaces + op(4) + struct.pack("<5i8B", 12, 0, 300, 300, 700, 1, 1, 1, 1, 0, 0, 4, 0) +
                  b"Arial".ljust(32, b"\0") + op(5, "BBB", 0, 2, 0) +
                  text(0, "Hé\xff\xfe A".encode("latin-1")) + text(1, "Hi".encode("utf-16-le") + b"\x00\xd8") +
                  text(2, b"opaque", options=0x20006, length=6) + text(3, "ab".encode("utf-16-le"), options=0x10000) +
                  text(4, b"measure", length=7) + text(6, b"") + text(7, b"", x=32, options=20) +
                  text(8, b"", options=6 | 24, x=3) + text(9, b"one &two\r\nthree", options=0x20000 | 0x10 | 0x8000) +
                  text(10, "wrap me".encode("utf-16-le"), options=0x20000 | 0x25 | 0x400) + text(11, b"A\0r\0i\0"),
    # A transparent colour stretched, constant alpha, per-pixel alpha at half strength, and a 1-bit source.
    "transparent_and_alpha": surfaces + op(10, "BBii", 1, 4, 3, 3) + blend(1, 0x000000) +
                             blend(1, 0xA5A5A5, fields=(-4, 2, 40, 20, 2, 2, 9, 30)) + blend(0, 128) +
                             blend(2, 255, fields=(3, 3, 9, 9, 0, 0, 16, 16)) + blend(2, 64) +
                             op(1, "BBB", 8, 8, 0) + op(5, "BBB", 2, 2, 0) + blend(1, 0xFFFFFF, source=2) +
                             blend(0, 200, source=2, fields=(0, 0, 8, 8, 0, 0, 8, 8)),
    # Each format drawn and stretched (a table, bit fields, a V5 header, top-down rows), scan lines of a
    # bottom-up DIB, and a bitmap written and read through a paletted DIB.
    "dib_transfers": surfaces +
                     dib_call(0, 5, 3, 1, (0, 0, 10, 6, 0, 0, 5, 3), table=bytes([0, 0, 0, 0, 255, 255, 255, 0])) +
                     dib_call(0, 4, -4, 4, (2, 2, 4, 4, 1, 1, 2, 2), table=bytes(range(64)), rop=1) +
                     dib_call(0, 3, 2, 8, (0, 0, 30, 30, 0, 0, 3, 2), table=bytes(range(12)), size_index=2) +
                     dib_call(0, 3, 3, 16, (5, 5, 3, 3, 0, 0, 3, 3), bitfields=True,
                              table=struct.pack("<III", 0xF800, 0x07E0, 0x001F)) +
                     dib_call(0, 2, 2, 24, (0, 0, -6, 6, 0, 0, 2, 2)) +
                     dib_call(1, 4, 6, 32, (1, 1, 4, 4, 0, 1), start=2, lines=3) +
                     dib_call(2, 6, 6, 4, (0, 0, 0, 0, 0, 0, 0), table=bytes(range(0, 64, 1)), start=0, lines=6) +
                     dib_call(3, 6, 6, 8, (0, 0, 0, 0, 0, 0, 0), table=bytes(16), start=1, lines=4),
})

# graphics_surface: operations 0 new surface, 1 copy, 2 resize, 3 select,
# 4 and 9 draw, 5 set_fill_type, 6 apply_fill_style, 7 fill colour, 8 reset.
write("graphics_surface", {
    "circles": op(0, "Bbb", 0, 40, 30) + op(3, "B", 0) + op(4, "Biii", 0, 20, 15, 10) + op(4, "Biii", 1, 5, 5, 30),
    "hatched_fill": op(0, "Bbb", 0, 32, 32) + op(3, "B", 0) + op(7, "I", 0x0000FF) + op(5, "BbB", 2, 3, 0xFF) +
                    op(4, "Biii", 1, 16, 16, 12),
    "pattern_surfaces": op(0, "Bbb", 0, 32, 32) + op(0, "Bbb", 1, 8, 4) + op(4, "Biii", 1, 0, 0, 3) +
                        op(3, "B", 0) + op(5, "BbB", 3, 0, 1) + op(4, "Biii", 1, 16, 16, 12) +
                        op(5, "BbB", 5, 0, 1) + op(4, "Biii", 1, 10, 10, 8) + op(8),
    "resize_and_copy": op(0, "Bbb", 0, 10, 10) + op(2, "Bbb", 0, 20, 5) + op(1, "BBB", 1, 0, 0) +
                       op(0, "Bbb", 1, 3, 3) + op(1, "BBB", 1, 0, 1) + op(2, "Bbb", 1, -128, 4),
    "fill_record": op(0, "Bbb", 0, 16, 16) + op(0, "Bbb", 1, 4, 4) + op(3, "B", 0) + op(6, "BbB", 3, 0, 1) +
                   op(4, "Biii", 0, 8, 8, 6),
})
