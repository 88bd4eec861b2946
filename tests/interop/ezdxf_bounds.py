#!/usr/bin/python3
"""Interop with an independent DXF library: ezdxf (Debian's python3-ezdxf)
writes drawings of every entity kind that kivo2vrml draws, as DXF R12 and
R2000, ASCII and binary; each is converted by the real kivo2vrml, and the
world bounding box of the VRML coordinates must agree with the one ezdxf
computes for the same entities.

Where kivo2vrml draws differently on purpose, the expected box is made from
what it draws instead: INSERT array offsets are not rotated with the block,
ELLIPSE ignores its extrusion direction, LWPOLYLINE bulges are straight,
a thickness extrudes along the extrusion direction, and single POINTs are not
written at all.

Usage: /usr/bin/python3 tests/interop/ezdxf_bounds.py <kivo2vrml> [scratch-dir]
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import bbox
from ezdxf.math import BoundingBox, Vec3

# curves are converted with this chord error; the vertices lie on the curve,
# so each side of the box may fall short by at most this much
MAX_ERROR = 0.001


def thickened(box, thickness, extrusion=(0, 0, 1)):
    """The box swept by an extrusion of thickness along extrusion."""
    if not thickness:
        return box
    offset = Vec3(extrusion).normalize() * thickness
    result = BoundingBox([box.extmin, box.extmax])
    result.extend([box.extmin + offset, box.extmax + offset])
    return result


def scratch_entity(doc, entity):
    """A copy of entity in doc's modelspace that a case may change freely."""
    copy = entity.copy()
    doc.modelspace().add_entity(copy)
    return copy


# ---- the cases: each adds entities to a modelspace and returns the box
# kivo2vrml must draw (None: nothing drawn). r2000 tells the DXF version.

def case_line(doc, msp, r2000):
    a = msp.add_line((1, 2, 3), (-4.5, 7.25, -1))
    b = msp.add_line((10, 0, 0), (12, 1, 0), dxfattribs={"thickness": 2.5})
    return bbox.extents([a]).union(thickened(bbox.extents([b]), 2.5))


def case_point(doc, msp, r2000):
    # the lone point is not written; the thick one is a line along z
    msp.add_point((100, 100, 100))
    thick = msp.add_point((3, 4, 5), dxfattribs={"thickness": -2})
    return thickened(bbox.extents([thick]), -2)


def case_circle(doc, msp, r2000):
    a = msp.add_circle((1, 1, 0), 2.5)
    b = msp.add_circle((-10, 4, 1), 0.75, dxfattribs={"thickness": 1.5})
    # in the plane of another extrusion direction: object coordinates
    c = msp.add_circle((5, 0, 2), 1.0, dxfattribs={"extrusion": (0, 0, -1)})
    d = msp.add_circle((0, 3, 0), 1.25, dxfattribs={"extrusion": (1, 1, 1)})
    return bbox.extents([a, c, d]).union(thickened(bbox.extents([b]), 1.5))


def case_arc(doc, msp, r2000):
    arcs = [
        msp.add_arc((0, 0, 0), 2, 10, 100),
        msp.add_arc((5, 5, 0), 1.5, 300, 60),    # across 0 degrees
        msp.add_arc((-5, 2, 1), 3, 200, 190),    # nearly a full turn
        msp.add_arc((2, -6, 0), 1, 45, 135, dxfattribs={"extrusion": (0, 0, -1)}),
        msp.add_arc((8, -3, 0), 2, 0, 270, dxfattribs={"extrusion": (0, 1, 1)}),
    ]
    return bbox.extents(arcs)


def case_ellipse(doc, msp, r2000):
    if not r2000:
        return "skip"
    full = msp.add_ellipse((1, 2, 0), major_axis=(3, 1, 0), ratio=0.4)
    part = msp.add_ellipse((-6, 0, 0), major_axis=(0, 2, 0), ratio=0.5,
                           start_param=0.3, end_param=4.0)
    # kivo2vrml draws an ELLIPSE as if its extrusion were (0, 0, 1): a
    # flipped one is mirrored, so the box is that of the unflipped ellipse
    flipped = msp.add_ellipse((6, -3, 0), major_axis=(2, 0, 0), ratio=0.6,
                              start_param=0.0, end_param=2.0,
                              dxfattribs={"extrusion": (0, 0, -1)})
    expected = bbox.extents([full, part])
    shadow = ezdxf.new("R2000").modelspace().add_ellipse(
        (6, -3, 0), major_axis=(2, 0, 0), ratio=0.6, start_param=0.0, end_param=2.0)
    assert flipped.dxf.extrusion == (0, 0, -1)
    return expected.union(bbox.extents([shadow]))


