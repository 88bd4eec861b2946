#!/usr/bin/python3
# Writes the fixtures shown_kinds_*.dxf with ezdxf (Debian's python3-ezdxf):
# one small R2000 drawing for each kind that -a draws beyond the classic
# output's (LARGE_RADIAL_DIMENSION, HELIX, ATTDEF, ...). Run from this
# directory, with the names of the fixtures to remake or none for all; the
# files are committed, so this is only needed to remake them.
import sys

import ezdxf
from ezdxf.math import Vec2, fit_points_to_cad_cv
from ezdxf.render import forms, mleader


def large_radial_dimension(doc, msp):
    # its block as CAD draws it: the jogged dimension line and the
    # arrowhead; the entity itself ezdxf 0.18 reads but does not write, so
    # its groups are put in by hand (splice), moved by a clone offset (12)
    # of (1, 0)
    block = doc.blocks.new_anonymous_block("D")
    block.add_line((10, 10), (8, 9))
    block.add_line((8, 9), (8.5, 8))
    block.add_line((8.5, 8), (4, 6))
    block.add_solid([(10, 10), (9.6, 9.6), (9.7, 9.9)])
    doc.layers.add("DIM")
    return [(0, "LARGE_RADIAL_DIMENSION"), (5, "A0"), (330, msp.layout_key), (100, "AcDbEntity"), (8, "DIM"),
            (62, 3), (100, "AcDbDimension"), (280, 0), (2, block.name), (10, -100), (20, -100), (30, 0),
            (11, 7), (21, 8), (31, 0), (12, 1), (22, 0), (32, 0), (70, 41), (71, 5), (42, 15), (3, "Standard"),
            (100, "AcDbRadialDimensionLarge"), (13, 10), (23, 10), (33, 0), (14, 4), (24, 6), (34, 0),
            (15, 8.5), (25, 8), (35, 0), (40, 0), (50, 0.785)]


def helix(doc, msp):
    # the spline through 8 points a turn of a one-turn helix of radius 2
    # and pitch 1 about the z axis, counterclockwise
    points = list(forms.helix(radius=2, pitch=1, turns=1, resolution=8, ccw=True))
    entity = msp.new_entity("HELIX", {
        "axis_base_point": (0, 0, 0), "start_point": (2, 0, 0), "axis_vector": (0, 0, 1),
        "radius": 2, "turns": 1, "turn_height": 1, "handedness": 1, "color": 4})
    entity.apply_construction_tool(fit_points_to_cad_cv(points))


def attdef(doc, msp):
    # in model space CAD shows the tag; inside a block only the INSERT's
    # attribute is shown, never the definition
    msp.add_attdef("ROOM_NO", (1, 2), dxfattribs={"height": 0.5, "color": 2}).dxf.text = "101"
    block = doc.blocks.new("DOOR")
    block.add_line((0, 0), (1, 0))
    block.add_attdef("WIDTH", (0, 1), dxfattribs={"height": 0.25}).dxf.text = "900"
    insert = msp.add_blockref("DOOR", (10, 0))
    insert.add_attrib("WIDTH", "800", (10, 1), dxfattribs={"height": 0.25})


def splice(name, pairs):
    """Puts the groups pairs at the end of the ENTITIES section of name."""
    with open(name) as f:
        lines = f.read().split("\n")
    at = lines.index("ENTITIES")
    while lines[at] != "ENDSEC":
        at += 2
    at -= 1  # the group code 0 before ENDSEC
    lines[at:at] = [item for code, value in pairs for item in ("%3d" % code, str(value))]
    with open(name, "w") as f:
        f.write("\n".join(lines))


def leader(doc, msp):
    # the arrowhead at (0, 0), pointing away from (3, 4): of the style's
    # DIMASZ 0.25 times DIMSCALE 2, then as the leader's own override 0.5
    # times 2; a leader without arrowhead (71 = 0) in colour 3
    style = doc.dimstyles.new("ARROWS")
    style.dxf.dimasz = 0.25
    style.dxf.dimscale = 2
    msp.add_leader([(0, 0), (3, 4), (6, 4)], dimstyle="ARROWS")
    msp.add_leader([(10, 0), (10, 3)], dimstyle="ARROWS", override={"dimasz": 0.5})
    msp.add_leader([(20, 0), (23, 0)], dimstyle="ARROWS", dxfattribs={"has_arrowhead": 0, "color": 3})


