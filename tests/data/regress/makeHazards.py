#!/usr/bin/python3
# Writes the hazards_*.dxf files of this folder: small drawings built to
# break DXF readers and converters (wide integers, overlong tokens, unusual
# binary group codes, not-a-number values, lying counts, block fan-out).
# Standard library only; the files are committed, so this is only needed to
# remake them (they are written beside this script).
import os
import sys

# the binary encoding of the fuzz corpus
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "fuzz"))
import makeCorpus  # noqa: E402


def ascii_pairs(*pairs):
    return "".join("%3d\n%s\n" % (code, value) for code, value in pairs)


def entities(body):
    return ascii_pairs((0, "SECTION"), (2, "ENTITIES")) + body + ascii_pairs((0, "ENDSEC"), (0, "EOF"))


def line(x0="0.0", y0="0.0", x1="1.0", y1="0.0", extra=()):
    return ascii_pairs((0, "LINE"), (8, "0"), *extra, (10, x0), (20, y0), (30, "0.0"), (11, x1), (21, y1), (31, "0.0"))


def save(name, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(name, mode) as f:
        f.write(data)


def binary(text, two_byte_codes=True):
    """The ASCII drawing text in binary DXF ("nan" values become NaN doubles)."""
    return makeCorpus.binary_of(makeCorpus.pairs_of(text), two_byte_codes)


def main():
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    # reading: a real token of 600 digits
    save("hazards_token_600_digits.dxf", entities(line(x1="1" * 600)))
    # reading: integer text beyond 32 bits; 2^32 + 7 would pass as colour 7 if wrapped
    save("hazards_int16_beyond_32_bits.dxf", entities(line(extra=[(62, "4294967303")])))
    # reading: 2^16 + 1 for an int8 code (280, int8) would pass as 1 if wrapped
    save("hazards_int8_beyond_16_bits.dxf",
         ascii_pairs((0, "SECTION"), (2, "HEADER"), (9, "$X"), (280, "65537"), (0, "ENDSEC"), (0, "EOF")))
    # reading: a group code beyond 32 bits saturates and is kept as a string
    save("hazards_group_code_beyond_32_bits.dxf",
         entities(line(extra=[(99999999999, "kept")])))
    # reading: binary group codes outside 0 to 1071, 16-bit and escaped
    save("hazards_binary_codes_16bit.dxf",
         binary(entities(line(x1="2.0", extra=[(1072, "a"), (30000, "b"), (65535, "c")]))))
    save("hazards_binary_codes_escaped.dxf",
         binary(entities(line(x1="2.0", extra=[(-5, "a"), (-32768, "b"), (2000, "c")])), False))
    # reading: not-a-number doubles in every point of a line, a 3DFACE and a circle
    save("hazards_binary_nan.dxf", binary(entities(
        line("nan", "0.0", "1.0", "nan")
        + ascii_pairs((0, "3DFACE"), (8, "0"), *[(c, "nan") for c in (10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33)])
        + ascii_pairs((0, "CIRCLE"), (8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (40, "nan")))))
    # memory: an LWPOLYLINE declaring 2^31 - 1 vertices and giving three
    save("hazards_lwpolyline_count_2g.dxf", entities(ascii_pairs(
        (0, "LWPOLYLINE"), (8, "0"), (90, "2147483647"), (70, "0"),
        (10, "0.0"), (20, "0.0"), (10, "1.0"), (20, "0.0"), (10, "1.0"), (20, "1.0"))))
    # memory: SPLINE counts that are negative, with values after them
    save("hazards_spline_negative_counts.dxf", entities(ascii_pairs(
        (0, "SPLINE"), (8, "0"), (70, "8"), (71, "3"), (72, "-4"), (73, "-32768"), (74, "-1"),
        (40, "0.0"), (40, "1.0"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (11, "1.0"), (21, "1.0"), (31, "0.0"))))
    # geometry: 70 points of the same infinite extent, in one leaf of the vertex tree
    body = "".join(line("-3.4e38", "%d.0" % i, "3.4e38", "%d.0" % i) for i in range(70))
    save("hazards_infinite_extent.dxf", entities(body))
    # geometry: 70 lines from not-a-number points, more than a leaf holds
    save("hazards_binary_nan_points.dxf",
         binary(entities("".join(line("nan", "nan", "nan", "%d.0" % i) for i in range(70)))))
    # geometry: colour numbers of -32768 on an entity and on a layer
    save("hazards_colour_minus_32768.dxf",
         ascii_pairs((0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, "1"),
                     (0, "LAYER"), (2, "OFF"), (70, "0"), (62, "-32768"), (6, "CONTINUOUS"),
                     (0, "ENDTAB"), (0, "ENDSEC"))
         + entities(line(extra=[(62, "-32768")]) + line("0.0", "1.0", "1.0", "1.0").replace("  8\n0\n", "  8\nOFF\n")))
    # geometry: polygon mesh counts that are negative or whose product overflows
    vertices = "".join(ascii_pairs((0, "VERTEX"), (8, "0"), (10, "%d.0" % i), (20, "0.0"), (30, "0.0"), (70, "64"))
                       for i in range(4))
    mesh = ""
    for m, n in (("-2", "-2"), ("32767", "32767"), ("-32768", "2")):
        mesh += ascii_pairs((0, "POLYLINE"), (8, "0"), (66, "1"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
                            (70, "16"), (71, m), (72, n)) + vertices + ascii_pairs((0, "SEQEND"), (8, "0"))
    save("hazards_mesh_counts.dxf", entities(mesh))

    # recursion: block fan-out, two INSERTs of the block below, forty levels deep
    def insert(name, x, y, extra=()):
        return ascii_pairs((0, "INSERT"), (8, "0"), (2, name), (10, x), (20, y), (30, "0.0"), *extra)

    def block(name, body):
        return (ascii_pairs((0, "BLOCK"), (8, "0"), (2, name), (70, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"))
                + body + ascii_pairs((0, "ENDBLK"), (8, "0")))

    blocks = "".join(block("L%d" % i, insert("L%d" % (i + 1), "0.0", "0.0") + insert("L%d" % (i + 1), "1.0", "%d.0" % (i + 1)))
                     for i in range(40))
    blocks += block("L40", line("0.0", "0.0", "1.0", "0.5"))
    save("hazards_fanout_nested.dxf",
         ascii_pairs((0, "SECTION"), (2, "BLOCKS")) + blocks + ascii_pairs((0, "ENDSEC")) + entities(insert("L0", "0.0", "0.0")))
    # recursion: one INSERT of 32767 by 32767 cells, all in one place (cells
    # spread apart cost the time of merging millions of distinct vertices)
    save("hazards_fanout_array.dxf",
         ascii_pairs((0, "SECTION"), (2, "BLOCKS")) + block("CELL", line("0.0", "0.0", "1.0", "0.5"))
         + ascii_pairs((0, "ENDSEC"))
         + entities(insert("CELL", "0.0", "0.0", [(70, "32767"), (71, "32767"), (44, "0.0"), (45, "0.0")])))


if __name__ == "__main__":
    main()
