#!/usr/bin/python3
"""Writes objects.bin from the archive byte forms alone, independently of our
C++ writer, so that the tests compare that writer against the forms."""
import struct
import sys
from pathlib import Path


def u8(v): return struct.pack('<B', v)
def u16(v): return struct.pack('<H', v)
def u32(v): return struct.pack('<I', v)
def i32(v): return struct.pack('<i', v)
def f64(v): return struct.pack('<d', v)


def length(n):
    if n < 0xFF:
        return u8(n)
    if n < 0xFFFE:
        return u8(0xFF) + u16(n)
    return u8(0xFF) + u16(0xFFFF) + u32(n)


def string(text):
    try:
        data = text.encode('cp1252')
        return length(len(data)) + data
    except UnicodeEncodeError:
        data = text.encode('utf-16-le')
        return u8(0xFF) + u16(0xFFFE) + length(len(data) // 2) + data


def count(n):
    return u16(n) if n < 0xFFFF else u16(0xFFFF) + u32(n)


def new_class(name, schema):
    return u16(0xFFFF) + u16(schema) + u16(len(name)) + name.encode('ascii')


def item(name, value, weight, link):
    return string(name) + i32(value) + f64(weight) + link


# Index space: 1 TruncGroup class, 2 group g1, 3 TruncItem class, 4 item a,
# 5 item b, 6 group g2.
a = new_class('TruncItem', 1) + item('a', 1, 1.5, u16(0))
b = u16(0x8000 | 3) + item('b', -2, 0.0, u16(4))
g1 = new_class('TruncGroup', 1) + string('G') + count(2) + a + b + count(2) + u16(5) + u16(0)
g2 = u16(0x8000 | 1) + string('H') + count(0) + count(1) + u16(4)

stream = (u32(30500000) + string('Grüße') + string('x' * 300) + string('模型数据')
          + count(3) + g1 + g2 + u16(2) + u16(0xBEEF))
out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).with_name('objects.bin'))
out.write_bytes(stream)
