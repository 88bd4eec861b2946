#!/usr/bin/python3
"""Interop of kivo2vrml -a with an independent DXF library on HATCH: ezdxf
(Debian's python3-ezdxf) writes drawings of hatches (solid, gradient and
pattern fills; polyline and edge boundaries with bulges, arcs, elliptic
arcs and splines, spline edges first and between other edges; islands in
each style; a hatch in a turned, scaled INSERT on the far side of its
plane), as DXF R2004 and R2018, ASCII and binary.
Each is converted by the real kivo2vrml with -a, and what it draws must
agree with ezdxf:

- a solid or gradient fill: the box of the triangles is the box of the
  boundary, and their area the area that ezdxf's flattened boundary paths
  enclose by parity of nesting;
- a pattern: the box and the total length of the dashes are those of
  ezdxf's own hatch lines (ezdxf.render.hatching) over the flattened
  boundary.

Usage: /usr/bin/python3 tests/interop/ezdxf_hatch.py <kivo2vrml> [scratch-dir]
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import path as ezpath
from ezdxf.math import BoundingBox, Vec2, Vec3
from ezdxf.render import hatching

# curves are converted with this chord error
MAX_ERROR = 0.001


# ---- the cases: each adds one hatch (or an INSERT of one) to msp and
# returns the hatches as ezdxf places them in the world

def square(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def case_solid_with_hole(doc, msp):
    h = msp.add_hatch(color=1)
    h.paths.add_polyline_path(square(0, 0, 40, 30), flags=1)
    h.paths.add_polyline_path(square(10, 10, 20, 20), flags=0)
    return [h]


def case_bulges(doc, msp):
    h = msp.add_hatch(color=2)
    # a slot, and a corner rounded inwards (negative bulge)
    h.paths.add_polyline_path([(0, 0, 0), (6, 0, 1), (6, 2, 0), (0, 2, 1)], flags=1)
    h2 = msp.add_hatch(color=3)
    h2.paths.add_polyline_path([(10, 0, 0), (14, 0, 0), (14, 2, -0.41421356), (12, 4, 0), (10, 4, 0)], flags=1)
    return [h, h2]


def case_edges(doc, msp):
    h = msp.add_hatch(color=4)
    edges = h.paths.add_edge_path(flags=1)
    edges.add_line((0, 0), (4, 0))
    edges.add_arc((6, 0), 2, 0, 180, ccw=False)  # clockwise over the top
    edges.add_ellipse((8, 3), (0, 3), 0.5, 180, 360)
    edges.add_spline(control_points=[(8, 6), (5, 9), (3, 3), (0, 6)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1],
                     degree=3)
    edges.add_line((0, 6), (0, 0))
    return [h]


def case_spline_first(doc, msp):
    # R2010 on writes each spline edge's fit count: the edges after it
    # must stay in the loop
    h = msp.add_hatch(color=6)
    edges = h.paths.add_edge_path(flags=1)
    edges.add_spline(control_points=[(4, 0), (5, 1), (5, 3), (4, 4)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1],
                     degree=3)
    edges.add_line((4, 4), (0, 4))
    edges.add_arc((0, 2), 2, 90, 270)
    edges.add_line((0, 0), (4, 0))
    return [h]


def case_spline_between_splines(doc, msp):
    h = msp.add_hatch(color=1)
    edges = h.paths.add_edge_path(flags=1)
    edges.add_line((0, 0), (6, 0))
    edges.add_spline(control_points=[(6, 0), (8, 2), (6, 4)], knot_values=[0, 0, 0, 1, 1, 1], degree=2)
    edges.add_arc((4, 4), 2, 0, 180)
    edges.add_spline(control_points=[(2, 4), (0, 6), (-2, 2), (0, 0)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1],
                     degree=3)
    return [h]


def islands(h):
    h.paths.add_edge_path(flags=1).add_arc((0, 0), 10, 0, 360)
    h.paths.add_polyline_path(square(-5, -5, 5, 5), flags=16)
    h.paths.add_edge_path(flags=0).add_arc((0, 0), 3, 0, 360)


def case_islands_normal(doc, msp):
    h = msp.add_hatch(color=5, dxfattribs={"hatch_style": 0})
    islands(h)
    return [h]


def case_islands_outer(doc, msp):
    h = msp.add_hatch(color=5, dxfattribs={"hatch_style": 1})
    islands(h)
    return [h]


def case_islands_ignore(doc, msp):
    h = msp.add_hatch(color=5, dxfattribs={"hatch_style": 2})
    islands(h)
    return [h]


def case_gradient(doc, msp):
    h = msp.add_hatch(color=6)
    h.set_gradient((255, 0, 0), (0, 0, 255))
    h.paths.add_polyline_path(square(0, 0, 5, 3), flags=1)
    return [h]


def case_pattern_ansi31(doc, msp):
    h = msp.add_hatch(color=1)
    h.set_pattern_fill("ANSI31", scale=2, angle=30)
    h.paths.add_edge_path(flags=1).add_arc((0, 0), 20, 0, 360)
    h.paths.add_polyline_path(square(-5, -5, 5, 5), flags=0)
    return [h]


def case_pattern_dashed(doc, msp):
    # a pattern of dashes and gaps in several families
    h = msp.add_hatch(color=2)
    h.set_pattern_fill("BRICK", scale=0.5)
    h.paths.add_polyline_path(square(0, 0, 30, 20), flags=1)
    return [h]


def case_pattern_islands(doc, msp):
    h = msp.add_hatch(color=3, dxfattribs={"hatch_style": 1})
    h.set_pattern_fill("ANSI37", scale=0.5)
    islands(h)
    return [h]


def case_inserted(doc, msp):
    block = doc.blocks.new(name="FLAG")
    h = block.add_hatch(color=4, dxfattribs={"elevation": (0, 0, 2), "extrusion": (0, 0, -1)})
    h.paths.add_polyline_path([(1, 0), (4, 0), (4, 1, 0.5), (2, 1), (2, 3), (1, 3)], flags=1)
    p = block.add_hatch(color=5, dxfattribs={"extrusion": (0, 0, -1)})
    p.set_pattern_fill("ANSI31", scale=0.2)
    p.paths.add_polyline_path(square(5, 0, 9, 3), flags=1)
    insert = msp.add_blockref("FLAG", (100, 50), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 2})
    # the fill as ezdxf places it; the pattern from the block's own hatch
    # carried by the INSERT (ezdxf 0.18 places the boundary but does not
    # scale the pattern with it)
    placed = [e for e in insert.virtual_entities() if e.dxftype() == "HATCH"]
    return [placed[0], (p, insert.matrix44())]


CASES = [value for name, value in sorted(globals().items()) if name.startswith("case_")]

# ezdxf 0.18 counts the cuts of lines with these circles wrongly (202.07
# for ANSI31 over the circle with a square hole, against 191.67 exact): the
# length of their solid pattern lines is computed here, each line's chord of
# the circle of radius R less its part in the square of half side S, both
# about the origin.
EXACT = {"pattern_ansi31": (20, 5), "pattern_islands": (10, 5)}


def exact_length(hatch, radius, half):
    total = 0
    for line in hatch.pattern.lines:
        assert not line.dash_length_items
        u = Vec2.from_deg_angle(line.angle)
        normal = u.orthogonal()
        base, offset = Vec2(line.base_point), Vec2(line.offset)
        spacing = offset.dot(normal)
        for k in range(-1000, 1001):
            origin = base + offset * k
            d = origin.dot(normal)
            if abs(d) >= radius:
                continue
            chord = 2 * math.sqrt(radius * radius - d * d)
            t0, t1 = -math.inf, math.inf
            for p, dp in ((origin.x, u.x), (origin.y, u.y)):
                if abs(dp) > 1e-12:
                    a, b = (-half - p) / dp, (half - p) / dp
                    t0, t1 = max(t0, min(a, b)), min(t1, max(a, b))
                elif not -half < p < half:
                    t0, t1 = 0, 0
            total += chord - max(0, t1 - t0)
        assert spacing
    return total
VERSIONS = ["R2004", "R2018"]


# ---- what ezdxf says

def loops_of(hatch):
    """The hatch's boundary loops of its island style, flattened, in world coordinates."""
    ocs = hatch.ocs()
    elevation = hatch.dxf.elevation.z
    loops = []
    for boundary in hatch.paths.rendering_paths(hatch.dxf.hatch_style):
        for sub in ezpath.from_hatch_boundary_path(boundary).sub_paths():
            points = [Vec3(v.x, v.y, elevation) for v in sub.flattening(MAX_ERROR / 10)]
            if len(points) >= 3:
                loops.append([ocs.to_wcs(p) for p in points])
    return loops


