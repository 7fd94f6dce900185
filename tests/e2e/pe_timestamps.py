#!/usr/bin/env python3
"""Checks that a Windows executable carries no build time: the COFF header's
and every data directory's TimeDateStamp that the linker or the resource
compiler may set are zero, so the same source links to the same bytes.
Usage: pe_timestamps.py FILE.exe"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
assert data[pe:pe + 4] == b"PE\0\0", "not a PE file"
coff = pe + 4
sections_count = struct.unpack_from("<H", data, coff + 2)[0]
header_stamp = struct.unpack_from("<I", data, coff + 4)[0]
optional_size = struct.unpack_from("<H", data, coff + 16)[0]
optional = coff + 20
assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not PE32+"
directories = optional + 112
sections = []
for i in range(sections_count):
    s = optional + optional_size + 40 * i
    vsize, vaddr, rsize, raw = struct.unpack_from("<IIII", data, s + 8)
    sections.append((vaddr, max(vsize, rsize), raw))

def file_offset(rva):
    for vaddr, size, raw in sections:
        if vaddr <= rva < vaddr + size:
            return raw + rva - vaddr
    return None

failures = []
if header_stamp != 0:
    failures.append(f"COFF header TimeDateStamp {header_stamp:#x}")
# Export (0), resource (2) and debug (6) directories have stamps of their own.
for index, name, stamp_at in ((0, "export", 4), (2, "resource", 4), (6, "debug", 4)):
    rva, size = struct.unpack_from("<II", data, directories + 8 * index)
    if size == 0:
        continue
    offset = file_offset(rva)
    if offset is None:
        continue
    entries = size // 28 if index == 6 else 1
    for e in range(entries):
        stamp = struct.unpack_from("<I", data, offset + 28 * e + stamp_at)[0]
        if stamp != 0:
            failures.append(f"{name} directory TimeDateStamp {stamp:#x}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("no time stamps")
