#!/usr/bin/python3
"""Interop of kivo2vrml -a with an independent DXF library: ezdxf (Debian's
python3-ezdxf) writes drawings of the kinds -a draws as CAD programs show
them (bulged LWPOLYLINEs, splines of several kinds, dimensions, rotated
arrays, extruded ellipses, frozen and off layers, paper space, points,
leaders with their arrowheads, meshes, multilines, multileaders, helices),
as DXF R2000 and R2018, ASCII and binary; each is
converted by the real kivo2vrml -a, and the x and y extent of the VRML
coordinates must agree with the extent of what ezdxf's own renderer (its
drawing add-on, a 2D view from above) displays of the model space. Texts
are left out on both sides: kivo2vrml writes them as text nodes.

Where the two differ on purpose, the drawings keep clear of it: an INSERT on
a frozen layer hides its whole block in CAD programs and in kivo2vrml -a,
while ezdxf's renderer lets a frozen or switched-off layer of an INSERT hide
only the block's entities on layer 0; so the frozen INSERT here holds
entities on layer 0 alone. (An INSERT on a layer that is off hides exactly
its layer-0 entities in all three.) A LINE's invisible flag (group 60) is
not written by ezdxf 0.18 at all; the end-to-end tests cover it.

Usage: /usr/bin/python3 tests/interop/ezdxf_shown_bounds.py <kivo2vrml> [scratch-dir]
"""
import math
import os
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.backend import Backend
from ezdxf.math import BoundingBox, Vec2, Vec3, fit_points_to_cad_cv
from ezdxf.render import forms, mleader
from ezdxf.tools.fonts import FontMeasurements

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ezdxf_bounds import MAX_ERROR, tolerance, vrml_points  # noqa: E402


class ExtentBackend(Backend):
    """Collects every point ezdxf's renderer draws, texts aside. A SPLINE's
    points come from ezdxf's own evaluation of its curve: the renderer draws
    unclamped (closed, uniform) splines over their whole knot range, far
    past the curve, which ezdxf's evaluation ends where it ends."""

    def __init__(self):
        super().__init__()
        self.points = []
        self.in_spline = False

    def enter_entity(self, entity, properties):
        super().enter_entity(entity, properties)
        self.in_spline = entity.dxftype() == "SPLINE"
        if self.in_spline:
            self.points += [Vec3(p) for p in entity.construction_tool().flattening(MAX_ERROR / 10)]

    def exit_entity(self, entity):
        super().exit_entity(entity)
        self.in_spline = False

    def set_background(self, color):
        pass

    def draw_point(self, pos, properties):
        if self.in_spline:
            return
        self.points.append(Vec3(pos))

    def draw_line(self, start, end, properties):
        if self.in_spline:
            return
        self.points += [Vec3(start), Vec3(end)]

    def draw_filled_polygon(self, points, properties):
        if self.in_spline:
            return
        self.points += [Vec3(p) for p in points]

    def draw_path(self, path, properties):
        if self.in_spline:
            return
        self.points += [Vec3(p) for p in path.flattening(MAX_ERROR / 10)]

    def draw_filled_paths(self, paths, holes, properties):
        for path in paths:
            self.draw_path(path, properties)

    def draw_text(self, text, transform, properties, cap_height):
        pass

    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(baseline=0, cap_height=cap_height, x_height=cap_height / 2,
                                descender_height=cap_height / 4)

    def get_text_line_width(self, text, cap_height, font=None):
        return len(text) * cap_height

    def clear(self):
        pass

    def finalize(self):
        pass


def displayed_box(doc):
    backend = ExtentBackend()
    Frontend(RenderContext(doc), backend).draw_layout(doc.modelspace(), finalize=True)
    # ezdxf's renderer leaves HELIX out: its spline as ezdxf evaluates it
    for helix in doc.modelspace().query("HELIX"):
        backend.points += [Vec3(p) for p in helix.construction_tool().flattening(MAX_ERROR / 10)]
    return BoundingBox(backend.points) if backend.points else None


# ---- the cases: each fills a drawing with what -a draws its own way

def case_bulges(doc, msp):
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (2, 0, 0, 0, 1)], format="xyseb", close=True)
    msp.add_lwpolyline([(5, 0, 0, 0, 0), (7, 0, 0, 0, -0.5), (9, 1, 0, 0, 2.0), (10, 4)], format="xyseb")
    msp.add_lwpolyline([(12, 0, 0.2, 0.6, 1), (14, 0, 0.4, 0.4, 0)], format="xyseb")
    msp.add_lwpolyline([(0, 10, 0, 0, 0.7), (3, 12, 0, 0, 0)], format="xyseb",
                       dxfattribs={"extrusion": (0, 0, -1), "elevation": 2})


