#!/usr/bin/python3
# Writes the HATCH fixtures hatch_*.dxf: small drawings of one feature each,
# the groups written out by hand so that every case is plain to read. Run
# from this directory; the files are committed, so this is only needed to
# remake them.
import math


def groups(pairs):
    return "".join("%d\n%s\n" % (code, value) for code, value in pairs)


def drawing(entities, blocks=(), header=()):
    # the version tells other readers that subclass markers are to be read
    pairs = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015")] + list(header) + [(0, "ENDSEC")]
    if blocks:
        pairs += [(0, "SECTION"), (2, "BLOCKS")]
        for block in blocks:
            pairs += block
        pairs += [(0, "ENDSEC")]
    pairs += [(0, "SECTION"), (2, "ENTITIES")]
    for entity in entities:
        pairs += entity
    pairs += [(0, "ENDSEC"), (0, "EOF")]
    return groups(pairs)


def polyline_path(points, flags=3, closed=1):
    """points: (x, y) or (x, y, bulge)"""
    bulges = any(len(p) > 2 and p[2] for p in points)
    pairs = [(92, flags), (72, 1 if bulges else 0), (73, closed), (93, len(points))]
    for p in points:
        pairs += [(10, p[0]), (20, p[1])]
        if bulges:
            pairs += [(42, p[2] if len(p) > 2 else 0)]
    return pairs + [(97, 0)]


def line_edge(a, b):
    return [(72, 1), (10, a[0]), (20, a[1]), (11, b[0]), (21, b[1])]


def arc_edge(center, radius, start, end, ccw=1):
    return [(72, 2), (10, center[0]), (20, center[1]), (40, radius), (50, start), (51, end), (73, ccw)]


def ellipse_edge(center, major, ratio, start, end, ccw=1):
    return [(72, 3), (10, center[0]), (20, center[1]), (11, major[0]), (21, major[1]), (40, ratio),
            (50, start), (51, end), (73, ccw)]


def spline_edge(degree, knots, controls):
    pairs = [(72, 4), (94, degree), (73, 0), (74, 0), (95, len(knots)), (96, len(controls))]
    pairs += [(40, k) for k in knots]
    for c in controls:
        pairs += [(10, c[0]), (20, c[1])]
    return pairs + [(97, 0)]


def edge_path(edges, flags=1):
    pairs = [(92, flags), (93, len(edges))]
    for edge in edges:
        pairs += edge
    return pairs + [(97, 0)]


def hatch(paths, color=1, style=0, pattern=None, elevation=0, extrusion=(0, 0, 1), layer="0", gradient=None):
    """gradient: its colours as (colour number or None, 0xRRGGBB)"""
    pairs = [(0, "HATCH"), (100, "AcDbEntity"), (8, layer), (62, color), (100, "AcDbHatch"),
             (10, 0), (20, 0), (30, elevation),
             (210, extrusion[0]), (220, extrusion[1]), (230, extrusion[2]),
             (2, "SOLID" if pattern is None else "ANSI31"), (70, 1 if pattern is None else 0), (71, 0),
             (91, len(paths))]
    for path in paths:
        pairs += path
    pairs += [(75, style), (76, 1)]
    if pattern is not None:
        pairs += [(52, 0), (41, 1), (77, 0), (78, len(pattern))]
        for angle, base, offset, dashes in pattern:
            pairs += [(53, angle), (43, base[0]), (44, base[1]), (45, offset[0]), (46, offset[1]),
                      (79, len(dashes))]
            pairs += [(49, d) for d in dashes]
    pairs += [(98, 0)]
    if gradient:
        pairs += [(450, 1), (451, 0), (460, 0), (461, 0), (452, 0), (462, 0), (453, len(gradient))]
        for index, rgb in gradient:
            pairs += [(463, 0)] + ([(63, index)] if index else []) + [(421, rgb)]
        pairs += [(470, "LINEAR")]
    return pairs


