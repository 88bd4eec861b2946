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


def hatch(loops, solid=True):
    """A HATCH of polyline boundary loops (lists of (x, y)), solid or ANSI31."""
    body = ascii_pairs((0, "HATCH"), (100, "AcDbEntity"), (8, "0"), (62, 1), (100, "AcDbHatch"),
                       (10, 0), (20, 0), (30, 0), (210, 0), (220, 0), (230, 1),
                       (2, "SOLID" if solid else "ANSI31"), (70, 1 if solid else 0), (71, 0), (91, len(loops)))
    for loop in loops:
        body += ascii_pairs((92, 2), (72, 0), (73, 1), (93, len(loop)))
        body += "".join(ascii_pairs((10, "%.6g" % x), (20, "%.6g" % y)) for x, y in loop)
        body += ascii_pairs((97, 0))
    body += ascii_pairs((75, 0), (76, 1))
    if not solid:
        body += ascii_pairs((52, 0), (41, 1), (77, 0), (78, 1), (53, 45), (43, 0), (44, 0), (45, -0.5), (46, 0.5),
                            (79, 0))
    return body + ascii_pairs((98, 0))


def plate(holes):
    """A square plate of holes x holes small square holes, as one solid HATCH."""
    side = int(math.ceil(math.sqrt(holes)))
    loops = [[(0, 0), (2 * side + 1, 0), (2 * side + 1, 2 * side + 1), (0, 2 * side + 1)]]
    for k in range(holes):
        x, y = 1 + 2 * (k % side), 1 + 2 * (k // side)
        loops.append([(x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1)])
    return section("ENTITIES", hatch(loops)) + ascii_pairs((0, "EOF"))


def pattern_lines(points, lines):
    """A HATCH of a pattern of lines definition lines, each 1e7 apart from its
    copies (one line across the region), over a polygon of points corners."""
    loop = [(1000 * math.cos(2 * math.pi * k / points), 1000 * math.sin(2 * math.pi * k / points))
            for k in range(points)]
    body = hatch([loop], solid=False)
    head, tail = body.split(ascii_pairs((52, 0)), 1)
    body = head + ascii_pairs((52, 0), (41, 1), (77, 0), (78, lines))
    for k in range(lines):
        angle = 2 * math.pi * k / lines
        body += ascii_pairs((53, "%.6g" % math.degrees(angle)), (43, 0), (44, 0),
                            (45, "%.6g" % (-1e7 * math.sin(angle))), (46, "%.6g" % (1e7 * math.cos(angle))), (79, 0))
    return section("ENTITIES", body + ascii_pairs((98, 0))) + ascii_pairs((0, "EOF"))


def star(points, solid=True):
    """A star polygon {points/(points/2 - 1)}: a boundary that crosses itself at nearly every edge."""
    step = points // 2 - 1
    while math.gcd(points, step) != 1:
        step -= 1
    loop = [(1000 * math.cos(2 * math.pi * (k * step % points) / points),
             1000 * math.sin(2 * math.pi * (k * step % points) / points)) for k in range(points)]
    return section("ENTITIES", hatch([loop], solid)) + ascii_pairs((0, "EOF"))


def splines(count, degree, controls, spread):
    """count SPLINEs of degree through controls control points spread apart on a zigzag."""
    body = ""
    for s in range(count):
        body += ascii_pairs((0, "SPLINE"), (8, "0"), (100, "AcDbSpline"), (70, 8), (71, degree),
                            (72, controls + degree + 1), (73, controls), (74, 0))
        body += "".join(ascii_pairs((40, 0 if k <= degree else min(k - degree, controls - degree)))
                        for k in range(controls + degree + 1))
        body += "".join(ascii_pairs((10, "%.6g" % (spread * k)), (20, "%.6g" % (spread * (k % 2) + s)), (30, 0))
                        for k in range(controls))
    return section("ENTITIES", body) + ascii_pairs((0, "EOF"))


def spline_edge_hatch(controls, degree=3):
    """A solid HATCH whose one boundary path is a wavy spline edge of controls control points closed by three lines below it."""
    body = ascii_pairs((0, "HATCH"), (100, "AcDbEntity"), (8, "0"), (62, 1), (100, "AcDbHatch"),
                       (10, 0), (20, 0), (30, 0), (210, 0), (220, 0), (230, 1),
                       (2, "SOLID"), (70, 1), (71, 0), (91, 1), (92, 1), (93, 4))
    body += ascii_pairs((72, 4), (94, degree), (73, 0), (74, 0), (95, controls + degree + 1), (96, controls))
    body += "".join(ascii_pairs((40, 0 if k <= degree else min(k - degree, controls - degree)))
                    for k in range(controls + degree + 1))
    body += "".join(ascii_pairs((10, k), (20, 1 + (k % 2))) for k in range(controls))
    last = (controls - 1, 1 + ((controls - 1) % 2))
    for a, b in [(last, (controls - 1, 0)), ((controls - 1, 0), (0, 0)), ((0, 0), (0, 1))]:
        body += ascii_pairs((72, 1), (10, a[0]), (20, a[1]), (11, b[0]), (21, b[1]))
    body += ascii_pairs((97, 0), (75, 0), (76, 1), (98, 0))
    return section("ENTITIES", body) + ascii_pairs((0, "EOF"))


# the small ones of this folder
save("bounds_plate_holes.dxf", plate(400))
save("bounds_star_boundary.dxf", star(301))
# a wavy spline edge of 1500 control points: a boundary of more points
# than ear cutting takes, triangulated by the sweep
save("bounds_wavy_boundary.dxf", spline_edge_hatch(1500))
# two splines of the highest degree drawn, a thousand terms an evaluation
# (the benchmark's, 1e12 apart, are each cut to the segment cap)
save("bounds_spline_degree31.dxf", splines(2, 31, 64, 1e5))
# 200 pattern families of one line each over a region of 200 edges: each
# family measures and sorts every edge (20000 of each took 29 s)
save("bounds_pattern_families.dxf", pattern_lines(200, 200))


def line(a, b):
    return ascii_pairs((0, "LINE"), (8, "0"), (10, a[0]), (20, a[1]), (30, a[2]), (11, b[0]), (21, b[1]), (31, b[2]))


# numbers a camera or a text node cannot carry: a LINE near the float
# range's end (a camera framing it would stand beyond it), a TEXT of height
# 1e308 and one out at 1e300, each beside a unit LINE the camera frames
save("bounds_far_line.dxf",
     section("ENTITIES", line(("3e38", "3e38", 0), ("3.1e38", "3.2e38", "1e38")) + line((0, 0, 0), (1, 1, 0)))
     + ascii_pairs((0, "EOF")))
save("bounds_huge_text.dxf",
     section("ENTITIES", ascii_pairs((0, "TEXT"), (8, "0"), (10, 0), (20, 0), (30, 0), (40, "1e308"), (1, "HUGE"))
             + ascii_pairs((0, "TEXT"), (8, "0"), (10, "1e300"), (20, 0), (30, 0), (40, 1), (1, "FAR"))
             + line((0, 0, 0), (1, 1, 0)))
     + ascii_pairs((0, "EOF")))

if __name__ == "__main__":
    import sys
    if len(sys.argv) == 3 and sys.argv[1] == "--hostile":
        # the benchmark's hostile drawings, at full size, into the folder given
        folder = sys.argv[2]
        for name, text in [("hostile-splines.dxf", splines(20, 31, 64, 1e12)),
                           ("hostile-splines300.dxf", splines(300, 31, 64, 1e12)),
                           ("hostile-cubics.dxf", splines(300, 3, 2000, 1e12)),
                           ("hostile-hatch-spline.dxf", spline_edge_hatch(100000)),
                           ("hostile-pattern.dxf", pattern_lines(20000, 20000)),
                           ("hostile-plate.dxf", plate(100000)),
                           ("hostile-star.dxf", star(3001))]:
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        sys.exit(0)