def mline(doc, msp):
    # the standard style (elements at +-0.5 BYLAYER) on a layer of colour
    # 5, zero justified; a closed one of a style with three elements (one
    # in colour 1, one BYBLOCK), a fill of colour 8 and square caps, which
    # a closed MLINE does not draw, and an open one of that style with caps
    doc.layers.add("WALLS", color=5)
    msp.add_mline([(0, 0), (10, 0), (10, 5)], dxfattribs={"layer": "WALLS", "justification": 1})
    style = doc.mline_styles.new("WALL3")
    style.dxf.flags = 1 + 16 + 256
    style.dxf.fill_color = 8
    style.elements.append(0.5, 1)
    style.elements.append(0, 0)
    style.elements.append(-0.5, 256)
    msp.add_mline([(20, 0), (24, 0), (24, 3), (20, 3)], close=True,
                  dxfattribs={"style_name": "WALL3", "justification": 1, "color": 2})
    msp.add_mline([(30, 0), (34, 0)], dxfattribs={"style_name": "WALL3", "justification": 1, "color": 2})


def multileader(doc, msp):
    # an MTEXT note at (5, 5) whose leader runs from its arrowhead at
    # (-3, -2) to the landing at (-5, 4.75), which goes on 8 along x; a
    # block (a circle, BYBLOCK) at (30, 5) in colour 1, its leader from
    # (20, 0); the second leader in colour 3, which ezdxf writes beside
    # its line's own BYLAYER
    note = msp.add_multileader_mtext("Standard")
    note.set_content("NOTE", char_height=0.5)
    note.add_leader_line(mleader.ConnectionSide.left, [Vec2(-3, -2)])
    note.build(insert=Vec2(5, 5))
    block = doc.blocks.new("MARK")
    block.add_circle((0, 0), 1, dxfattribs={"color": 0})
    mark = msp.add_multileader_block("Standard")
    mark.set_content("MARK", color=1)
    mark.add_leader_line(mleader.ConnectionSide.left, [Vec2(20, 0)])
    mark.set_leader_properties(color=3)
    mark.build(insert=Vec2(30, 5))


def wipeout(doc, msp):
    # a WIPEOUT masks what lies below it in a plan view; -a leaves it out,
    # and the camera frames the line alone
    msp.add_line((0, 0), (4, 0))
    msp.add_wipeout([(1, -1), (20, -1), (20, 10), (1, 10)])


def multileader_self_reference(doc, msp):
    # a block whose own MULTILEADER shows the block: drawn once inside the
    # reference from model space, the cut reported once
    # (ezdxf's own build recurses on such a block: both are built with
    # another block, then pointed at LOOP)
    doc.blocks.new("OTHER").add_circle((0, 0), 1)
    block = doc.blocks.new("LOOP")
    block.add_circle((0, 0), 1)
    inner = block.add_multileader_block("Standard")
    inner.set_content("OTHER")
    inner.add_leader_line(mleader.ConnectionSide.left, [Vec2(-5, 0)])
    inner.build(insert=Vec2(3, 0))
    outer = msp.add_multileader_block("Standard")
    outer.set_content("OTHER")
    outer.add_leader_line(mleader.ConnectionSide.left, [Vec2(10, -5)])
    outer.build(insert=Vec2(20, 0))
    for leader in (inner, outer):
        leader.context.block.block_record_handle = block.block_record_handle


FIXTURES = [large_radial_dimension, helix, attdef, leader, mline, multileader, wipeout, multileader_self_reference]

if __name__ == "__main__":
    only = sys.argv[1:]  # the fixtures to remake, by name; all without
    for make in FIXTURES:
        if only and make.__name__ not in only:
            continue
        doc = ezdxf.new("R2000")
        spliced = make(doc, doc.modelspace())
        name = "shown_kinds_%s.dxf" % make.__name__
        doc.saveas(name)
        if spliced:
            splice(name, spliced)
