#!/usr/bin/python3
# Writes the bounds_*.dxf files of this folder: drawings whose cost or whose
# messages once grew faster than their size (floods of distinct messages,
# splines of high degree, hatches of many holes, self-crossing boundaries).
# Standard library only; the files are committed, so this is only needed to
# remake them (they are written beside this script).
import math
import os


def ascii_pairs(*pairs):
    return "".join("%d\n%s\n" % (code, value) for code, value in pairs)


def section(name, body):
    return ascii_pairs((0, "SECTION"), (2, name)) + body + ascii_pairs((0, "ENDSEC"))


def save(name, text):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "w") as f:
        f.write(text)


# 150 INSERTs of blocks the drawing lacks: 150 distinct messages of one kind
save("bounds_missing_blocks.dxf",
     section("ENTITIES", "".join(ascii_pairs((0, "INSERT"), (2, "B%d" % i)) for i in range(150)))
     + ascii_pairs((0, "EOF")))

# 150 stray groups between sections, each skipped under -a with its own line number
save("bounds_stray_groups.dxf",
     "".join(section("S", "") + ascii_pairs((5, "AB")) for i in range(150))
     + section("ENTITIES", ascii_pairs((0, "LINE"), (10, 0), (20, 0), (11, 1), (21, 0)))
     + ascii_pairs((0, "EOF")))
