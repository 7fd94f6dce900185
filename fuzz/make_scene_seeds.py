#!/usr/bin/env python3
"""Writes scene files of the shapes that cost a reader most, each as large as
asked (bytes; 256 KB unless given), into a folder: the scene file fuzzer
starts from them, so a reader whose time grows faster than the file is caught
by the fuzzer's time limit (a reader that took 13 s for 1 MB of keys takes
over 2 s for these), and the large-file test opens them at the 8 MB limit.
Larger seeds would cost the fuzzer more of its time than they find.

    python3 fuzz/make_scene_seeds.py FOLDER [BYTES [SHAPE...]]
"""
import os
import sys

HEAD = ('{"format": "Ondrel scene", "version": 1, "grid": {"width": 192, "height": 116},\n'
        '"walls": [], "sources": [], "listener": null')

# Each makes a file of n pieces; the pieces are what the reader must take one by one.
SHAPES = {
    # A member per line, each of another name.
    "keys": lambda n: HEAD + ',\n"extra": {' + ",\n".join(f'"k{i}": 0' for i in range(n)) + "}}",
    # A value per two bytes.
    "values": lambda n: HEAD + ',\n"extra": [' + ",".join("0" * n) + "]}",
    # Lists nested as deep as allowed, over and over.
    "nesting": lambda n: HEAD + ',\n"extra": [' + ",".join(["[" * 14 + "0" + "]" * 14] * n) + "]}",
    # A member the scene knows, given again and again.
    "repeated": lambda n: HEAD + "".join(',\n"walls": []' for _ in range(n)) + "}",
    # Strings full of escapes.
    "escapes": lambda n: HEAD + ',\n"extra": [' + ",".join(['"\\u00e9\\n\\ud83c\\udfb5"'] * n) + "]}",
}


def largest(make, size):
    """The most pieces that keep the file within size bytes."""
    lo, hi = 1, 2
    while len(make(hi)) <= size:
        lo, hi = hi, hi * 2
    while lo + 1 < hi:
        mid = (lo + hi) // 2
        lo, hi = (mid, hi) if len(make(mid)) <= size else (lo, mid)
    return lo


def main():
    folder = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256 << 10
    names = sys.argv[3:] or list(SHAPES)
    os.makedirs(folder, exist_ok=True)
    for name in names:
        make = SHAPES[name]
        with open(os.path.join(folder, f"{name}.ondrel"), "w") as f:
            f.write(make(largest(make, size)))


if __name__ == "__main__":
    main()
