#!/usr/bin/env python3
"""Writes the seed corpus of the settings-reader fuzz target: settings
streams of the versions whose layouts differ (the newest, the first with the
angle floats, the thumbnail block, the short version 30, the raw thumbnail
slot, the oldest), a stream with a thumbnail, and streams with hostile angles.

    frame/fuzz/make_corpus.py frame/fuzz/corpus
"""
import os
import struct
import sys


def gate(item):
    """The first version whose stream holds the item."""
    bounds = [(36, -(2 ** 31)), (42, 2), (44, 3), (47, 4), (49, 5), (55, 8), (56, 12), (57, 14), (58, 16),
              (59, 17), (65, 18), (66, 22), (69, 23), (71, 26), (75, 30), (76, 33), (80, 35), (81, 36),
              (82, 37), (84, 38), (85, 40), (86, 41), (87, 42), (88, 43), (89, 44), (90, 46), (96, 47)]
    for last, first in bounds:
        if item <= last:
            return first
    return 48


def word(value):
    return struct.pack('>I', value & 0xFFFFFFFF)


def bits(f):
    return struct.unpack('>I', struct.pack('>f', f))[0]


def stream(version, items=None, raw_slot=None, block=None):
    """A stream of the version with the given items (item number: word), the
    defaults of the settings elsewhere, and optional thumbnail data."""
    values = {11: 1, 21: 1, 26: 33, 40: 120, 43: 1, 44: 1, 58: 1, 70: 0xFFFFFFFF, 71: 0xFFFFFFFF, 72: 20,
              74: 1, 75: 1, 76: 256, 79: 63, 81: 500, 82: 30, 83: 1, 88: 1, 89: 3,
              94: bits(120.0), 95: bits(33.0), 96: bits(30.0)}
    values.update(items or {})
    out = word(version)
    v = min(version, 48)
    for item in range(2, 100):
        if v < gate(item):
            continue
        if item == 66 and raw_slot is not None:
            out += raw_slot
        elif item == 85 and block is not None:
            out += block
        else:
            out += word(values.get(item, 0))
        if item == 66 and version == 30:
            break
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    jpeg = bytes([0xFF, 0xD8, 0xFF, 0xE0]) + bytes(60) + bytes([0xFF, 0xD9])
    seeds = {
        'v48-defaults': stream(48),
        'v48-turned': stream(48, {21: 46, 91: bits(20.0), 92: bits(30.0), 93: bits(80.0), 94: bits(120.0)}),
        'v48-thumbnail': stream(48, block=word(1) + word(128) + word(128) + word(len(jpeg)) + jpeg),
        'v48-nan-sharpen': stream(48, {96: 0x7FC00000}),
        'v48-infinite-angles': stream(48, {91: 0x7F800000, 92: 0xFF800000, 94: bits(1e30)}),
        'v47': stream(47, {91: bits(-89.5)}),
        'v46': stream(46, {15: 10, 40: 90}),
        'v40': stream(40, {21: 35}),
        'v33-rectilinear': stream(33, {21: 13, 40: 90}),
        'v30-short': stream(30),
        'v22-raw-slot': stream(22, raw_slot=word(1) + word(64) + word(0) + bytes(12288)),
        'v10': stream(10, {25: 30, 42: 1}),
        'v1': stream(1),
        'v99': stream(99),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name + '.k7k'), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