def case_splines(doc, msp):
    points = [(0, 0, 0), (2, 3, 0), (4, -1, 0), (6, 4, 0), (8, 0, 0)]
    msp.add_open_spline(points, degree=3)
    msp.add_rational_spline([(x, y + 10, z) for x, y, z in points], [1, 2, 0.5, 3, 1], degree=3)
    closed = msp.add_spline()
    closed.set_closed([(x + 20, y, z) for x, y, z in points], degree=3)
    uniform = msp.add_spline()
    uniform.set_uniform([(x + 20, y + 10, z) for x, y, z in points], degree=2)
    msp.add_spline(fit_points=[(0, 20, 0), (3, 24, 0), (6, 19, 0), (9, 23, 0)])
    tangents = msp.add_spline(fit_points=[(20, 20, 0), (23, 24, 0), (26, 19, 0), (29, 23, 0)])
    tangents.dxf.start_tangent = (0, 1, 0)
    tangents.dxf.end_tangent = (1, 0, 0)
    quintic = msp.add_spline()
    quintic.set_open_uniform([(x + 40, y, z) for x, y, z in points] + [(50, 3, 0)], degree=5)


def case_dimensions(doc, msp):
    msp.add_linear_dim(base=(3, 2), p1=(0, 0), p2=(3, 0)).render()
    msp.add_linear_dim(base=(10, 5), p1=(8, 0), p2=(12, 3), angle=30).render()
    msp.add_aligned_dim(p1=(20, 0), p2=(24, 3), distance=1).render()
    msp.add_radius_dim(center=(0, 20), radius=3, angle=45).render()
    msp.add_diameter_dim(center=(10, 20), radius=2, angle=135).render()
    msp.add_angular_dim_2l(base=(25, 25), line1=((20, 20), (30, 20)), line2=((20, 20), (28, 26))).render()


def case_rotated_arrays(doc, msp):
    block = doc.blocks.new("CELL", base_point=(1, 1))
    block.add_line((0, 0), (2, 0))
    block.add_circle((1, 1), 0.5)
    msp.add_blockref("CELL", (5, 5), dxfattribs={
        "rotation": 30, "xscale": 2, "yscale": 0.5, "row_count": 3, "row_spacing": 4,
        "column_count": 2, "column_spacing": 6})
    msp.add_blockref("CELL", (-20, 0), dxfattribs={
        "rotation": -60, "row_count": 2, "row_spacing": 3, "column_count": 3, "column_spacing": 2.5})


def case_extruded_ellipses(doc, msp):
    msp.add_ellipse((0, 0, 0), major_axis=(3, 1, 0), ratio=0.5, start_param=0.3, end_param=2.5,
                    dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_ellipse((10, 0, 0), major_axis=(0, 2, 0), ratio=0.5, dxfattribs={"extrusion": (1, 0, 0)})
    msp.add_ellipse((20, 0, 0), major_axis=(2, 0, 0), ratio=0.4, start_param=1, end_param=5,
                    dxfattribs={"extrusion": (0, 0.6, 0.8)})


def case_visibility(doc, msp):
    doc.layers.add("FROZEN").freeze()
    doc.layers.add("OFF").off()
    doc.layers.add("ON")
    block = doc.blocks.new("PART")
    block.add_line((0, 0), (1, 1))                                     # layer 0: takes the INSERT's
    block.add_circle((0, 0), 1, dxfattribs={"layer": "ON"})
    hidden = doc.blocks.new("HIDDEN")
    hidden.add_line((0, 0), (1, 1))
    msp.add_line((0, 0), (1, 0), dxfattribs={"layer": "ON"})
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "FROZEN"})
    msp.add_line((0, 0), (-100, 0), dxfattribs={"layer": "OFF"})
    msp.add_blockref("PART", (10, 10), dxfattribs={"layer": "OFF"})      # the circle only
    msp.add_blockref("PART", (20, 20), dxfattribs={"layer": "ON"})
    msp.add_blockref("HIDDEN", (200, 200), dxfattribs={"layer": "FROZEN"})
    doc.layout("Layout1").add_line((0, 0), (0, -100))                     # paper space


def case_arrowheads_and_mlines(doc, msp):
    # leaders with arrowheads of a style's size and of their own, whose
    # sides lie inside the box of the rest (ezdxf draws its arrowhead 0.164
    # of its length wide on each side, CAD's default arrowhead is a sixth);
    # multilines of the standard style and of one with three elements, a
    # fill and square caps, open and closed
    style = doc.dimstyles.new("ARROWS")
    style.dxf.dimasz = 0.8
    style.dxf.dimscale = 2
    msp.add_leader([(0, 0), (4, 0)], dimstyle="ARROWS")
    msp.add_leader([(5, 10), (5, 14), (8, 14)], dimstyle="ARROWS", override={"dimasz": 1.5})
    msp.add_mline([(10, 0), (20, 0), (20, 5)], dxfattribs={"justification": 1})
    wall = doc.mline_styles.new("WALL3")
    wall.dxf.flags = 1 + 16 + 256
    wall.elements.append(0.75, 1)
    wall.elements.append(0, 0)
    wall.elements.append(-0.25, 256)
    msp.add_mline([(30, 0), (34, 0), (34, 3), (30, 3)], close=True, dxfattribs={"style_name": "WALL3"})
    msp.add_mline([(40, 0), (44, 2)], dxfattribs={"style_name": "WALL3", "scale_factor": 2})


