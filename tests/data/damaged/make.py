#!/usr/bin/python3
"""Makes the damaged projects of this folder from good.prj.

    zundemo build --dict build/bin/Obj.zun good.txt good.prj
    /usr/bin/python3 make.py

Each file is good.prj with one fault; cases.txt names what the program's
refusal of it must say. The "Contents" stream is changed in place (same
size), so the compound file around it stays sound unless the case cuts it.
"""
import random
import struct

import olefile

here = __file__.rsplit('/', 1)[0] if '/' in __file__ else '.'
good_path = f'{here}/good.prj'
good = open(good_path, 'rb').read()
contents = olefile.OleFileIO(good_path).openstream('Contents').read()


def header_end(data):
    """Offset of the object count in the header (version, name, 1080, date)."""
    pos = 4
    for _ in range(2):  # two short strings (length byte < 255)
        pos += 1 + data[pos]
    return pos + 12  # the date: status and double


def with_contents(name, data):
    assert len(data) == len(contents)
    out = f'{here}/{name}'
    open(out, 'wb').write(good)
    ole = olefile.OleFileIO(out, write_mode=True)
    ole.write_stream('Contents', bytes(data))
    ole.close()


def cut(name, length):
    open(f'{here}/{name}', 'wb').write(good[:length])


cut('cut-8.prj', 8)
cut('cut-100.prj', 100)
cut('cut-1000.prj', 1000)
cut('cut-half.prj', len(good) // 2)

count = header_end(contents)
stored = struct.unpack_from('<I', contents, count)[0]
for name, value in (('count-more.prj', stored + 1), ('count-less.prj', stored - 1)):
    data = bytearray(contents)
    struct.pack_into('<I', data, count, value)
    with_contents(name, data)

data = bytearray(contents)
half = len(data) // 2
data[half:] = bytes(len(data) - half)
with_contents('zeroed-half.prj', data)

data = bytearray(contents)
quarter = len(data) * 3 // 4
data[quarter:] = bytes(len(data) - quarter)
with_contents('zeroed-end.prj', data)

random.seed(16)
data = bytearray(contents)
start = count + 4 + 16  # the header's last fields on are noise
data[start:] = bytes(random.randrange(256) for _ in range(len(data) - start))
with_contents('noise-after-header.prj', data)

for name, version in (('version-minus-1.prj', -1), ('version-future.prj', 79088820)):
    data = bytearray(contents)
    struct.pack_into('<i', data, 0, version)
    with_contents(name, data)
