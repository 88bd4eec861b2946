#!/usr/bin/python3
"""Survey drawings, drawn to the millimetre: for each fixture of
tests/data/make_survey_fixtures.py (a site plan in UTM coordinates, as
ASCII R12, ASCII R2000 and binary R2000, written by Debian's python3-ezdxf),
kivo2vrml -a writes VRML 1.0 and 2.0 whose every coordinate, read as a
double and placed by the scene's translation, lies within 1 mm of the
geometry ezdxf reads (LINEs, the plot outline, the circle and arc, the
point, the marker block's lines where its INSERT puts them, the 3DFACE;
in survey_kinds_r2000.dxf the boundaries of a solid and a pattern HATCH,
a DIMENSION's block, an XLINE and a RAY, and circles in object
coordinates of their own), every vertex of the straight geometry within
1 mm of a written point, and the text at its insertion point; kivo's rewrite (tests/interop/kivoRewrite.cpp)
gives ezdxf every coordinate as the same double. The .glb of -a, read
through its nodes' transforms, holds the same points in glTF's terms (Y up,
metres): every position within 1 mm of the drawing, every vertex drawn,
each text's strokes around its insertion point, also for copies of the
drawing whose $INSUNITS says millimetres and feet.

Usage: /usr/bin/python3 tests/interop/ezdxf_survey.py <kivo2vrml> <kivo_rewrite> fixture.dxf...
"""
import json
import math
import os
import re
import struct
import subprocess
import sys
import tempfile

import ezdxf
import ezdxf.path

TOLERANCE = 1e-3
NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def segments_of(doc):
    """The geometry of the drawing in world coordinates: segments (pairs of
    points) with every vertex, circles (centre, radius), single points, and
    curves: segments of flattened boundaries and tilted circles, and the
    construction lines as long segments, none of whose ends need be drawn."""
    segments, circles, points, curves = [], [], [], []
    reach = 1e7  # of XLINE and RAY, beyond the scene's extent

    def flattened(path):
        vertices = [tuple(v) for v in path.flattening(1e-5)]
        curves.extend(zip(vertices, vertices[1:]))

    def take(entity):
        kind = entity.dxftype()
        if kind == "LINE":
            segments.append((tuple(entity.dxf.start), tuple(entity.dxf.end)))
        elif kind in ("CIRCLE", "ARC"):
            if tuple(entity.dxf.extrusion) == (0, 0, 1):
                circles.append((tuple(entity.dxf.center), entity.dxf.radius))
            else:
                flattened(ezdxf.path.make_path(entity))
        elif kind == "POINT":
            # a dimension's construction points (layer DEFPOINTS) are not drawn
            if entity.dxf.layer.upper() != "DEFPOINTS":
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
        elif kind in ("SOLID", "TRACE"):
            ocs = entity.ocs()
            corners = [tuple(ocs.to_wcs(entity.dxf.get(name))) for name in ("vtx0", "vtx1", "vtx3", "vtx2")]
            segments.extend(zip(corners, corners[1:] + corners[:1]))
        elif kind == "HATCH":
            for path in ezdxf.path.from_hatch(entity):
                flattened(path)
        elif kind in ("XLINE", "RAY"):
            base, direction = entity.dxf.start, entity.dxf.unit_vector.normalize()
            start = base if kind == "RAY" else base - direction * reach
            curves.append((tuple(start), tuple(base + direction * reach)))
        elif kind in ("INSERT", "DIMENSION"):
            for part in entity.virtual_entities():
                take(part)

    for entity in doc.modelspace():
        take(entity)
    return segments, circles, points, curves


def distance_to_segment(p, a, b):
    ab = [b[i] - a[i] for i in range(3)]
    ap = [p[i] - a[i] for i in range(3)]
    length2 = sum(c * c for c in ab)
    t = 0 if length2 == 0 else max(0, min(1, sum(ab[i] * ap[i] for i in range(3)) / length2))
    return math.dist(p, [a[i] + t * ab[i] for i in range(3)])


def distance(p, geometry):
    segments, circles, points, curves = geometry
    best = math.inf
    for a, b in segments + curves:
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


