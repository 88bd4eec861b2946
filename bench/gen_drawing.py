#!/usr/bin/env python3
"""Writes large DXF drawings for the benchmarks.

    gen_drawing.py OUTPUT [MEGABYTES] [--kind lines|mixed]
    gen_drawing.py --suite DIR [--only NAME ...] [--times N]

The first form writes one ASCII drawing for the reader benchmark: lines (the
default) fills the ENTITIES section with LINE entities; mixed adds circles,
arcs, text and polylines with extended data.

The second form writes the drawings of the scale benchmark (bench/run.sh)
into DIR, each at full size and at one tenth (NAME-tenth.dxf):

    lines          1,000,000 LINEs on 10 layers, R12, about 100 MB
    mixed          an R2000 plant drawing of about 70 MB with every kind the
                   converter draws, TEXT, blocks nested three deep, INSERTs
                   with rotation, scale and row/column arrays, layer colours,
                   BYLAYER and BYBLOCK entities
    terrain        a 600 by 600 height field as 3DFACE triangles (717,602
                   faces, 360,000 distinct vertices), R12, about 140 MB
    mixed-binary   the mixed drawing, pair for pair, as binary DXF

With --times N it writes them at N times the full size instead (NAME-xN.dxf;
the terrain's grid grows by the square root of N), for the scale run.

OUTPUT and DIR should lie outside the repository. Only the Python standard
library is used; every random value comes from a fixed seed and every real
is written from its text, so every run writes the same bytes.
"""
import argparse
import math
import os
import random
import struct


# ---- the reader benchmark's drawings

def reader_header():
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


def write_reader_drawing(path, megabytes, kind):
    make = line if kind == "lines" else mixed
    rng = random.Random(2024)
    limit = int(megabytes * 1000000)
    written = 0
    handle = 0x100
    with open(path, "w", newline="\n") as out:
        out.write(reader_header())
        while written < limit:
            chunk = []
            for _ in range(2000):
                chunk.append(make(rng, handle))
                handle += 1
            text = "".join(chunk)
            out.write(text)
            written += len(text)
        out.write("  0\nENDSEC\n  0\nEOF\n")


# ---- the scale benchmark: LINEs on 10 layers (R12)

LINE_LAYERS = [("WALLS", 1), ("DOORS", 2), ("WINDOWS", 3), ("STAIRS", 4), ("FURNITURE", 5),
               ("PIPES", 6), ("CABLES", 8), ("ROADS", 9), ("FENCES", 30), ("TREES", 94)]


def r12_layer_table(layers):
    text = "  0\nTABLE\n  2\nLAYER\n 70\n%6d\n" % len(layers)
    for name, color in layers:
        text += "  0\nLAYER\n  2\n%s\n 70\n     0\n 62\n%6d\n  6\nCONTINUOUS\n" % (name, color)
    return text + "  0\nENDTAB\n"


def r12_start(layers, extmax):
    return ("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n"
            "  9\n$EXTMIN\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
            "  9\n$EXTMAX\n 10\n%s\n 20\n%s\n 30\n0.0\n"
            "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n%s  0\nENDSEC\n"
            "  0\nSECTION\n  2\nENTITIES\n" % (extmax, extmax, r12_layer_table(layers)))


def write_lines(path, count):
    # Half the lines continue where the last line of their layer ended, as
    # the walls and pipes of a site plan do, so strips and shared vertices
    # occur; coordinates are millimetres of a 20 km site.
    rng = random.Random(9001)
    ends = [None] * len(LINE_LAYERS)
    handle = 0x100
    with open(path, "w", newline="\n") as out:
        out.write(r12_start(LINE_LAYERS, "20000.0"))
        done = 0
        while done < count:
            chunk = []
            for _ in range(min(5000, count - done)):
                layer = rng.randrange(len(LINE_LAYERS))
                start = ends[layer]
                if start is None or rng.random() < 0.5:
                    start = ("%.3f" % rng.uniform(0.0, 20000.0), "%.3f" % rng.uniform(0.0, 20000.0))
                end = ("%.3f" % (float(start[0]) + rng.uniform(-50.0, 50.0)),
                       "%.3f" % (float(start[1]) + rng.uniform(-50.0, 50.0)))
                ends[layer] = end
                chunk.append("  0\nLINE\n  5\n%X\n  8\n%s\n 10\n%s\n 20\n%s\n 30\n0.0\n"
                             " 11\n%s\n 21\n%s\n 31\n0.0\n"
                             % (handle, LINE_LAYERS[layer][0], start[0], start[1], end[0], end[1]))
                handle += 1
            out.write("".join(chunk))
            done += len(chunk)
        out.write("  0\nENDSEC\n  0\nEOF\n")