def case_3dface(doc, msp, r2000):
    quad = msp.add_3dface([(0, 0, 0), (4, 0, 1), (4, 3, 2), (0, 3, -1)])
    tri = msp.add_3dface([(10, 10, 10), (12, 10, 10), (11, 13, 9)])
    return bbox.extents([quad, tri])


def corners_box(points, extrusion=(0, 0, 1), thickness=0.0):
    """Box of SOLID or TRACE corners given in object coordinates."""
    from ezdxf.math import OCS
    ocs = OCS(extrusion)
    world = [ocs.to_wcs(Vec3(p)) for p in points]
    return thickened(BoundingBox(world), thickness, extrusion)


def case_solid(doc, msp, r2000):
    a = [(0, 0), (2, 0), (0, 1), (2, 1.5)]
    msp.add_solid(a)
    b = [(5, 5), (7, 5), (6, 8)]
    msp.add_solid(b, dxfattribs={"thickness": 3})
    c = [(1, 1), (2, 1), (1, 2), (2, 2)]
    msp.add_solid(c, dxfattribs={"extrusion": (0, 0, -1), "thickness": 1})
    return (corners_box(a).union(corners_box(b, thickness=3))
            .union(corners_box(c, (0, 0, -1), 1)))


def case_trace(doc, msp, r2000):
    a = [(0, 0), (3, 0), (0, 1), (3, 1)]
    msp.add_trace(a)
    b = [(-4, -4), (-2, -4), (-4, -1), (-2, -1)]
    msp.add_trace(b, dxfattribs={"extrusion": (1, 0, 1)})
    return corners_box(a).union(corners_box(b, (1, 0, 1)))


def case_polyline2d(doc, msp, r2000):
    # bulges at elevation 0 are arcs, as ezdxf draws them
    open_line = msp.add_polyline2d([(0, 0), (4, 0), (4, 3), (1, 5)])
    bulged = msp.add_polyline2d([(10, 0, 0, 0, 1), (14, 0, 0, 0, -0.5), (14, 4)],
                                format="xyseb")
    closed = msp.add_polyline2d([(-5, -5), (-2, -5), (-3, -1)], close=True)
    return bbox.extents([open_line, bulged, closed])


def case_polyline3d(doc, msp, r2000):
    a = msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (-2, 5, 1), (4, -1, 7)])
    b = msp.add_polyline3d([(10, 10, 10), (11, 10, 12), (10, 13, 9)], close=True)
    return bbox.extents([a, b])


def case_polymesh(doc, msp, r2000):
    mesh = msp.add_polymesh(size=(3, 4))
    for m in range(3):
        for n in range(4):
            mesh.set_mesh_vertex((m, n), (m * 2.0, n * 1.5, math.sin(m + n)))
    return bbox.extents([mesh])


def case_polyface(doc, msp, r2000):
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (3, 0, 0), (3, 2, 1), (0, 2, 1)])
    face.append_face([(3, 0, 0), (5, 1, 2), (3, 2, 1)])
    return bbox.extents([face])


def case_lwpolyline(doc, msp, r2000):
    if not r2000:
        return "skip"
    straight = msp.add_lwpolyline([(0, 0), (5, 1), (3, 4)], dxfattribs={"elevation": 2.0})
    # kivo2vrml draws LWPOLYLINE bulges as straight segments
    bulged = msp.add_lwpolyline([(10, 0, 0, 0, 1), (14, 0, 0, 0, 0.5), (12, 3)],
                                format="xyseb", close=True)
    flat = scratch_entity(ezdxf.new("R2000"), bulged)
    flat.set_points([(x, y, s, e, 0) for x, y, s, e, _ in bulged.get_points("xyseb")],
                    format="xyseb")
    return bbox.extents([straight, flat])


def make_block(doc):
    block = doc.blocks.new("PART", base_point=(1, 0, 0))
    block.add_line((0, 0, 0), (2, 0, 0))
    block.add_circle((2, 1, 0), 0.5)
    block.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1)])
    inner = doc.blocks.new("NEST")
    inner.add_blockref("PART", (0, 0, 3), dxfattribs={"rotation": 45})
    inner.add_line((0, 0, 0), (0, 0, -1))


