#!/usr/bin/env python3
"""Writes layered images whose layer channels are zip-compressed with prediction (compression 3),
as Photoshop writes them and ImageMagick 6 does not: psd-zip-prediction-8.psd and
psd-zip-prediction-16.psd (the 16-bit layers in an "Lr16" block, as Photoshop keeps them), and
psd-zip-16.psd, the 16-bit one without prediction (compression 2), which ImageMagick 6 writes with
a damaged matte.

Canvas 8x6, RGB, a flattened picture of plain white (raw, no transparency) and one layer "ramp"
of 5x3 pixels at (1, 1). At layer column x and row y (8-bit values):
  red = 40x + 10, green = 200 - 45x (falls, so 16-bit differences borrow), blue = 30y + 7x,
  matte 255, but 128 at (0, 0).
16-bit samples are the 8-bit values times 257.
Usage: python3 make-psd-zip.py   (writes the three files into the current folder)
"""
import struct
import zlib

W, H = 8, 6
LX, LY, LW, LH = 1, 1, 5, 3


def layer_values(channel, x, y):
    if channel == 0:
        return 40 * x + 10
    if channel == 1:
        return 200 - 45 * x
    if channel == 2:
        return 30 * y + 7 * x
    return 128 if (x, y) == (0, 0) else 255


def channel_rows(channel, depth, prediction):
    """The channel's rows; with prediction each sample is stored as its difference from the one
    to its left."""
    out = bytearray()
    for y in range(LH):
        prev = 0
        for x in range(LW):
            v = layer_values(channel, x, y) * (257 if depth == 16 else 1)
            d = v - prev if prediction else v
            if depth == 16:
                out += struct.pack('>H', d & 0xffff)
            else:
                out.append(d & 0xff)
            prev = v
    return bytes(out)


def layer_info(depth, compression):
    ids = [0, 1, 2, -1]
    data = [struct.pack('>H', compression) +
            zlib.compress(channel_rows(c, depth, compression == 3)) for c in range(4)]
    name = b'ramp'
    pascal = bytes([len(name)]) + name
    pascal += b'\0' * ((4 - len(pascal) % 4) % 4)
    extra = struct.pack('>II', 0, 0) + pascal
    record = struct.pack('>iiiiH', LY, LX, LY + LH, LX + LW, 4)
    for cid, d in zip(ids, data):
        record += struct.pack('>hI', cid, len(d))
    record += b'8BIMnorm' + struct.pack('>BBBB', 255, 0, 0, 0)
    record += struct.pack('>I', len(extra)) + extra
    body = struct.pack('>h', 1) + record + b''.join(data)
    if len(body) % 2:
        body += b'\0'
    return body


def document(depth, compression):
    sample = 2 if depth == 16 else 1
    header = b'8BPS' + struct.pack('>H6xHIIHH', 1, 3, H, W, depth, 3)
    info = layer_info(depth, compression)
    if depth == 16:
        # Photoshop leaves the layer info empty and keeps 16-bit layers in a block of their own.
        section = struct.pack('>I', 0) + struct.pack('>I', 0)
        section += b'8BIMLr16' + struct.pack('>I', len(info)) + info
    else:
        section = struct.pack('>I', len(info)) + info + struct.pack('>I', 0)
    composite = struct.pack('>H', 0) + b'\xff' * (3 * W * H * sample)
    return (header + struct.pack('>II', 0, 0) + struct.pack('>I', len(section)) + section +
            composite)


for name, depth, compression in (('psd-zip-prediction-8.psd', 8, 3),
                                 ('psd-zip-prediction-16.psd', 16, 3),
                                 ('psd-zip-16.psd', 16, 2)):
    with open(name, 'wb') as f:
        f.write(document(depth, compression))
