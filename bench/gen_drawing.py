#!/usr/bin/env python3
"""Writes a large ASCII DXF drawing for the reader benchmark.

    gen_drawing.py OUTPUT [MEGABYTES] [--kind lines|mixed]

lines (the default) fills the ENTITIES section with LINE entities; mixed adds
circles, arcs, text and polylines with extended data. OUTPUT should lie
outside the repository. Only the Python standard library is used; the
random values come from a fixed seed, so every run writes the same file.
"""
import argparse
import random


def header():
    return ("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n"
            "  9\n$EXTMIN\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
            "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n")


def real(rng):
    # the shapes real values take in drawings: integral, short and long fractions, negatives
    shape = rng.randrange(4)
    if shape == 0:
        return "%.1f" % rng.randrange(-5000, 5000)
    if shape == 1:
        return "%.6f" % rng.uniform(-10000.0, 10000.0)
    if shape == 2:
        return repr(rng.uniform(-1000.0, 1000.0))
    return "%.4f" % rng.uniform(0.0, 100.0)


def line(rng, handle):
    return ("  0\nLINE\n  5\n%X\n  8\nLAYER%d\n 62\n%6d\n"
            " 10\n%s\n 20\n%s\n 30\n%s\n 11\n%s\n 21\n%s\n 31\n%s\n"
            % (handle, rng.randrange(16), rng.randrange(1, 256),
               real(rng), real(rng), real(rng), real(rng), real(rng), real(rng)))


def mixed(rng, handle):
    kind = rng.randrange(4)
    if kind == 0:
        return line(rng, handle)
    if kind == 1:
        return ("  0\nCIRCLE\n  5\n%X\n  8\n0\n 10\n%s\n 20\n%s\n 30\n0.0\n 40\n%s\n"
                % (handle, real(rng), real(rng), real(rng)))
    if kind == 2:
        return ("  0\nTEXT\n  5\n%X\n  8\nNOTES\n 10\n%s\n 20\n%s\n 40\n2.5\n  1\nNote number %d\n"
                % (handle, real(rng), real(rng), handle))
    text = "  0\nPOLYLINE\n  5\n%X\n  8\n0\n 66\n     1\n 70\n     1\n" % handle
    for _ in range(4):
        text += "  0\nVERTEX\n  8\n0\n 10\n%s\n 20\n%s\n 42\n%s\n" % (real(rng), real(rng), real(rng))
    return text + "  0\nSEQEND\n  8\n0\n1001\nKIVO\n1000\nextended data\n1070\n    12\n"


def main():
    parser = argparse.ArgumentParser(description="Write a large ASCII DXF drawing.")
    parser.add_argument("output")
    parser.add_argument("megabytes", nargs="?", type=float, default=100.0)
    parser.add_argument("--kind", choices=("lines", "mixed"), default="lines")
    args = parser.parse_args()
    make = line if args.kind == "lines" else mixed
    rng = random.Random(2024)
    limit = int(args.megabytes * 1000000)
    written = 0
    handle = 0x100
    with open(args.output, "w", newline="\n") as out:
        out.write(header())
        while written < limit:
            chunk = []
            for _ in range(2000):
                chunk.append(make(rng, handle))
                handle += 1
            text = "".join(chunk)
            out.write(text)
            written += len(text)
        out.write("  0\nENDSEC\n  0\nEOF\n")


if __name__ == "__main__":
    main()