# ---- the scale benchmark: a height field of 3DFACE triangles (R12)

def write_terrain(path, size):
    # size x size grid points 2.5 apart, each square cut into two triangles;
    # a vertex's text is made once, so the faces around it repeat it exactly
    # and the converter merges it into one vertex.
    xs = ["%.3f" % (1000.0 + 2.5 * i) for i in range(size)]
    heights = []
    for j in range(size):
        row = []
        for i in range(size):
            z = (40.0 * math.sin(i * 0.031) * math.cos(j * 0.027) + 6.0 * math.sin(i * 0.17 + j * 0.11)
                 + 0.37 * ((i * 7919 + j * 104729) % 101) / 101.0)
            row.append("%.4f" % (120.0 + z))
        heights.append(row)

    def corner(code, i, j):
        return " 1%d\n%s\n 2%d\n%s\n 3%d\n%s\n" % (code, xs[i], code, xs[j], code, heights[j][i])

    handle = 0x100
    with open(path, "w", newline="\n") as out:
        out.write(r12_start([("TERRAIN", 3)], "%.1f" % (1000.0 + 2.5 * size)))
        for j in range(size - 1):
            chunk = []
            for i in range(size - 1):
                a, b = corner(0, i, j), corner(1, i + 1, j)
                c, d = corner(2, i + 1, j + 1), corner(3, i + 1, j + 1)
                chunk.append("  0\n3DFACE\n  5\n%X\n  8\nTERRAIN\n%s%s%s%s" % (handle, a, b, c, d))
                a, b = corner(0, i, j), corner(1, i + 1, j + 1)
                c, d = corner(2, i, j + 1), corner(3, i, j + 1)
                chunk.append("  0\n3DFACE\n  5\n%X\n  8\nTERRAIN\n%s%s%s%s" % (handle + 1, a, b, c, d))
                handle += 2
            out.write("".join(chunk))
        out.write("  0\nENDSEC\n  0\nEOF\n")


# ---- the scale benchmark: the mixed R2000 plant drawing, ASCII and binary

# How binary DXF encodes the value of a group code (the reader follows the
# same table); everything not listed is a zero-terminated string.
def binary_encoding(code):
    if (60 <= code <= 79 or 170 <= code <= 179 or 270 <= code <= 289 or 370 <= code <= 389
            or 400 <= code <= 409 or 1060 <= code <= 1070):
        return "h"
    if 90 <= code <= 99 or 420 <= code <= 429 or 440 <= code <= 459 or code == 1071:
        return "i"
    if 160 <= code <= 169:
        return "q"
    if (10 <= code <= 59 or 110 <= code <= 149 or 210 <= code <= 239 or 460 <= code <= 469
            or 1010 <= code <= 1059):
        return "d"
    if 290 <= code <= 299:
        return "?"
    return "s"


ENCODING = [binary_encoding(code) for code in range(1072)]


class PairSink:
    """Writes every pair of the drawing to the ASCII file and, when given, to
    the binary file too. Values are text (reals already formatted, so both
    files hold the same numbers) or ints for the integer codes."""

    def __init__(self, ascii_out, binary_out):
        self.ascii_out = ascii_out
        self.binary_out = binary_out
        self.ascii = []
        self.binary = []
        self.size = 0

    def pairs(self, pairs):
        text = []
        for code, value in pairs:
            if isinstance(value, int):
                text.append("%3d\n%6d\n" % (code, value))
            else:
                text.append("%3d\n%s\n" % (code, value))
        joined = "".join(text)
        self.ascii.append(joined)
        self.size += len(joined)
        if self.binary_out is not None:
            self.binary.append(b"".join(self.binary_pair(code, value) for code, value in pairs))
        if len(self.ascii) >= 2000:
            self.flush()

    @staticmethod
    def binary_pair(code, value):
        kind = ENCODING[code]
        head = struct.pack("<H", code)
        if kind == "s":
            return head + str(value).encode("latin-1") + b"\0"
        if kind == "d":
            return head + struct.pack("<d", float(value))
        if kind == "?":
            return head + struct.pack("<B", int(value))
        return head + struct.pack("<" + kind, int(value))

    def flush(self):
        self.ascii_out.write("".join(self.ascii))
        self.ascii = []
        if self.binary_out is not None:
            self.binary_out.write(b"".join(self.binary))
            self.binary = []