def square(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def square_edges(x0, y0, x1, y1):
    p = square(x0, y0, x1, y1)
    return [line_edge(p[i], p[(i + 1) % 4]) for i in range(4)]


def write(name, text):
    with open(name, "w") as f:
        f.write(text)


# a solid square with a square hole: the outer loop a polyline path, the
# hole an edge path running the same way round
write("hatch_solid_square_hole.dxf", drawing([
    hatch([polyline_path(square(0, 0, 4, 4)), edge_path(square_edges(1, 1, 3, 3), flags=0)]),
]))

# the same with fills switched off in the drawing ($FILLMODE 0, kept by -f)
write("hatch_fillmode_off.dxf", drawing([
    hatch([polyline_path(square(0, 0, 4, 4)), edge_path(square_edges(1, 1, 3, 3), flags=0)]),
], header=[(9, "$FILLMODE"), (70, 0)]))

# gradient fills, each drawn in its first colour: red given as a true colour
# only (colour 1), a colour number beside a true colour (the number, 3), a
# grey (colour 8); the hatches' own colour is 5
write("hatch_gradient.dxf", drawing([
    hatch([polyline_path(square(0, 0, 2, 2))], color=5, gradient=[(None, 0xFF0000), (None, 0x0000FF)]),
    hatch([polyline_path(square(3, 0, 5, 2))], color=5, gradient=[(3, 0x123456), (None, 0xFFFFFF)]),
    hatch([polyline_path(square(6, 0, 8, 2))], color=5, gradient=[(None, 0x808080)]),
]))

# a circle with two islands: a square inside it, a smaller circle inside the
# square; one hatch for each island style, in colours 1, 2 and 3
islands = [edge_path([arc_edge((0, 0), 10, 0, 360)]),
           edge_path(square_edges(-5, -5, 5, 5), flags=16),
           edge_path([arc_edge((0, 0), 3, 0, 360)], flags=0)]
write("hatch_islands.dxf", drawing([hatch(islands, color=1 + style, style=style) for style in range(3)]))

# a slot: two straight sides and two half circles as bulges of 1, and a
# rounded corner of bulge -0.4142 (a quarter turn clockwise) in a second loop
write("hatch_bulges.dxf", drawing([
    hatch([polyline_path([(0, 0, 0), (6, 0, 1), (6, 2, 0), (0, 2, 1)])], color=4),
    hatch([polyline_path([(10, 0, 0), (14, 0, 0), (14, 2, -0.41421356), (12, 4, 0), (10, 4, 0)], closed=1)],
          color=5),
]))

# one loop of a line, a clockwise arc, an elliptic arc and a cubic spline
write("hatch_edges.dxf", drawing([
    hatch([edge_path([
        line_edge((0, 0), (4, 0)),
        # clockwise over the top from 180 to 0 degrees, stored mirrored
        arc_edge((6, 0), 2, 180, 360, ccw=0),
        # the right half of an upright ellipse, from (8, 0) to (8, 6)
        ellipse_edge((8, 3), (0, 3), 0.5, 180, 360),
        spline_edge(3, [0, 0, 0, 0, 1, 1, 1, 1], [(8, 6), (5, 9), (3, 3), (0, 6)]),
        line_edge((0, 6), (0, 0)),
    ])], color=6),
]))

# a spline edge first in its path, its fit count (97) followed by the next
# edge as writers from R2010 on give it: the bulge of the spline from
# (4, 0) to (4, 4), then the top, the left side and the bottom
write("hatch_spline_first.dxf", drawing([
    hatch([edge_path([
        spline_edge(3, [0, 0, 0, 0, 1, 1, 1, 1], [(4, 0), (5, 1), (5, 3), (4, 4)]),
        line_edge((4, 4), (0, 4)),
        line_edge((0, 4), (0, 0)),
        line_edge((0, 0), (4, 0)),
    ])], color=3),
]))

# ANSI31: lines at 45 degrees 3.175 apart (offset along the normal), over a
# square with a square hole
write("hatch_pattern.dxf", drawing([
    hatch([polyline_path(square(0, 0, 20, 20)), polyline_path(square(5, 5, 15, 15), flags=2)], color=3,
          pattern=[(45, (0, 0), (-2.2450640303, 2.2450640303), [])]),
    # a dashed family over a plain square: dashes of 2 with gaps of 1
    hatch([polyline_path(square(30, 0, 40, 10))], color=4, pattern=[(0, (30, 0), (0, 2.5), [2, -1])]),
]))

# dots: a pattern of dashes of length 0 two apart, on lines two apart
write("hatch_dots.dxf", drawing([
    hatch([polyline_path(square(0, 0, 6, 4))], color=2, pattern=[(0, (1, 1), (0, 2), [0, -2])]),
]))

# a hatch on the far side of its plane (extrusion (0, 0, -1): x mirrored),
# at elevation 2, in a block inserted at (100, 0) and turned by 90 degrees
write("hatch_insert.dxf", drawing(
    [[(0, "INSERT"), (8, "0"), (100, "AcDbBlockReference"), (2, "FLAG"), (10, 100), (20, 0), (30, 0),
      (50, 90)]],
    blocks=[[(0, "BLOCK"), (8, "0"), (2, "FLAG"), (70, 0), (10, 0), (20, 0), (30, 0), (3, "FLAG")]
            + hatch([polyline_path([(1, 0), (4, 0), (4, 1), (2, 1), (2, 3), (1, 3)])], color=2, elevation=2,
                    extrusion=(0, 0, -1))
            + [(0, "ENDBLK"), (8, "0")]],
))

# Hostile hatches, replayed with -a by the regression test: each must end
# in bounded time and memory with success or the budget's message.
big = square(-1e6, -1e6, 1e6, 1e6)
write("regress/hatch_tiny_spacing.dxf", drawing([
    # lines a millionth apart across two million units, and dashes a
    # millionth long along lines of a plain spacing
    hatch([polyline_path(big)], pattern=[(30, (0, 0), (0, 1e-6), [])]),
    hatch([polyline_path(big)], pattern=[(0, (0, 0), (0, 1000), [1e-6, -1e-6])]),
]))
write("regress/hatch_zero_spacing.dxf", drawing([
    # every line of the family on one line, dots only, a zero offset and
    # direction, values beyond float
    hatch([polyline_path(square(0, 0, 10, 10))], pattern=[(45, (5, 5), (0, 0), [])]),
    hatch([polyline_path(square(0, 0, 10, 10))], pattern=[(45, (5, 5), (3, 3), [1, -1])]),
    hatch([polyline_path(square(0, 0, 10, 10))], pattern=[(0, (0, 0), (0, 1), [0, 0, 0])]),
    hatch([polyline_path(square(0, 0, 10, 10))], pattern=[(1e39, (1e39, 0), (1e39, -1e39), [1e39, -1e39])]),
]))
write("regress/hatch_broken_loops.dxf", drawing([
    # counts far beyond the data, a loop that is not closed, an edge of an
    # unknown type, a two-point loop, an edge path whose edges run both ways
    # and leave gaps, non-finite points, a spline of absurd degree and knots
    hatch([[(92, 2), (72, 0), (73, 0), (93, 2000000000), (10, 0), (20, 0), (10, 5), (20, 0), (10, 5), (20, 5),
             (97, 0)],
           [(92, 0), (93, 7), (72, 9), (10, 1), (20, 1), (72, 1), (10, 1), (20, 1), (11, 2), (21, 1), (97, 0)],
           [(92, 2), (72, 1), (73, 1), (93, 2), (10, 0), (20, 0), (42, 1), (10, 1), (20, 0), (42, 1), (97, 0)],
           edge_path([line_edge((0, 0), (4, 0)), line_edge((4, 4), (4, 0.05)), line_edge((4, 4), (0, 4)),
                      line_edge((0, 4.05), (0, 0.05))]),
           [(92, 2), (72, 0), (73, 1), (93, 3), (10, 1e39), (20, 0), (10, -1e39), (20, 1), (10, 1), (20, -1e39),
            (97, 0)],
           edge_path([spline_edge(100000, [0, 1], [(0, 0), (1, 1), (2, 0)]),
                      spline_edge(2, [0, 0, 0, 2, 1, 1], [(0, 0), (1, 1), (2, 0)]),
                      spline_edge(-3, [], [(0, 0), (1e38, 1e38)])])]),
    # a solid fill whose loops cross each other and themselves
    hatch([polyline_path([(0, 0), (10, 10), (10, 0), (0, 10)]), polyline_path(square(2, -2, 8, 12)),
           polyline_path(square(5, 5, 5, 5)), polyline_path([(0, 3), (2, -3), (-3, 1), (3, 1), (-2, -3)])]),
    # pattern lines over the same crossing loops, in every island style
    hatch([polyline_path([(0, 0), (10, 10), (10, 0), (0, 10)]), polyline_path(square(2, -2, 8, 12))],
          pattern=[(45, (0, 0), (-0.5, 0.5), [])], style=1),
    hatch([polyline_path(square(0, 0, 10, 10)), polyline_path(square(0, 0, 10, 10))], style=2),
    hatch([polyline_path(square(0, 0, 10, 10)), polyline_path(square(0, 0, 10, 10))], style=7),
]))
for name in ("hatch_tiny_spacing", "hatch_zero_spacing", "hatch_broken_loops"):
    write("regress/%s.args" % name, "-a\n")
