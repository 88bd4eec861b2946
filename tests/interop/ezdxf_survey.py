#!/usr/bin/python3
"""Survey drawings, drawn to the millimetre: for each fixture of
tests/data/make_survey_fixtures.py (a site plan in UTM coordinates, as
ASCII R12, ASCII R2000 and binary R2000, written by Debian's python3-ezdxf),
kivo2vrml -a writes VRML 1.0 and 2.0 whose every coordinate, read as a
double and placed by the scene's translation, lies within 1 mm of the
geometry ezdxf reads (LINEs, the plot outline, the circle and arc, the
point, the marker block's lines where its INSERT puts them, the 3DFACE),
every vertex of that geometry within 1 mm of a written point, and the text
at its insertion point; kivo's rewrite (tests/interop/kivoRewrite.cpp)
gives ezdxf every coordinate as the same double.

Usage: /usr/bin/python3 tests/interop/ezdxf_survey.py <kivo2vrml> <kivo_rewrite> fixture.dxf...
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf

TOLERANCE = 1e-3
NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def segments_of(doc):
    """The geometry of the drawing in world coordinates: segments (pairs of
    points), circles (centre, radius) and single points, with every vertex."""
    segments, circles, points = [], [], []

    def take(entity):
        kind = entity.dxftype()
        if kind == "LINE":
            segments.append((tuple(entity.dxf.start), tuple(entity.dxf.end)))
        elif kind in ("CIRCLE", "ARC"):
            circles.append((tuple(entity.dxf.center), entity.dxf.radius))
        elif kind == "POINT":
            points.append(tuple(entity.dxf.location))
        elif kind == "LWPOLYLINE":
            corners = [(x, y, entity.dxf.elevation) for x, y in entity.get_points("xy")]
            segments.extend(zip(corners, corners[1:] + corners[:1]))
        elif kind == "POLYLINE":
            # a 2D polyline's vertices lie at its elevation
            z = None if entity.is_3d_polyline else entity.dxf.elevation[2]
            corners = [tuple(v.dxf.location) if z is None else (v.dxf.location[0], v.dxf.location[1], z)
                       for v in entity.vertices]
            segments.extend(zip(corners, corners[1:] + corners[:1]))
        elif kind == "3DFACE":
            corners = [tuple(entity.dxf.get(name)) for name in ("vtx0", "vtx1", "vtx2", "vtx3")]
            segments.extend(zip(corners, corners[1:] + corners[:1]))
        elif kind == "INSERT":
            for part in entity.virtual_entities():
                take(part)

    for entity in doc.modelspace():
        take(entity)
    return segments, circles, points


def distance_to_segment(p, a, b):
    ab = [b[i] - a[i] for i in range(3)]
    ap = [p[i] - a[i] for i in range(3)]
    length2 = sum(c * c for c in ab)
    t = 0 if length2 == 0 else max(0, min(1, sum(ab[i] * ap[i] for i in range(3)) / length2))
    return math.dist(p, [a[i] + t * ab[i] for i in range(3)])


def distance(p, geometry):
    segments, circles, points = geometry
    best = math.inf
    for a, b in segments:
        best = min(best, distance_to_segment(p, a, b))
    for centre, radius in circles:
        # on the circle, in its plane
        planar = math.hypot(p[0] - centre[0], p[1] - centre[1])
        best = min(best, math.hypot(planar - radius, p[2] - centre[2]))
    for q in points:
        best = min(best, math.dist(p, q))
    return best


def parse(text, vrml1):
    """The scene's translation, every coordinate point, and the text anchors,
    each as doubles relative to the translation."""
    match = re.search(r"translation (%s) (%s) (%s)" % (NUMBER, NUMBER, NUMBER), text)
    origin = tuple(float(v) for v in match.groups()) if match else (0.0, 0.0, 0.0)
    coordinates = []
    for block in re.findall(r"point \[(.*?)\]", text, re.S):
        values = [float(v) for v in re.findall(NUMBER, block)]
        coordinates.extend(tuple(values[i:i + 3]) for i in range(0, len(values), 3))
    if vrml1:
        anchors = []
        for block in re.findall(r"MatrixTransform \{\s*matrix(.*?)\}", text, re.S):
            values = [float(v) for v in re.findall(NUMBER, block)]
            anchors.append(tuple(values[12:15]))
    else:
        anchors = [tuple(float(v) for v in m) for m in
                   re.findall(r"Transform \{\s*translation (%s) (%s) (%s)\s*rotation" % (NUMBER, NUMBER, NUMBER), text)]
    return origin, coordinates, anchors


def check(kivo2vrml, path):
    problems = []
    doc = ezdxf.readfile(path)
    geometry = segments_of(doc)
    vertices = [p for segment in geometry[0] for p in segment] + list(geometry[2])
    texts = [tuple(t.dxf.insert) for t in doc.modelspace().query("TEXT")]
    for vrml1 in (True, False):
        options = ["-a"] + ([] if vrml1 else ["-vrml2"])
        run = subprocess.run([kivo2vrml, path] + options, capture_output=True, text=True)
        label = "%s %s" % (os.path.basename(path), " ".join(options))
        if run.returncode != 0 or run.stderr:
            problems.append("%s: exit status %d, stderr %r" % (label, run.returncode, run.stderr))
            continue
        origin, coordinates, anchors = parse(run.stdout, vrml1)
        if origin == (0.0, 0.0, 0.0):
            problems.append("%s: no local origin" % label)
        placed = [tuple(origin[i] + p[i] for i in range(3)) for p in coordinates]
        far = [(p, distance(p, geometry)) for p in placed if distance(p, geometry) > TOLERANCE]
        for p, d in far[:5]:
            problems.append("%s: point %r is %.4f from the drawing" % (label, p, d))
        for v in vertices:
            if not any(math.dist(v, p) <= TOLERANCE for p in placed):
                problems.append("%s: vertex %r not drawn" % (label, v))
        for t in texts:
            if not any(math.dist(t, tuple(origin[i] + a[i] for i in range(3))) <= TOLERANCE for a in anchors):
                problems.append("%s: text at %r not placed there" % (label, t))
    return problems, len(geometry[0])


def check_rewrite(rewrite, path, work):
    out = os.path.join(work, os.path.basename(path) + ".kivo.dxf")
    subprocess.run([rewrite, path, out], check=True)
    problems = []
    before, after = segments_of(ezdxf.readfile(path)), segments_of(ezdxf.readfile(out))
    if before != after:
        problems.append("%s: a coordinate changed in the rewrite" % os.path.basename(path))
    return problems


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml, rewrite = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="kivo-ezdxf-survey-")
    failures = 0
    for path in sys.argv[3:]:
        problems, count = check(kivo2vrml, path)
        problems += check_rewrite(rewrite, path, work)
        if count == 0:
            problems.append("%s: ezdxf read no geometry" % path)
        failures += bool(problems)
        for problem in problems[:20]:
            print("FAIL " + problem)
    print("ezdxf survey: %d of %d drawings within %g of every point, both VRML versions"
          % (len(sys.argv) - 3 - failures, len(sys.argv) - 3, TOLERANCE))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