def glb_points(data):
    """The asset's extras and, by mesh name, the positions of every node's
    mesh placed by the transforms of the node and its ancestors, as doubles."""
    magic, _, length = struct.unpack_from("<4sII", data, 0)
    assert magic == b"glTF" and length == len(data)
    json_length, kind = struct.unpack_from("<I4s", data, 12)
    assert kind == b"JSON"
    asset = json.loads(data[20:20 + json_length])
    binary = data[28 + json_length:]

    def matrix_of(node):
        if "matrix" in node:
            m = node["matrix"]  # column-major
            return [[m[c * 4 + r] for c in range(4)] for r in range(4)]
        x, y, z, w = node.get("rotation", [0, 0, 0, 1])
        sx, sy, sz = node.get("scale", [1, 1, 1])
        tx, ty, tz = node.get("translation", [0, 0, 0])
        r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
             [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
             [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
        return [[r[i][0] * sx, r[i][1] * sy, r[i][2] * sz, (tx, ty, tz)[i]] for i in range(3)] + [[0, 0, 0, 1]]

    def times(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]

    def positions(accessor):
        view = asset["bufferViews"][accessor["bufferView"]]
        start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
        values = struct.unpack_from("<%df" % (3 * accessor["count"]), binary, start)
        return [values[i:i + 3] for i in range(0, len(values), 3)]

    placed = {}

    def visit(index, parent):
        node = asset["nodes"][index]
        m = times(parent, matrix_of(node))
        if "mesh" in node:
            mesh = asset["meshes"][node["mesh"]]
            for primitive in mesh["primitives"]:
                for p in positions(asset["accessors"][primitive["attributes"]["POSITION"]]):
                    placed.setdefault(mesh.get("name", ""), []).append(
                        tuple(sum(m[i][k] * (p + (1,))[k] for k in range(4)) for i in range(3)))
        for child in node.get("children", []):
            visit(child, m)

    identity = [[float(i == j) for j in range(4)] for i in range(4)]
    for index in asset["scenes"][asset.get("scene", 0)]["nodes"]:
        visit(index, identity)
    return asset["asset"].get("extras", {}), placed


# $INSUNITS codes the glTF check sets on copies, with the metres of one unit
# and the name the asset's extras give them; R12 has no $INSUNITS, and its
# drawings are taken as metres
UNITS = ((6, 1.0, "metres"), (4, 0.001, "millimetres"), (2, 0.3048, "feet"))
R12_UNITS = ((None, 1.0, "unitless"),)


def check_gltf(kivo2vrml, path, work):
    problems = []
    r12 = ezdxf.readfile(path).dxfversion == "AC1009"
    for code, metres, name in R12_UNITS if r12 else UNITS:
        doc = ezdxf.readfile(path)
        copy = os.path.join(work, "%s-units%s.dxf" % (os.path.splitext(os.path.basename(path))[0], code))
        if code is not None:
            doc.header["$INSUNITS"] = code
        doc.saveas(copy)
        out = copy[:-4] + ".glb"
        label = "%s .glb -a, $INSUNITS %s" % (os.path.basename(path), "none" if code is None else code)
        run = subprocess.run([kivo2vrml, copy, "-a", "-o", out], capture_output=True, text=True)
        if run.returncode != 0 or run.stderr:
            problems.append("%s: exit status %d, stderr %r" % (label, run.returncode, run.stderr))
            continue
        with open(out, "rb") as f:
            extras, placed = glb_points(f.read())
        if extras.get("units") != name or extras.get("metresPerUnit") != metres:
            problems.append("%s: extras say %r" % (label, extras))

        # the drawing in glTF's terms: Y up, metres
        def gltf(p):
            return (metres * p[0], metres * p[2], -metres * p[1])

        segments, circles, points, curves = segments_of(doc)
        # a circle's plane is z = its centre's: flat circles about glTF's y
        geometry = ([(gltf(a), gltf(b)) for a, b in segments], [], [gltf(p) for p in points],
                    [(gltf(a), gltf(b)) for a, b in curves])
        drawn = [p for mesh, ps in placed.items() if mesh != "kivoText" for p in ps]
        if not drawn:
            problems.append("%s: nothing drawn" % label)

        def off(p):
            best = distance(p, geometry)
            for centre, radius in circles:
                c = gltf(centre)
                planar = math.hypot(p[0] - c[0], p[2] - c[2])
                best = min(best, math.hypot(planar - metres * radius, p[1] - c[1]))
            return best

        far = [(p, off(p)) for p in drawn if off(p) > TOLERANCE]
        for p, d in far[:5]:
            problems.append("%s: point %r is %.4f m from the drawing" % (label, p, d))
        for v in [p for segment in segments for p in segment] + list(points):
            if not any(math.dist(gltf(v), p) <= TOLERANCE for p in drawn):
                problems.append("%s: vertex %r not drawn" % (label, v))
        # each text's strokes: some within its height of the insertion point
        strokes = placed.get("kivoText", [])
        for t in doc.modelspace().query("TEXT"):
            at, reach = gltf(tuple(t.dxf.insert)), metres * 2 * t.dxf.height
            if not any(math.dist(at, p) <= reach for p in strokes):
                problems.append("%s: no stroke of the text at %r" % (label, tuple(t.dxf.insert)))
    return problems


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
        problems += check_gltf(kivo2vrml, path, work)
        if count == 0:
            problems.append("%s: ezdxf read no geometry" % path)
        failures += bool(problems)
        for problem in problems[:20]:
            print("FAIL " + problem)
    print("ezdxf survey: %d of %d drawings within %g of every point, both VRML versions and glTF"
          % (len(sys.argv) - 3 - failures, len(sys.argv) - 3, TOLERANCE))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
