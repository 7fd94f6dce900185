"""Reads a probe export as a spreadsheet or a script would, with Python's csv
module, and writes every value back as little-endian doubles (NaN for an empty
field), row after row, so the test can compare them with what was exported.

usage: read_probe_csv.py export.csv values.bin
"""
import csv
import math
import struct
import sys

HEADER = ["time_s", "p1", "p2", "p3", "p4", "left", "right"]

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))

comments = [r for r in rows if r and r[0].startswith("#")]
table = [r for r in rows if r and not r[0].startswith("#")]
assert len(comments) == 1 and len(comments[0]) == 1, comments
assert table[0] == HEADER, table[0]
out = bytearray()
for row in table[1:]:
    assert len(row) == len(HEADER), row
    for field in row:
        out += struct.pack("<d", float(field) if field else math.nan)
with open(sys.argv[2], "wb") as f:
    f.write(out)
print(len(table) - 1)
