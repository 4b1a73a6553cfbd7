#!/usr/bin/env python3
"""Writes frame_strips.inc: the four GIF89a strips that frame a gallery
picture with a soft grey shadow (top, left, right, bottom).

Around an 88 x 88 picture the strips add 2 pixels above, 3 at each side and
5 below. Each pixel's grey falls off with its distance from the picture:
darkest next to it (about 227 above, 210 at the sides, 156 in the first row
below, the light coming from above) and white far from it. The corners of
the top and bottom strips, beside the picture, fade with the side's ramp as
well. Pixels are quantised to a 16-entry grey palette; no transparency.

Run from the tree's top: python3 export/frame_strips_gen.py
"""

import os

PICTURE = 88
SIDE = 3
ABOVE = 2
BELOW = 5
WIDTH = PICTURE + 2 * SIDE

# Darkness (255 - grey) by distance from the picture, 1 = next to it.
ABOVE_RAMP = [28, 12]
SIDE_RAMP = [45, 24, 9]
BELOW_RAMP = [99, 62, 34, 15, 4]

# Greys 255, 248, ..., 150: the 16 palette entries.
PALETTE = [255 - 7 * i for i in range(16)]


def darkness_beside(column):
    """1 inside the picture's columns, the side ramp's share beside them."""
    if SIDE <= column < SIDE + PICTURE:
        return 1.0
    distance = SIDE - column if column < SIDE else column - (SIDE + PICTURE) + 1
    return SIDE_RAMP[distance - 1] / SIDE_RAMP[0]


def nearest_entry(grey):
    return min(range(len(PALETTE)), key=lambda i: abs(PALETTE[i] - grey))


def horizontal_strip(ramp, rows_from_picture):
    """A strip above or below the picture: rows_from_picture[r] is row r's
    distance from the picture."""
    pixels = []
    for distance in rows_from_picture:
        for column in range(WIDTH):
            pixels.append(round(255 - ramp[distance - 1] * darkness_beside(column)))
    return WIDTH, len(rows_from_picture), pixels


def vertical_strip(columns_from_picture):
    pixels = []
    for _ in range(PICTURE):
        for distance in columns_from_picture:
            pixels.append(255 - SIDE_RAMP[distance - 1])
    return len(columns_from_picture), PICTURE, pixels


def lzw_codes(indices, min_code_size):
    """GIF LZW: the codes and their bit widths, clear first, end last."""
    clear = 1 << min_code_size
    end = clear + 1
    size = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    out = [(clear, size)]
    current = (indices[0],)
    for index in indices[1:]:
        longer = current + (index,)
        if longer in table:
            current = longer
            continue
        out.append((table[current], size))
        if next_code < 4096:
            table[longer] = next_code
            # The decoder widens its codes once it has an entry at 2^size.
            if next_code == (1 << size) and size < 12:
                size += 1
            next_code += 1
        else:
            out.append((clear, size))
            size = min_code_size + 1
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
        current = (index,)
    out.append((table[current], size))
    out.append((end, size))
    return out


def pack_codes(codes):
    data = bytearray()
    bits = 0
    count = 0
    for code, size in codes:
        bits |= code << count
        count += size
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    return bytes(data)


def gif(width, height, greys):
    indices = [nearest_entry(g) for g in greys]
    min_code_size = 4
    out = bytearray(b"GIF89a")
    # Logical screen: global table of 16 entries (size code 3), 8-bit colour
    # resolution, background entry 0, square pixels.
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little")
    out += bytes([0x80 | (7 << 4) | 3, 0, 0])
    for grey in PALETTE:
        out += bytes([grey, grey, grey])
    # One image covering the screen, no local table, not interlaced.
    out += b"\x2c" + (0).to_bytes(2, "little") * 2
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little") + b"\x00"
    out.append(min_code_size)
    data = pack_codes(lzw_codes(indices, min_code_size))
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out += b"\x00\x3b"
    return bytes(out)


def c_array(name, data):
    lines = [f"constexpr uint8_t {name}[{len(data)}] = {{"]
    for start in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[start:start + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    strips = [
        ("kTopGif", gif(*horizontal_strip(ABOVE_RAMP, [2, 1]))),
        ("kLeftGif", gif(*vertical_strip([3, 2, 1]))),
        ("kRightGif", gif(*vertical_strip([1, 2, 3]))),
        ("kBottomGif", gif(*horizontal_strip(BELOW_RAMP, [1, 2, 3, 4, 5]))),
    ]
    parts = ["// Written by frame_strips_gen.py; do not edit.", "#pragma once", "", "#include <cstdint>", ""]
    for name, data in strips:
        parts.append(c_array(name, data))
        parts.append("")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frame_strips.inc")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    main()