PLANT_LAYERS = [("0", 7), ("WALLS", 1), ("EQUIPMENT", 2), ("PIPES", 3), ("STEEL", 4),
                ("VALVES", 5), ("CABLES", 6), ("TEXT", 7), ("HIDDEN", -8), ("GRID", 250),
                ("TERRAIN", 94), ("FOUNDATION", 40)]
BLOCK_NAMES = ["BOLT", "FLANGE", "PUMP", "TREE", "COLUMN"]


class Plant:
    """The mixed drawing's pairs: R2000 groups (handles, owners, subclass
    markers) around every entity kind the converter draws."""

    def __init__(self, sink, seed):
        self.sink = sink
        self.rng = random.Random(seed)
        self.handle = 0x200

    def next_handle(self):
        self.handle += 1
        return "%X" % self.handle

    def num(self, low, high, digits=4):
        return "%.*f" % (digits, self.rng.uniform(low, high))

    def common(self, name, layer, owner="1F", color=None):
        pairs = [(0, name), (5, self.next_handle()), (330, owner), (100, "AcDbEntity"), (8, layer)]
        if color is not None:
            pairs.append((62, color))
        return pairs

    def color(self):
        # BYLAYER mostly, by omission or as 256; BYBLOCK; explicit colours
        pick = self.rng.random()
        if pick < 0.55:
            return None
        if pick < 0.60:
            return 256
        if pick < 0.66:
            return 0
        return self.rng.randrange(1, 256)

    def layer(self):
        return PLANT_LAYERS[self.rng.randrange(1, len(PLANT_LAYERS))][0]

    def point(self, code, x, y, z="0.0"):
        return [(code, x), (code + 10, y), (code + 20, z)]

    # -- the entity kinds, each placed around (cx, cy)

    def line(self, cx, cy, layer, color, owner="1F"):
        return (self.common("LINE", layer, owner, color) + [(100, "AcDbLine")]
                + self.point(10, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20))
                + self.point(11, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20)))

    def circle(self, cx, cy, layer, color, owner="1F"):
        pairs = self.common("CIRCLE", layer, owner, color)
        if self.rng.random() < 0.05:
            pairs.append((39, self.num(0.5, 4.0, 2)))
        return (pairs + [(100, "AcDbCircle")] + self.point(10, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20))
                + [(40, self.num(0.1, 4.0, 3))])

    def arc(self, cx, cy, layer, color, owner="1F"):
        return (self.common("ARC", layer, owner, color) + [(100, "AcDbCircle")]
                + self.point(10, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20))
                + [(40, self.num(0.5, 6.0, 3)), (100, "AcDbArc"),
                   (50, self.num(0.0, 360.0, 2)), (51, self.num(0.0, 360.0, 2))])

    def ellipse(self, cx, cy, layer, color):
        angle = self.rng.uniform(0.0, math.pi)
        length = self.rng.uniform(0.5, 4.0)
        return (self.common("ELLIPSE", layer, "1F", color) + [(100, "AcDbEllipse")]
                + self.point(10, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20))
                + self.point(11, "%.4f" % (length * math.cos(angle)), "%.4f" % (length * math.sin(angle)))
                + self.point(210, "0.0", "0.0", "1.0")
                + [(40, self.num(0.2, 1.0, 3)), (41, self.num(0.0, 3.0, 4)), (42, self.num(3.2, 6.2, 4))])

    def point_entity(self, cx, cy, layer, color):
        return (self.common("POINT", layer, "1F", color) + [(100, "AcDbPoint")]
                + self.point(10, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20), self.num(0, 5, 2)))

    def face(self, cx, cy, layer, color):
        pairs = self.common("3DFACE", layer, "1F", color) + [(100, "AcDbFace")]
        corners = [(self.num(cx - 10, cx + 10), self.num(cy - 10, cy + 10), self.num(0.0, 8.0, 3))
                   for _ in range(4 if self.rng.random() < 0.5 else 3)]
        if len(corners) == 3:
            corners.append(corners[2])
        for k, (x, y, z) in enumerate(corners):
            pairs += self.point(10 + k, x, y, z)
        if self.rng.random() < 0.2:
            pairs.append((70, self.rng.randrange(16)))
        return pairs

    def solid(self, cx, cy, layer, color, name="SOLID", owner="1F"):
        pairs = self.common(name, layer, owner, color)
        if self.rng.random() < 0.2:
            pairs.append((39, self.num(0.5, 3.0, 2)))
        pairs.append((100, "AcDbTrace"))
        for k in range(4):
            pairs += self.point(10 + k, self.num(cx - 6, cx + 6), self.num(cy - 6, cy + 6))
        return pairs

    def lwpolyline(self, cx, cy, layer, color, owner="1F"):
        count = self.rng.randrange(3, 13)
        flags = 1 if self.rng.random() < 0.4 else 0
        pairs = self.common("LWPOLYLINE", layer, owner, color) + [(100, "AcDbPolyline"), (90, count), (70, flags)]
        widths = self.rng.random() < 0.25
        if not widths and self.rng.random() < 0.2:
            pairs.append((43, self.num(0.1, 1.0, 2)))
        if self.rng.random() < 0.2:
            pairs.append((38, self.num(0.0, 10.0, 2)))
        x, y = cx, cy
        for _ in range(count):
            x += self.rng.uniform(-8.0, 8.0)
            y += self.rng.uniform(-8.0, 8.0)
            pairs += [(10, "%.4f" % x), (20, "%.4f" % y)]
            if widths:
                pairs += [(40, self.num(0.0, 0.8, 2)), (41, self.num(0.0, 0.8, 2))]
            if self.rng.random() < 0.3:
                pairs.append((42, self.num(-1.0, 1.0, 4)))
        return pairs

    def polyline(self, cx, cy, layer, color):
        # 2D polylines with widths and bulges, 3D polylines, meshes, polyfaces
        shape = self.rng.randrange(4)
        owner = self.next_handle()
        if shape == 0:
            count = self.rng.randrange(3, 9)
            flags = self.rng.choice([0, 1])
            head = self.common("POLYLINE", layer, "1F", color) + [(100, "AcDb2dPolyline"), (66, 1)]
            head += self.point(10, "0.0", "0.0", self.num(0.0, 3.0, 2)) + [(70, flags)]
            if self.rng.random() < 0.3:
                head += [(40, self.num(0.1, 1.0, 2)), (41, self.num(0.1, 1.0, 2))]
            vertices = []
            for _ in range(count):
                v = self.common("VERTEX", layer, owner) + [(100, "AcDbVertex"), (100, "AcDb2dVertex")]
                v += self.point(10, self.num(cx - 15, cx + 15), self.num(cy - 15, cy + 15))
                if self.rng.random() < 0.3:
                    v += [(40, self.num(0.0, 0.8, 2)), (41, self.num(0.0, 0.8, 2))]
                if self.rng.random() < 0.3:
                    v.append((42, self.num(-1.0, 1.0, 4)))
                vertices.append(v)
        elif shape == 1:
            count = self.rng.randrange(3, 9)
            head = self.common("POLYLINE", layer, "1F", color) + [(100, "AcDb3dPolyline"), (66, 1)]
            head += self.point(10, "0.0", "0.0") + [(70, 8 + self.rng.choice([0, 1]))]
            vertices = [self.common("VERTEX", layer, owner) + [(100, "AcDbVertex"), (100, "AcDb3dPolylineVertex")]
                        + self.point(10, self.num(cx - 15, cx + 15), self.num(cy - 15, cy + 15), self.num(0, 9, 3))
                        + [(70, 32)] for _ in range(count)]
        elif shape == 2:
            m, n = self.rng.randrange(2, 5), self.rng.randrange(2, 5)
            head = self.common("POLYLINE", layer, "1F", color) + [(100, "AcDbPolygonMesh"), (66, 1)]
            head += self.point(10, "0.0", "0.0") + [(70, 16), (71, m), (72, n)]
            vertices = []
            for i in range(m):
                for j in range(n):
                    vertices.append(self.common("VERTEX", layer, owner)
                                    + [(100, "AcDbVertex"), (100, "AcDbPolygonMeshVertex")]
                                    + self.point(10, "%.3f" % (cx + 3.0 * i), "%.3f" % (cy + 3.0 * j), self.num(0, 2, 3))
                                    + [(70, 64)])
        else:
            # a box as a polyface: 8 corners, 6 quadrilateral faces
            size = self.rng.uniform(1.0, 6.0)
            head = self.common("POLYLINE", layer, "1F", color) + [(100, "AcDbPolyFaceMesh"), (66, 1)]
            head += self.point(10, "0.0", "0.0") + [(70, 64), (71, 8), (72, 6)]
            vertices = []
            for k in range(8):
                x = cx + (size if k & 1 else 0.0)
                y = cy + (size if k & 2 else 0.0)
                z = size if k & 4 else 0.0
                vertices.append(self.common("VERTEX", layer, owner)
                                + [(100, "AcDbVertex"), (100, "AcDbPolyFaceMeshVertex")]
                                + self.point(10, "%.3f" % x, "%.3f" % y, "%.3f" % z) + [(70, 192)])
            for a, b, c, d in ((1, 2, 4, 3), (5, 6, 8, 7), (1, 2, 6, 5), (3, 4, 8, 7), (1, 3, 7, 5), (2, 4, 8, 6)):
                face = self.common("VERTEX", layer, owner) + [(100, "AcDbFaceRecord")]
                face += self.point(10, "0.0", "0.0") + [(70, 128), (71, a), (72, b), (73, c), (74, -d)]
                if self.rng.random() < 0.3:
                    face.append((62, self.rng.randrange(1, 256)))
                vertices.append(face)
        pairs = head
        for v in vertices:
            pairs += v
        return pairs + self.common("SEQEND", layer, owner)

    def text(self, cx, cy, layer, color):
        words = ["PUMP", "VALVE", "TANK", "LINE", "HEADER", "DRAIN", "VENT", "STEAM", "WATER"]
        label = "%s %s-%d" % (self.rng.choice(words), self.rng.choice(words), self.rng.randrange(1000))
        return (self.common("TEXT", layer, "1F", color) + [(100, "AcDbText")]
                + self.point(10, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20))
                + [(40, self.num(0.5, 3.0, 2)), (1, label), (50, self.num(0.0, 360.0, 1)), (7, "STANDARD"),
                   (100, "AcDbText")])

    def spline(self, cx, cy, layer, color):
        pairs = (self.common("SPLINE", layer, "1F", color) + [(100, "AcDbSpline")]
                 + self.point(210, "0.0", "0.0", "1.0") + [(70, 8), (71, 3), (72, 8), (73, 4), (74, 0)])
        for knot in ("0.0", "0.0", "0.0", "0.0", "1.0", "1.0", "1.0", "1.0"):
            pairs.append((40, knot))
        for _ in range(4):
            pairs += self.point(10, self.num(cx - 10, cx + 10), self.num(cy - 10, cy + 10))
        return pairs

    def insert(self, cx, cy, layer, color, name, owner="1F", array=False):
        # a BYBLOCK INSERT would hand colour 0 to the BYBLOCK entities it places
        if color == 0:
            color = None
        pairs = self.common("INSERT", layer, owner, color) + [(100, "AcDbBlockReference"), (2, name)]
        pairs += self.point(10, self.num(cx - 20, cx + 20), self.num(cy - 20, cy + 20))
        if self.rng.random() < 0.6:
            s = self.num(0.5, 2.0, 3)
            pairs += [(41, s), (42, s), (43, s)]
        if self.rng.random() < 0.7:
            pairs.append((50, self.num(0.0, 360.0, 2)))
        if array:
            pairs += [(70, self.rng.randrange(2, 5)), (71, self.rng.randrange(1, 4)),
                      (44, self.num(4.0, 8.0, 2)), (45, self.num(4.0, 8.0, 2))]
        return pairs

    # -- the sections

    def header(self):
        pairs = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (9, "$ACADMAINTVER"), (70, 6),
                 (9, "$DWGCODEPAGE"), (3, "ANSI_1252"), (9, "$INSBASE")] + self.point(10, "0.0", "0.0")
        pairs += [(9, "$EXTMIN")] + self.point(10, "0.0", "0.0") + [(9, "$EXTMAX")] + self.point(10, "4000.0", "4000.0")
        pairs += [(9, "$FILLMODE"), (70, 1), (9, "$LTSCALE"), (40, "1.0"), (9, "$HANDSEED"), (5, "FFFFFF"),
                  (0, "ENDSEC")]
        self.sink.pairs(pairs)

    def tables(self):
        pairs = [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LTYPE"), (5, "5"), (330, "0"),
                 (100, "AcDbSymbolTable"), (70, 1), (0, "LTYPE"), (5, "14"), (330, "5"),
                 (100, "AcDbSymbolTableRecord"), (100, "AcDbLinetypeTableRecord"), (2, "CONTINUOUS"), (70, 0),
                 (3, "Solid line"), (72, 65), (73, 0), (40, "0.0"), (0, "ENDTAB"),
                 (0, "TABLE"), (2, "LAYER"), (5, "2"), (330, "0"), (100, "AcDbSymbolTable"), (70, len(PLANT_LAYERS))]
        for name, color in PLANT_LAYERS:
            pairs += [(0, "LAYER"), (5, self.next_handle()), (330, "2"), (100, "AcDbSymbolTableRecord"),
                      (100, "AcDbLayerTableRecord"), (2, name), (70, 0), (62, color), (6, "CONTINUOUS"),
                      (370, -3), (390, "F")]
        pairs += [(0, "ENDTAB"), (0, "TABLE"), (2, "BLOCK_RECORD"), (5, "1"), (330, "0"), (100, "AcDbSymbolTable"),
                  (70, len(BLOCK_NAMES) + 2)]
        for name in ["*Model_Space", "*Paper_Space"] + BLOCK_NAMES:
            pairs += [(0, "BLOCK_RECORD"), (5, self.next_handle()), (330, "1"), (100, "AcDbSymbolTableRecord"),
                      (100, "AcDbBlockTableRecord"), (2, name)]
        pairs += [(0, "ENDTAB"), (0, "ENDSEC")]
        self.sink.pairs(pairs)

    def block(self, name, entities):
        owner = self.next_handle()
        pairs = self.common("BLOCK", "0", owner) + [(100, "AcDbBlockBegin"), (2, name), (70, 0)]
        pairs += self.point(10, "0.0", "0.0") + [(3, name), (1, "")]
        for entity in entities:
            pairs += entity
        return pairs + self.common("ENDBLK", "0", owner) + [(100, "AcDbBlockEnd")]

    def blocks(self):
        # PUMP holds FLANGEs, which hold BOLTs: three levels of blocks; BYBLOCK
        # entities take the colour of the INSERT that places them
        self.sink.pairs([(0, "SECTION"), (2, "BLOCKS")])
        self.sink.pairs(self.block("*Model_Space", []))
        self.sink.pairs(self.block("*Paper_Space", []))
        bolt = [self.circle(0, 0, "0", 0, "B0"), self.line(0, 0, "0", 0, "B0"), self.line(0, 0, "STEEL", None, "B0")]
        self.sink.pairs(self.block("BOLT", bolt))
        flange = [self.circle(0, 0, "0", 0, "B1"), self.arc(0, 0, "PIPES", None, "B1"),
                  self.lwpolyline(0, 0, "0", 0, "B1"), self.insert(0, 0, "0", None, "BOLT", "B1", array=True)]
        self.sink.pairs(self.block("FLANGE", flange))
        pump = [self.solid(0, 0, "EQUIPMENT", None, owner="B2"), self.solid(0, 0, "0", 0, "TRACE", "B2"),
                self.circle(0, 0, "0", 0, "B2"), self.insert(0, 0, "0", None, "FLANGE", "B2"),
                self.insert(0, 0, "0", 5, "FLANGE", "B2"), self.lwpolyline(0, 0, "EQUIPMENT", 0, "B2")]
        self.sink.pairs(self.block("PUMP", pump))
        tree = [self.circle(0, 0, "0", 0, "B3"), self.line(0, 0, "0", 0, "B3"), self.arc(0, 0, "0", 3, "B3")]
        self.sink.pairs(self.block("TREE", tree))
        column = [self.solid(0, 0, "STEEL", None, owner="B4"), self.lwpolyline(0, 0, "0", 0, "B4")]
        self.sink.pairs(self.block("COLUMN", column))
        self.sink.pairs([(0, "ENDSEC")])

    def entities(self, limit):
        # kinds by weight; each entity lands in a 4 km square plant
        # a plant layout: mostly annotation and straight runs, a fifth curves
        # and faces, one entity in fifty an INSERT
        kinds = [(self.line, 26), (self.lwpolyline, 10), (self.circle, 6), (self.arc, 5), (self.ellipse, 2),
                 (self.point_entity, 3), (self.face, 5), (self.solid, 2), (self.trace, 1), (self.polyline, 4),
                 (self.text, 28), (self.spline, 1), (self.block_ref, 1), (self.array_ref, 1)]
        table = []
        for make, weight in kinds:
            table += [make] * weight
        self.sink.pairs([(0, "SECTION"), (2, "ENTITIES")])
        while self.sink.size < limit:
            make = table[self.rng.randrange(len(table))]
            self.sink.pairs(make(self.rng.uniform(0, 4000), self.rng.uniform(0, 4000), self.layer(), self.color()))
        self.sink.pairs([(0, "ENDSEC")])

    def trace(self, cx, cy, layer, color):
        return self.solid(cx, cy, layer, color, "TRACE")

    def block_ref(self, cx, cy, layer, color):
        return self.insert(cx, cy, layer, color, self.rng.choice(["PUMP", "FLANGE", "BOLT", "COLUMN"]))

    def array_ref(self, cx, cy, layer, color):
        return self.insert(cx, cy, layer, color, self.rng.choice(["TREE", "COLUMN"]), array=True)

    def objects(self):
        self.sink.pairs([(0, "SECTION"), (2, "OBJECTS"), (0, "DICTIONARY"), (5, "C"), (330, "0"),
                         (100, "AcDbDictionary"), (281, 1), (3, "ACAD_GROUP"), (350, "D"),
                         (0, "DICTIONARY"), (5, "D"), (330, "C"), (100, "AcDbDictionary"), (281, 1),
                         (0, "ENDSEC"), (0, "EOF")])


