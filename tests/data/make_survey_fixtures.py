#!/usr/bin/python3
# Writes the survey fixtures survey_r12.dxf (ASCII DXF R12), survey_r2000.dxf
# (ASCII DXF R2000) and survey_r2000_binary.dxf (binary DXF R2000) with
# Debian's python3-ezdxf, an independent DXF writer: a detail of a site plan
# in UTM coordinates, drawn to the millimetre; and survey_kinds_r2000.dxf,
# the kinds whose points are stored groups (HATCH, DIMENSION, XLINE, RAY)
# and circles in object coordinates of their own on the same site. Run
# with /usr/bin/python3 from this directory; the files are committed, so
# this is only needed to remake them. tests/interop/ezdxf_survey.py checks every point kivo2vrml -a
# draws for them.
import ezdxf

EAST, NORTH = 512345.678, 5612345.123
Z = 101.25  # the ground: the drawing is flat but for a millimetre


def fill(doc):
    doc.layers.add("TICKS", color=1)
    doc.layers.add("PLOT", color=3)
    msp = doc.modelspace()
    # ten 5 cm ticks 10 cm apart
    for i in range(10):
        msp.add_line((EAST + 0.1 * i, NORTH, Z), (EAST + 0.1 * i, NORTH + 0.05, Z),
                     dxfattribs={"layer": "TICKS"})
    # a 5 cm circle, a quarter arc of 2 cm, a survey point and its label
    msp.add_circle((EAST + 0.5, NORTH + 0.5, Z), 0.025, dxfattribs={"color": 5})
    msp.add_arc((EAST + 0.75, NORTH + 0.25, Z), 0.02, 0, 90, dxfattribs={"color": 6})
    msp.add_point((EAST + 0.2, NORTH + 0.8, Z - 0.003), dxfattribs={"color": 2})
    msp.add_text("P 17", dxfattribs={"insert": (EAST + 0.001, NORTH + 0.2, Z), "height": 0.05})
    # a marker block, a cross 2 cm wide, set on a surveyed point
    block = doc.blocks.new(name="MARK")
    block.add_line((-0.01, 0), (0.01, 0))
    block.add_line((0, -0.01), (0, 0.01))
    msp.add_blockref("MARK", (EAST + 0.3, NORTH + 0.6, Z), dxfattribs={"color": 4})
    # a sloped face a millimetre out of plane
    msp.add_3dface([(EAST + 0.6, NORTH + 0.6, Z), (EAST + 0.7, NORTH + 0.6, Z + 0.001),
                    (EAST + 0.7, NORTH + 0.7, Z + 0.002), (EAST + 0.6, NORTH + 0.7, Z + 0.001)],
                   dxfattribs={"color": 7})
    return msp


def plot_outline():
    return [(EAST, NORTH), (EAST + 1.001, NORTH), (EAST + 1.001, NORTH + 1.002), (EAST, NORTH + 1.002)]


r12 = ezdxf.new("R12")
fill(r12).add_polyline2d(plot_outline(), close=True, dxfattribs={"layer": "PLOT", "elevation": (0, 0, Z)})
r12.saveas("survey_r12.dxf")

for fmt, name in (("asc", "survey_r2000.dxf"), ("bin", "survey_r2000_binary.dxf")):
    r2000 = ezdxf.new("R2000")
    fill(r2000).add_lwpolyline(plot_outline(), close=True, dxfattribs={"layer": "PLOT", "elevation": Z})
    r2000.saveas(name, fmt=fmt)


def fill_kinds(doc):
    """The kinds whose points are stored groups, and entities in object
    coordinates of their own, on the same site: survey_kinds_r2000.dxf."""
    doc.layers.add("HATCH", color=1)
    doc.layers.add("DIMS", color=3)
    msp = doc.modelspace()
    # a solid hatch of a polyline path (one side an arc) and an edge path
    # (a line, a circular and an elliptic arc), a pattern hatch of a square
    hatch = msp.add_hatch(color=1, dxfattribs={"layer": "HATCH", "elevation": (0, 0, Z)})
    hatch.paths.add_polyline_path([(EAST, NORTH - 0.2, 0.4), (EAST + 0.1, NORTH - 0.2, 0),
                                   (EAST + 0.1, NORTH - 0.1, 0), (EAST, NORTH - 0.1, 0)], is_closed=True)
    edges = hatch.paths.add_edge_path()
    edges.add_line((EAST + 0.2, NORTH - 0.2), (EAST + 0.3, NORTH - 0.2))
    edges.add_arc((EAST + 0.3, NORTH - 0.15), 0.05, -90, 90)
    edges.add_ellipse((EAST + 0.25, NORTH - 0.1), (-0.05, 0), 0.5, 0, 180, ccw=True)
    edges.add_line((EAST + 0.2, NORTH - 0.1), (EAST + 0.2, NORTH - 0.2))
    pattern = msp.add_hatch(color=2, dxfattribs={"layer": "HATCH", "elevation": (0, 0, Z)})
    pattern.set_pattern_fill("ANSI31", scale=0.01)
    pattern.paths.add_polyline_path([(EAST + 0.4, NORTH - 0.2), (EAST + 0.5, NORTH - 0.2),
                                     (EAST + 0.5, NORTH - 0.1), (EAST + 0.4, NORTH - 0.1)], is_closed=True)
    # a linear dimension of half a metre, its block drawn by ezdxf
    dimension = msp.add_linear_dim(base=(EAST + 0.25, NORTH + 1.2, Z), p1=(EAST, NORTH + 1.1, Z),
                                   p2=(EAST + 0.5, NORTH + 1.1, Z), dxfattribs={"layer": "DIMS"},
                                   override={"dimtxt": 0.02, "dimasz": 0.01, "dimexe": 0.01, "dimexo": 0.005})
    dimension.render()
    # construction lines through surveyed points
    msp.add_xline((EAST + 0.4, NORTH + 0.4, Z), (0.6, 0.8, 0), dxfattribs={"color": 4})
    msp.add_ray((EAST + 0.1, NORTH + 0.9, Z), (1, 0, 0), dxfattribs={"color": 5})
    # circles in object coordinates of their own: mirrored and tilted
    for centre, extrusion in (((EAST + 0.9, NORTH + 0.1, Z), (0, 0, -1)),
                              ((EAST + 0.9, NORTH + 0.3, Z), (0, 0.6, 0.8))):
        ocs = ezdxf.math.OCS(extrusion)
        msp.add_circle(ocs.from_wcs(centre), 0.02, dxfattribs={"color": 6, "extrusion": extrusion})


kinds = ezdxf.new("R2000")
fill_kinds(kinds)
kinds.saveas("survey_kinds_r2000.dxf")