def case_multileaders_and_helices(doc, msp):
    # multileaders with an MTEXT note (left out on both sides) and with a
    # block turned by 30 degrees, several leader lines, landings; a helix of
    # two turns
    note = msp.add_multileader_mtext("Standard")
    note.set_content("NOTE", char_height=0.5)
    note.add_leader_line(mleader.ConnectionSide.left, [Vec2(-3, -2)])
    note.add_leader_line(mleader.ConnectionSide.right, [Vec2(12, -1), Vec2(14, 3)])
    note.build(insert=Vec2(5, 5))
    block = doc.blocks.new("MARK")
    block.add_circle((0, 0), 0.5)
    block.add_line((0, 0), (3, 0))
    mark = msp.add_multileader_block("Standard")
    mark.set_content("MARK")
    mark.add_leader_line(mleader.ConnectionSide.left, [Vec2(20, 0)])
    mark.build(insert=Vec2(50, 5), rotation=30)  # the block's line ends the box to the right and above
    points = list(forms.helix(radius=2, pitch=1.5, turns=2, resolution=16, ccw=False))
    helix = msp.new_entity("HELIX", {
        "axis_base_point": (0, 0, 0), "start_point": (2, 0, 0), "axis_vector": (0, 0, 1), "radius": 2,
        "turns": 2, "turn_height": 1.5, "handedness": 0})
    helix.apply_construction_tool(fit_points_to_cad_cv([Vec3(p) + Vec3(40, 20, 0) for p in points]))


def case_points_leaders_meshes(doc, msp):
    msp.add_point((1, 2))
    msp.add_point((-3, 5))
    msp.add_leader([(10, 0), (12, 3), (15, 3)])
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = [(20, 0, 0), (22, 0, 0), (22, 2, 1), (20, 2, 1), (21, 5, 0)]
        data.faces = [(0, 1, 2, 3), (3, 2, 4)]


CASES = [case_bulges, case_splines, case_dimensions, case_rotated_arrays, case_extruded_ellipses,
         case_visibility, case_points_leaders_meshes, case_arrowheads_and_mlines, case_multileaders_and_helices]

VERSIONS = ["R2000", "R2018"]


def compare(expected, points):
    """Text describing the disagreement in x and y, or None."""
    if not points:
        return "expected the box %s, got no coordinates" % (expected,)
    got = BoundingBox(points)
    wrong = []
    for name, want, have in (("min", expected.extmin, got.extmin), ("max", expected.extmax, got.extmax)):
        for axis in range(2):
            if abs(want[axis] - have[axis]) > tolerance(want[axis]):
                wrong.append("%s.%s: ezdxf %.6f, kivo2vrml %.6f" % (name, "xy"[axis], want[axis], have[axis]))
    return "; ".join(wrong) or None


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-shown-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    for version in VERSIONS:
        for case in CASES:
            doc = ezdxf.new(version, setup=True)
            case(doc, doc.modelspace())
            expected = None
            for fmt in ("asc", "bin"):
                name = "shown_%s_%s_%s" % (case.__name__[5:], version, fmt)
                path = os.path.join(work, name + ".dxf")
                doc.saveas(path, fmt=fmt)
                # what ezdxf displays of the file it wrote (it does not write
                # every attribute it keeps, such as a LINE's invisible flag)
                if expected is None:
                    expected = displayed_box(ezdxf.readfile(path))
                for vrml2 in (False, True):
                    checked += 1
                    args = [kivo2vrml, "-a", path, "-e", str(MAX_ERROR)] + (["-vrml2"] if vrml2 else [])
                    run = subprocess.run(args, capture_output=True)
                    err = run.stderr.decode("ascii", "replace")
                    label = name + (" -vrml2" if vrml2 else "")
                    if run.returncode != 0 or err:
                        problem = "exit status %d, stderr %r" % (run.returncode, err)
                    else:
                        problem = compare(expected, vrml_points(run.stdout.decode("utf-8")))
                    if problem:
                        failures += 1
                        print("FAIL %s: %s" % (label, problem))
    print("ezdxf interop -a: %d of %d conversions agree with the extents ezdxf displays (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