def write_mixed(ascii_path, binary_path, megabytes):
    with open(ascii_path, "w", newline="\n") as ascii_out, open(binary_path, "wb") as binary_out:
        binary_out.write(b"AutoCAD Binary DXF\r\n\x1a\x00")
        sink = PairSink(ascii_out, binary_out)
        plant = Plant(sink, 4711)
        plant.header()
        plant.tables()
        plant.blocks()
        plant.entities(int(megabytes * 1000000))
        plant.objects()
        sink.flush()


def write_suite(directory, only, times=None, tenth_only=False):
    os.makedirs(directory, exist_ok=True)
    # the full size and one tenth, or with --times N only N times the full size
    scales = [(times, "-x%d" % times)] if times else [(1, ""), (0.1, "-tenth")]
    if tenth_only:
        scales = [(0.1, "-tenth")]
    for scale, suffix in scales:

        def path(name):
            return os.path.join(directory, name + suffix + ".dxf")

        if not only or "lines" in only:
            write_lines(path("lines"), int(1000000 * scale))
        if not only or "mixed" in only or "mixed-binary" in only:
            write_mixed(path("mixed"), path("mixed-binary"), 70.0 * scale)
        if not only or "terrain" in only:
            write_terrain(path("terrain"), 190 if scale == 0.1 else int(round(600 * math.sqrt(scale))))


def main():
    parser = argparse.ArgumentParser(description="Write large DXF drawings for the benchmarks.")
    parser.add_argument("output", nargs="?")
    parser.add_argument("megabytes", nargs="?", type=float, default=100.0)
    parser.add_argument("--kind", choices=("lines", "mixed"), default="lines")
    parser.add_argument("--suite", metavar="DIR", help="write the scale benchmark's drawings into DIR")
    parser.add_argument("--only", nargs="*", choices=("lines", "mixed", "terrain", "mixed-binary"),
                        help="with --suite: only these drawings")
    parser.add_argument("--times", type=int, metavar="N",
                        help="with --suite: the drawings at N times their full size, as NAME-xN.dxf")
    parser.add_argument("--tenth", action="store_true", help="with --suite: only the one-tenth drawings")
    args = parser.parse_args()
    if args.suite:
        write_suite(args.suite, args.only, args.times, args.tenth)
    elif args.output:
        write_reader_drawing(args.output, args.megabytes, args.kind)
    else:
        parser.error("give OUTPUT or --suite DIR")


if __name__ == "__main__":
    main()