def case_insert(doc, msp, r2000):
    make_block(doc)
    refs = [
        msp.add_blockref("PART", (5, 5, 0), dxfattribs={"xscale": 2, "rotation": 90}),
        msp.add_blockref("PART", (-3, 0, 1), dxfattribs={"xscale": 0.5, "yscale": 3,
                                                        "zscale": 2, "rotation": 30}),
        msp.add_blockref("PART", (0, -8, 0), dxfattribs={"extrusion": (0, 1, 1)}),
        msp.add_blockref("NEST", (10, 0, 0), dxfattribs={"rotation": -20}),
    ]
    # an unrotated array: the offsets agree with ezdxf's
    grid = msp.add_blockref("PART", (20, 20, 0))
    grid.grid(size=(2, 3), spacing=(4, 5))
    refs.append(grid)
    return bbox.extents(refs)


def case_insert_rotated_array(doc, msp, r2000):
    make_block(doc)
    ref = msp.add_blockref("PART", (0, 0, 0), dxfattribs={"rotation": 30, "xscale": 1.5})
    ref.grid(size=(3, 2), spacing=(6, 4))   # 3 rows 6 apart, 2 columns 4 apart
    # kivo2vrml adds each cell's offset in the parent's coordinates,
    # neither rotated nor scaled: one unrotated offset per cell
    shadow = ezdxf.new(doc.dxfversion)
    make_block(shadow)
    cells = []
    for row in range(3):
        for column in range(2):
            cells.append(shadow.modelspace().add_blockref(
                "PART", (column * 4, row * 6, 0), dxfattribs={"rotation": 30, "xscale": 1.5}))
    return bbox.extents(cells)


CASES = [
    case_line, case_point, case_circle, case_arc, case_ellipse, case_3dface, case_solid,
    case_trace, case_polyline2d, case_polyline3d, case_polymesh, case_polyface,
    case_lwpolyline, case_insert, case_insert_rotated_array,
]

VERSIONS = ["R12", "R2000"]


def vrml_points(text):
    """Every coordinate of every point list of a VRML 1.0 or 2.0 scene."""
    points = []
    for block in re.findall(r"point \[(.*?)\]", text, re.S):
        for entry in block.split(","):
            fields = entry.split()
            if fields:
                assert len(fields) == 3, entry
                points.append(Vec3(*map(float, fields)))
    return points


def tolerance(value):
    # curve chords, and the 32-bit floats that kivo2vrml holds every value in
    return MAX_ERROR * 1.01 + 2e-6 * max(1.0, abs(value))


def compare(expected, points):
    """Text describing the disagreement, or None."""
    if expected is None:
        return None if not points else "expected no coordinates, got %d" % len(points)
    if not points:
        return "expected the box %s, got no coordinates" % (expected,)
    got = BoundingBox(points)
    wrong = []
    for name, want, have in (("min", expected.extmin, got.extmin), ("max", expected.extmax, got.extmax)):
        for axis in range(3):
            if abs(want[axis] - have[axis]) > tolerance(want[axis]):
                wrong.append("%s.%s: ezdxf %.6f, kivo2vrml %.6f" % (name, "xyz"[axis], want[axis], have[axis]))
    return "; ".join(wrong) or None


def convert(kivo2vrml, path, vrml2):
    args = [kivo2vrml, path, "-e", str(MAX_ERROR)] + (["-vrml2"] if vrml2 else [])
    run = subprocess.run(args, capture_output=True)
    return run.returncode, run.stdout.decode("ascii"), run.stderr.decode("ascii", "replace")


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    for version in VERSIONS:
        for case in CASES:
            doc = ezdxf.new(version)
            expected = case(doc, doc.modelspace(), version != "R12")
            if expected == "skip":
                continue
            for fmt in ("asc", "bin"):
                name = "%s_%s_%s" % (case.__name__[5:], version, fmt)
                path = os.path.join(work, name + ".dxf")
                doc.saveas(path, fmt=fmt)
                for vrml2 in (False, True):
                    checked += 1
                    status, out, err = convert(kivo2vrml, path, vrml2)
                    label = name + (" -vrml2" if vrml2 else "")
                    if status != 0 or err:
                        problem = "exit status %d, stderr %r" % (status, err)
                    else:
                        problem = compare(expected, vrml_points(out))
                    if problem:
                        failures += 1
                        print("FAIL %s: %s" % (label, problem))
    print("ezdxf interop: %d of %d conversions agree with ezdxf's bounding boxes (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
