#!/usr/bin/python3
# Remakes the seed corpus fuzz/corpus/ from the small DXF drawings of
# examples/, tests/data/ and tests/data/regress/: each ASCII file as it is, a binary version with
# 16-bit group codes and one with single-byte group codes, and a few copies
# prefixed with an options byte for fuzzRun. Standard library only:
# /usr/bin/python3 fuzz/makeCorpus.py
import glob
import hashlib
import os
import struct

MAX_SIZE = 16384
OUT = "fuzz/corpus"
SENTINEL = b"AutoCAD Binary DXF\r\n\x1a\x00"


def in_ranges(code, ranges):
    return any(lo <= code <= hi for lo, hi in ranges)


INT16 = [(60, 79), (170, 179), (270, 289), (370, 389), (400, 409), (1060, 1070)]
INT32 = [(90, 99), (420, 429), (440, 459), (1071, 1071)]
INT64 = [(160, 169)]
DOUBLE = [(10, 59), (110, 149), (210, 239), (460, 469), (1010, 1059)]
BOOL = [(290, 299)]
CHUNK = [(310, 319), (1004, 1004)]


def pairs_of(text):
    """The group-code/value pairs of an ASCII DXF text; None when it does not parse."""
    lines = text.splitlines()
    result = []
    i = 0
    while i + 1 < len(lines):
        try:
            code = int(lines[i].strip(), 0)
        except ValueError:
            return None
        result.append((code, lines[i + 1]))
        i += 2
    return result


def encode_value(code, value):
    stripped = value.strip()
    if in_ranges(code, INT16):
        return struct.pack("<h", max(-32768, min(32767, int(stripped, 0))))
    if in_ranges(code, INT32):
        return struct.pack("<i", max(-2**31, min(2**31 - 1, int(stripped, 0))))
    if in_ranges(code, INT64):
        return struct.pack("<q", int(stripped, 0))
    if in_ranges(code, DOUBLE):
        return struct.pack("<d", float(stripped))
    if in_ranges(code, BOOL):
        return bytes([int(stripped, 0) & 0xFF])
    if in_ranges(code, CHUNK):
        data = bytes.fromhex(stripped)
        return bytes([len(data)]) + data
    return value.encode("latin-1") + b"\0"


def binary_of(pairs, two_byte_codes):
    out = bytearray(SENTINEL)
    for code, value in pairs:
        if code == 999:
            continue  # comments exist only in ASCII input
        if two_byte_codes:
            out += struct.pack("<H", code & 0xFFFF)
        elif 0 <= code < 255:
            out.append(code)
        else:
            out += b"\xff" + struct.pack("<h", code)
        out += encode_value(code, value)
    return bytes(out)


def save(data, name, seen):
    # one copy of each content
    digest = hashlib.sha1(data).hexdigest()
    if digest in seen:
        return
    seen.add(digest)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    os.makedirs(OUT, exist_ok=True)
    sources = (sorted(glob.glob("examples/*.dxf")) + sorted(glob.glob("tests/data/*.dxf"))
               + sorted(glob.glob("tests/data/regress/*.dxf")))
    seen = set()
    for path in sources:
        data = open(path, "rb").read()
        if len(data) > MAX_SIZE:
            continue
        digest = hashlib.sha1(data).hexdigest()
        stem = os.path.splitext(os.path.basename(path))[0]
        save(data, stem + ".dxf", seen)
        if data.startswith(b"AutoCAD Binary DXF"):
            save(b"\x41" + data, "run_" + stem + ".dxf", seen)
            continue
        pairs = pairs_of(data.decode("latin-1"))
        if not pairs:
            continue
        try:
            wide = binary_of(pairs, True)
            narrow = binary_of(pairs, False)
        except (ValueError, struct.error, OverflowError):
            continue
        save(wide, stem + ".bin16.dxf", seen)
        save(narrow, stem + ".bin8.dxf", seen)
        # fuzzRun takes its options from the first byte
        options = int(digest[:2], 16)
        save(bytes([options]) + wide, "run_" + stem + ".bin16.dxf", seen)


if __name__ == "__main__":
    main()
