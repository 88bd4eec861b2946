#!/usr/bin/python3
"""Has ezdxf read a new drawing holding every kind the library adds.

Usage: ezdxf_every_kind.py KIVO_EVERY_KIND [WORKDIR]

kivo_every_kind writes the drawing in R2000 (on the heap and in an arena:
the same bytes) and in R12. ezdxf's readfile reads each and recover's
auditor reports no error; handles are unique below $HANDSEED and owners are
the spaces' BLOCK_RECORDs (ezdxf_examples.py's check); each entity is what
the helper asked for: its kind, its shared groups (layer, colour, linetype,
lineweight, thickness, extrusion) and its own values.
"""
import filecmp
import math
import os
import subprocess
import sys
import tempfile

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ezdxf_examples  # noqa: E402  (the handle and owner check)

problems = []


def expect(path, what, got, want):
    if got != want:
        problems.append("%s: %s is %r, not %r" % (path, what, got, want))


def near(a, b):
    return all(math.isclose(x, y, abs_tol=1e-12) for x, y in zip(a, b))


def common(path, entity, thick, upside_down, r12):
    name = entity.dxftype()
    expect(path, name + " layer", entity.dxf.layer, "KINDS")
    expect(path, name + " colour", entity.dxf.color, 4)
    expect(path, name + " linetype", entity.dxf.linetype, "DASHED")
    if not r12:
        expect(path, name + " lineweight", entity.dxf.lineweight, 35)
    if entity.dxf.is_supported("thickness"):
        expect(path, name + " thickness", entity.dxf.thickness, 0.5 if thick else 0)
    if entity.dxf.is_supported("extrusion"):
        expect(path, name + " extrusion", tuple(entity.dxf.extrusion), (0, 0, -1) if upside_down else (0, 0, 1))