def pattern_segments(hatch, matrix=None):
    """ezdxf's pattern lines of the hatch in world coordinates (carried by
    matrix, when given), cut by the flattened boundary."""
    ocs = hatch.ocs()
    elevation = hatch.dxf.elevation.z
    polygons = [[Vec2(v) for v in path.flattening(MAX_ERROR / 10)]
                for path in hatching.hatch_boundary_paths(hatch)]
    segments = []
    for baseline in hatching.pattern_baselines(hatch):
        for line in hatching.hatch_polygons(baseline, polygons):
            for a, b in baseline.pattern_renderer(line.distance).render(line.start, line.end):
                ends = [ocs.to_wcs(Vec3(v.x, v.y, elevation)) for v in (a, b)]
                segments.append([matrix.transform(v) for v in ends] if matrix else ends)
    return segments


def plane_area(loops, normal):
    """The area the loops enclose by parity of nesting, measured in their plane."""
    axis = max(range(3), key=lambda k: abs(normal[k]))
    u, v = [k for k in range(3) if k != axis]
    flat = [[(p[u], p[v]) for p in loop] for loop in loops]

    def area(loop):
        return abs(sum(loop[i - 1][0] * loop[i][1] - loop[i][0] * loop[i - 1][1] for i in range(len(loop)))) / 2

    def inside(point, loop):
        x, y = point
        odd = False
        for i in range(len(loop)):
            (ax, ay), (bx, by) = loop[i], loop[i - 1]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                odd = not odd
        return odd

    total = 0
    for i, loop in enumerate(flat):
        depth = sum(1 for j, other in enumerate(flat) if j != i and inside(loop[len(loop) // 2], other))
        total += area(loop) * (1 if depth % 2 == 0 else -1)
    # the projection shrinks the area by the normal's share of that axis
    return total / (abs(normal[axis]) / Vec3(normal).magnitude)


# ---- what kivo2vrml drew

def vrml_shapes(text):
    """Triangles and line strips of a VRML 1.0 scene, as lists of points."""
    faces, strips = [], []
    for points, kind, indices in re.findall(
            r"Coordinate3 \{\s*point \[(.*?)\]\s*\}\s*Indexed(Face|Line)Set \{\s*coordIndex \[(.*?)\]", text, re.S):
        coords = [Vec3(*map(float, entry.split())) for entry in points.split(",") if entry.split()]
        run = []
        for index in (int(i) for i in indices.replace("\n", "").replace(" ", "").split(",") if i):
            if index < 0:
                (faces if kind == "Face" else strips).append(run)
                run = []
            else:
                run.append(coords[index])
        if run:
            (faces if kind == "Face" else strips).append(run)
    return faces, strips


def box_problem(want, points, slack):
    if not points:
        return "nothing drawn"
    got = BoundingBox(points)
    wrong = []
    for name, a, b in (("min", want.extmin, got.extmin), ("max", want.extmax, got.extmax)):
        for axis in range(3):
            if abs(a[axis] - b[axis]) > slack + 2e-6 * max(1.0, abs(a[axis])):
                wrong.append("%s.%s: ezdxf %.6f, kivo2vrml %.6f" % (name, "xyz"[axis], a[axis], b[axis]))
    return "; ".join(wrong) or None


def check(hatches, out, exact_lengths):
    faces, strips = vrml_shapes(out)
    placed = [h if isinstance(h, tuple) else (h, None) for h in hatches]
    solid = [h for h, matrix in placed if h.dxf.solid_fill]
    patterned = [(h, matrix) for h, matrix in placed if not h.dxf.solid_fill]
    problems = []
    if solid:
        loops = [loop for h in solid for loop in loops_of(h)]
        want = BoundingBox([p for loop in loops for p in loop])
        problem = box_problem(want, [p for f in faces for p in f], MAX_ERROR * 2)
        if problem:
            problems.append("fill box: " + problem)
        want_area = sum(plane_area(loops_of(h), h.dxf.extrusion) for h in solid)
        got_area = sum((f[1] - f[0]).cross(f[2] - f[0]).magnitude / 2 for f in faces)
        if abs(got_area - want_area) > 2e-3 * want_area:
            problems.append("fill area: ezdxf %.6f, kivo2vrml %.6f" % (want_area, got_area))
    if patterned:
        segments = [s for h, matrix in patterned for s in pattern_segments(h, matrix)]
        want_length = exact_lengths.get("length") or sum((b - a).magnitude for a, b in segments)
        got_length = sum((s[i + 1] - s[i]).magnitude for s in strips for i in range(len(s) - 1))
        if abs(got_length - want_length) > 2e-3 * want_length:
            problems.append("pattern length: ezdxf %.6f, kivo2vrml %.6f" % (want_length, got_length))
        problem = box_problem(BoundingBox([p for s in segments for p in s]), [p for s in strips for p in s],
                              MAX_ERROR * 2)
        if problem:
            problems.append("pattern box: " + problem)
    return "; ".join(problems) or None


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-hatch-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    for version in VERSIONS:
        for case in CASES:
            doc = ezdxf.new(version)
            hatches = case(doc, doc.modelspace())
            for fmt in ("asc", "bin"):
                name = "%s_%s_%s" % (case.__name__[5:], version, fmt)
                path = os.path.join(work, name + ".dxf")
                doc.saveas(path, fmt=fmt)
                checked += 1
                run = subprocess.run([kivo2vrml, "-a", "-e", str(MAX_ERROR), path], capture_output=True)
                if run.returncode != 0 or run.stderr:
                    problem = "exit status %d, stderr %r" % (run.returncode, run.stderr)
                else:
                    exact = {}
                    if case.__name__[5:] in EXACT:
                        exact["length"] = exact_length(hatches[0], *EXACT[case.__name__[5:]])
                    problem = check(hatches, run.stdout.decode("ascii"), exact)
                if problem:
                    failures += 1
                    print("FAIL %s: %s" % (name, problem))
    print("ezdxf hatch interop: %d of %d -a conversions agree with ezdxf (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
