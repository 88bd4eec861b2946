#!/usr/bin/python3
# Writes the fixtures reading_*.dxf, drawings whose order makes kivo2vrml
# wait, while it converts as it reads, for what comes later: with ezdxf
# (Debian's python3-ezdxf) the R2000 ones, whose OBJECTS section follows
# ENTITIES; by hand the R12 ones in orders ezdxf does not write. Run with
# /usr/bin/python3 from this directory; the files are committed, so this
# is only needed to remake them.
import ezdxf

EAST, NORTH = 512345.678, 5612345.123


def wall_style(doc):
    style = doc.mline_styles.new("WALL3")
    style.dxf.fill_color = 8
    style.elements.append(0.5, 1)
    style.elements.append(-0.5, 3)


def mline_kept():
    # an MLINE of a style of its own between two LINEs: its style is in
    # OBJECTS, after it
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    wall_style(doc)
    msp.add_line((0, 0), (4, 0), dxfattribs={"color": 2})
    msp.add_mline([(0, 2), (4, 2), (4, 5)], dxfattribs={"style_name": "WALL3", "justification": 1})
    msp.add_line((0, 6), (4, 6), dxfattribs={"color": 4})
    doc.saveas("reading_mline_kept.dxf")


def mline_in_block():
    # the MLINE of the style of its own in a block that an INSERT places
    # after a LINE: the INSERT's block is read, its MLINE's style is not
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    wall_style(doc)
    block = doc.blocks.new(name="WALLS")
    block.add_mline([(0, 0), (3, 0)], dxfattribs={"style_name": "WALL3", "justification": 1})
    msp.add_line((0, 0), (4, 0), dxfattribs={"color": 2})
    msp.add_blockref("WALLS", (0, 3))
    doc.saveas("reading_mline_in_block.dxf")


def survey_kept():
    # a solid HATCH on a site in UTM coordinates, whose points the local
    # origin does not take, then an MLINE (its style in OBJECTS, after it)
    # and a LINE: the origin comes from what follows the HATCH
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    hatch = msp.add_hatch(color=3)
    hatch.paths.add_polyline_path([(EAST, NORTH), (EAST + 1, NORTH), (EAST + 1, NORTH + 1)])
    msp.add_mline([(EAST, NORTH + 2), (EAST + 3, NORTH + 2)], dxfattribs={"justification": 1})
    msp.add_line((EAST, NORTH + 4), (EAST + 0.05, NORTH + 4), dxfattribs={"color": 1})
    doc.saveas("reading_survey_kept.dxf")


def pairs(*items):
    return "".join("%3d\n%s\n" % item for item in items)


def line(layer, start, end, color=None):
    items = [(0, "LINE"), (8, layer)] + ([(62, color)] if color is not None else [])
    return pairs(*items, (10, start[0]), (20, start[1]), (30, 0), (11, end[0]), (21, end[1]), (31, 0))


def block(name, body, flags=0):
    return pairs((0, "BLOCK"), (8, "0"), (2, name), (70, flags), (10, 0), (20, 0), (30, 0), (3, name)) + body + \
        pairs((0, "ENDBLK"), (8, "0"))


def insert(layer, name, at, color=None):
    items = [(0, "INSERT"), (8, layer)] + ([(62, color)] if color is not None else [])
    return pairs(*items, (2, name), (10, at[0]), (20, at[1]), (30, 0))


def section(name, body):
    return pairs((0, "SECTION"), (2, name)) + body + pairs((0, "ENDSEC"))


def dimension(name, color):
    return pairs((0, "DIMENSION"), (8, "0"), (62, color), (2, name), (10, 0), (20, 0), (30, 0), (70, 0))


def dimension_block_later():
    # a DIMENSION between two LINEs whose block *D1 is in a BLOCKS section
    # after ENTITIES; an INSERT of a block in it too
    entities = line("0", (0, 0), (4, 0), 2) + dimension("*D1", 3) + insert("0", "MARK", (2, 2), 5) + \
        line("0", (0, 6), (4, 6), 4)
    blocks = block("*D1", line("0", (1, 1), (3, 3)), 1) + block("MARK", line("0", (-0.5, 0), (0.5, 0), 0))
    with open("reading_dimension_block_later.dxf", "w") as f:
        f.write(section("ENTITIES", entities) + section("BLOCKS", blocks) + pairs((0, "EOF")))


def layer_entry(name, color, flags=0, linetype="CONTINUOUS"):
    return pairs((0, "LAYER"), (2, name), (70, flags), (62, color), (6, linetype))


def layer_without_entry():
    # entities on layers the LAYER table does not hold (drawn as if on a
    # layer of colour 7, shown, solid), between those of a layer switched
    # off, a frozen one and a dashed one; an INSERT on a layer without
    # entry whose block's member on layer 0 takes it
    ltype = pairs((0, "LTYPE"), (2, "DASHED"), (70, 0), (3, "__ __"), (72, 65), (73, 2), (40, 0.75),
                  (49, 0.5), (49, -0.25))
    tables = pairs((0, "TABLE"), (2, "LTYPE"), (70, 1)) + ltype + pairs((0, "ENDTAB")) + \
        pairs((0, "TABLE"), (2, "LAYER"), (70, 3)) + layer_entry("OFF", -1) + layer_entry("FROZEN", 2, 1) + \
        layer_entry("DASHES", 6, 0, "DASHED") + pairs((0, "ENDTAB"))
    blocks = block("MARK", line("0", (-0.5, 0), (0.5, 0)) + line("0", (0, -0.5), (0, 0.5), 1))
    entities = line("NEW1", (0, 0), (4, 0)) + line("OFF", (0, 1), (4, 1)) + line("FROZEN", (0, 2), (4, 2)) + \
        line("DASHES", (0, 3), (4, 3)) + insert("NEW2", "MARK", (2, 5)) + line("NEW1", (0, 7), (4, 7)) + \
        line("NEW3", (0, 8), (4, 8), 0)
    with open("reading_layer_without_entry.dxf", "w") as f:
        f.write(section("TABLES", tables) + section("BLOCKS", blocks) + section("ENTITIES", entities) +
                pairs((0, "EOF")))


def block_after_kept():
    # block A (in BLOCKS) inserts C, which is defined among ENTITIES after
    # an INSERT of A and an INSERT of B, a block not read yet
    blocks = block("A", line("0", (0, 0), (1, 0), 1) + insert("0", "C", (5, 0)))
    entities = insert("0", "A", (0, 0)) + insert("0", "B", (10, 0)) + block("C", line("0", (0, 0), (0, 1), 2)) + \
        block("B", line("0", (0, 0), (2, 2), 3))
    with open("reading_block_after_kept.dxf", "w") as f:
        f.write(section("BLOCKS", blocks) + section("ENTITIES", entities) + pairs((0, "EOF")))


def cut_entities():
    # a LINE of colour 300 (which the conversion reports), a LINE, and a
    # LINE cut after its start point, the file ending there without EOF
    entities = line("0", (0, 0), (4, 0), 300) + line("0", (0, 1), (4, 1), 2) + \
        pairs((0, "LINE"), (8, "0"), (10, 0), (20, 2))
    with open("reading_cut_entities.dxf", "w") as f:
        f.write(pairs((0, "SECTION"), (2, "ENTITIES")) + entities)


for make in [mline_kept, mline_in_block, survey_kept, dimension_block_later, layer_without_entry,
             block_after_kept, cut_entities]:
    make()