def check(path, r12):
    doc = ezdxf.readfile(path)
    errors = ezdxf_examples.audit_errors(path)
    if errors:
        problems.append("%s: auditor %s" % (path, errors[:3]))
    ezdxf_examples.check_handles(path)
    layer = doc.layers.get("KINDS")
    expect(path, "layer KINDS", (layer.color, layer.dxf.linetype), (2, "DASHED"))
    msp = list(doc.modelspace())
    kinds = ["LINE", "POINT", "CIRCLE", "ARC", "POLYLINE", "POLYLINE", "POLYLINE", "3DFACE", "SOLID", "TEXT"]
    if not r12:
        kinds += ["ELLIPSE", "LWPOLYLINE", "MTEXT", "SPLINE", "HATCH"]
    kinds.append("INSERT")
    expect(path, "model space", [e.dxftype() for e in msp], kinds)
    if len(msp) != len(kinds):
        return
    thick = {"LINE", "POINT", "CIRCLE", "SOLID", "TEXT", "LWPOLYLINE"}
    for index, entity in enumerate(msp):
        upside_down = entity.dxftype() not in thick and not (index == 4)
        common(path, entity, entity.dxftype() in thick or index == 4, upside_down, r12)
    line, point, circle, arc, flat, spatial, mesh, face, solid, text = msp[:10]
    expect(path, "LINE", (tuple(line.dxf.start), tuple(line.dxf.end)), ((0, 0, 0), (1.25, 2, 0.5)))
    expect(path, "POINT", tuple(point.dxf.location), (1, 2, 3))
    expect(path, "CIRCLE", (tuple(circle.dxf.center), circle.dxf.radius), ((5, 2.5, 0), 2))
    expect(path, "ARC", (arc.dxf.radius, arc.dxf.start_angle, arc.dxf.end_angle), (2, 10, 100))
    vertices = [(tuple(v.dxf.location), v.dxf.start_width, v.dxf.end_width, v.dxf.bulge) for v in flat.vertices]
    expect(path, "2D POLYLINE", (flat.get_mode(), flat.is_closed, flat.dxf.elevation[2], vertices),
           ("AcDb2dPolyline", True, 0.5, [((0, 0, 0.5), 0, 0, 0), ((4, 0, 0.5), 0.1, 0.2, 0), ((4, 3, 0.5), 0, 0, 0.5)]))
    expect(path, "3D POLYLINE", (spatial.get_mode(), [tuple(v.dxf.location) for v in spatial.vertices]),
           ("AcDb3dPolyline", [(0, 0, 0), (1, 0, 1), (2, 0, 0)]))
    expect(path, "mesh", (mesh.get_mode(), mesh.dxf.m_count, mesh.dxf.n_count, mesh.is_n_closed, len(mesh.vertices)),
           ("AcDbPolygonMesh", 2, 3, True, 6))
    expect(path, "3DFACE", [tuple(face.dxf.get("vtx%d" % i)) for i in range(4)],
           [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    expect(path, "SOLID", tuple(solid.dxf.vtx2), (1, 1, 0))
    expect(path, "TEXT", (text.dxf.text, tuple(text.dxf.insert), text.dxf.height, text.dxf.rotation),
           ("kivo", (1, 1, 0), 0.5, 30))
    if not r12:
        ellipse, lw, mtext, spline, hatch = msp[10:15]
        expect(path, "ELLIPSE", (tuple(ellipse.dxf.major_axis), ellipse.dxf.ratio, ellipse.dxf.end_param),
               ((3, 1, 0), 0.5, 3))
        expect(path, "LWPOLYLINE", (lw.closed, lw.dxf.elevation, list(lw.get_points("xyseb"))),
               (True, 0.5, [(0, 0, 0, 0, 0), (4, 0, 0.1, 0.2, 0), (4, 3, 0, 0, 0.5)]))
        expect(path, "MTEXT", (mtext.text, mtext.dxf.char_height, mtext.dxf.width), ("two\\Plines", 0.5, 10))
        expect(path, "SPLINE", (spline.dxf.degree, list(spline.knots), len(spline.control_points)),
               (3, [0, 0, 0, 0, 1, 1, 1, 1], 4))
        paths = [[tuple(v) for v in p.vertices] for p in hatch.paths]
        expect(path, "HATCH", (hatch.dxf.solid_fill, hatch.dxf.pattern_name, paths),
               (1, "SOLID", [[(0, 0, 0), (4, 0, 0), (4, 3, 0.5)], [(1, 0.5, 0), (2, 0.5, 0), (2, 1.5, 0)]]))
    insert = msp[-1]
    values = [(a.dxf.tag, a.dxf.text) for a in insert.attribs]
    expect(path, "INSERT", (insert.dxf.name, tuple(insert.dxf.insert), insert.dxf.xscale, insert.dxf.rotation, values),
           ("PART", (5, 5, 0), 2, 90, [("NUMBER", "42"), ("MAKER", "kivo")]))
    # the ATTRIB stands where the reference puts its ATTDEF: (1,2) - base (1,1), scaled by 2, turned by 90
    if len(insert.attribs) == 2 and not near(insert.attribs[1].dxf.insert, (3, 5, 0)):
        problems.append("%s: ATTRIB MAKER at %s" % (path, insert.attribs[1].dxf.insert))
    block = doc.blocks.get("PART")
    expect(path, "block PART", [e.dxftype() for e in block], ["LINE", "ATTDEF", "ATTDEF"])
    expect(path, "block PART base", tuple(block.block.dxf.base_point), (1, 1, 0))
    expect(path, "paper space", [e.dxftype() for e in doc.layouts.active_layout()], ["CIRCLE"])


def main():
    helper = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="kivo-every-kind-")
    os.makedirs(work, exist_ok=True)
    runs = {"r2000": [], "r2000-arena": ["-arena"], "r12": ["-r12"]}
    for name, flags in runs.items():
        subprocess.run([helper] + flags + [os.path.join(work, name + ".dxf")], check=True)
    if not filecmp.cmp(os.path.join(work, "r2000.dxf"), os.path.join(work, "r2000-arena.dxf"), shallow=False):
        problems.append("the arena drawing differs from the heap one")
    check(os.path.join(work, "r2000.dxf"), False)
    check(os.path.join(work, "r12.dxf"), True)
    problems.extend(ezdxf_examples.failures)
    for p in problems:
        print(p, file=sys.stderr)
    print("ezdxf every kind: R2000 and R12 drawings, %d problems (drawings in %s)" % (len(problems), work))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
