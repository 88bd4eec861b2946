#!/usr/bin/python3
"""Interop with an independent DXF library, the other way round: ezdxf
(Debian's python3-ezdxf) writes drawings as DXF R12 and R2000, ASCII and
binary, with model and paper space entities, reactors and owners,
full-precision coordinates, arcs without angles and polylines with and
without 66; kivo reads each with the library and writes it back with
kivoDrawing::write (tests/interop/kivoRewrite.cpp), with and without an
arena. ezdxf then reads the written file, and every entity must agree with
the one ezdxf read from the original: its type, layer, space, colour,
handle and every other attribute, every real the same double; and every
real group (10-59, 110-149, 210-239, 1010-1059) of the file comes back in
the rewrite as the same double: reals that need 15 to 17 digits, a site
plan in UTM coordinates drawn to the millimetre, a Julian date in the
header.

Also: LAYER and INSERT entries with extended data, a mirrored INSERT, an
ELLIPSE without 31, a LAYER without 62, a DIMPOST with a leading blank, an
ARC without 50 and 51 and ASCII comments; ezdxf's recover with its auditor
finds no error in any rewrite, and a binary TEXT with a line break is
refused by the writer.

Usage: /usr/bin/python3 tests/interop/ezdxf_roundtrip.py <kivo_rewrite> [scratch-dir]
"""
import io
import os
import subprocess
import sys
import tempfile
from collections import Counter

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.tagger import ascii_tags_loader
from ezdxf.lldxf.tagwriter import BinaryTagWriter, TagWriter
from ezdxf.lldxf.types import DXFTag
from ezdxf.math import Vec3

VERSIONS = ("R12", "R2000")
# attributes compared by value when one file gives the default and the other
# leaves it out
DEFAULTED = ("start_angle", "end_angle", "xscale", "yscale", "zscale", "flags", "knot_tolerance",
             "control_point_tolerance", "fit_tolerance")
# where the DXF reference gives another default than ezdxf (1e-10 for all three)
DXF_DEFAULTS = {"knot_tolerance": 1e-7, "control_point_tolerance": 1e-7}
JULIAN_DATE = 2459580.5208333335  # 2022-01-01 00:30, as $TDCREATE holds it


def build(version):
    """A drawing with a bit of everything a round trip can lose."""
    doc = ezdxf.new(version)
    doc.layers.add("WALLS", color=3)
    doc.layers.add("NOANGLES", color=5)
    doc.layers.add("NO66", color=6)
    # extended data on a LAYER and an INSERT: it must stay their last groups
    doc.appids.new("KIVO_APP")
    tagged = doc.layers.add("TAGGED", color=2)
    tagged.set_xdata("KIVO_APP", [(1000, "layer data"), (1070, 7)])
    doc.layers.add("NO62", color=4)  # written below without its 62
    if version != "R12":
        doc.dimstyles.new("MM", dxfattribs={"dimpost": " mm"})  # a leading blank
    msp = doc.modelspace()
    # survey coordinates and small values that six digits would move
    msp.add_line((512345.67, 4.2e-5, -0.1), (512399.125, 7654321.5, 1e-7), dxfattribs={"layer": "WALLS"})
    # reals of 15 to 17 significant digits
    msp.add_line((1053820.4434625837, 0.1 + 0.2, 1.0 / 3.0), (123456789.12345679, -2.0 / 3.0, 6.283185307179586))
    site_plan(doc, msp)
    doc.header["$TDCREATE"] = JULIAN_DATE
    msp.add_circle((1.0 / 3.0, 2.0 / 3.0, 0), 123.456789, dxfattribs={"color": 1, "thickness": 0.3})
    msp.add_arc((10, 20, 0), 5.5, 12.345678, 276.54321)
    # written without 50 and 51 below: DXF's full circle
    msp.add_arc((-4, 2, 0), 1.5, 0, 360, dxfattribs={"layer": "NOANGLES"})
    msp.add_point((3.14159265, 2.71828183, 1.41421356), dxfattribs={"color": 256})
    msp.add_3dface([(0, 0, 0), (1, 0, 0.5), (1, 1, 0.25), (0, 1, 0)], dxfattribs={"color": 4})
    msp.add_solid([(0, 0), (2, 0), (0, 2), (2, 2)], dxfattribs={"layer": "WALLS"})
    msp.add_text("  lead and trail  ", dxfattribs={"insert": (5, 5), "height": 0.35, "rotation": 33.3})
    msp.add_polyline3d([(0, 0, 0), (1.1, 2.2, 3.3), (4.4, 5.5, 6.6)])
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], dxfattribs={"closed": True, "layer": "NO66"})
    mesh = msp.add_polymesh((3, 3))
    for m in range(3):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), (m, n, 0.5 * m * n))
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    block = doc.blocks.new("TREE")
    block.add_circle((0, 0), 1.0)
    block.add_line((0, 0), (0, -2))
    msp.add_blockref("TREE", (7, 8, 0), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 15})
    # a mirrored door with extended data
    door = msp.add_blockref("TREE", (20, 8, 0), dxfattribs={"extrusion": (0, 0, -1), "rotation": 90})
    door.set_xdata("KIVO_APP", [(1000, "insert data")])
    if version != "R12":
        # written below without its 31
        msp.add_ellipse((5, 5, 0), (4, 1, 0), 0.5, dxfattribs={"layer": "NO31"})
        msp.add_lwpolyline([(0, 0, 0.1, 0.2, 0.5), (3, 0), (3, 4)], format="xyseb", dxfattribs={"const_width": 0})
        msp.add_ellipse((0, 0, 0), (4, 1, 0), 0.25, 0.1, 5.5)
        msp.add_spline([(0, 0), (1, 2), (3, 1), (5, 4)])
        line = msp.add_line((1, 1), (2, 2), dxfattribs={"color": 2})
        line.set_reactors(["1F", "2F"])
    # paper space
    paper = doc.layout("Layout1")
    paper.add_circle((100, 50), 20, dxfattribs={"layer": "WALLS"})
    paper.add_line((0, 0), (297, 210))
    return doc


def header_real(path, name):
    """The real that follows the header variable name in the ASCII file path
    (ezdxf itself renews the dates of an R12 drawing it reads)."""
    with open(path, encoding="cp1252") as stream:
        tags = list(ascii_tags_loader(stream, skip_comments=True))
    for i, tag in enumerate(tags[:-1]):
        if tag.code == 9 and tag.value == name:
            return float(tags[i + 1].value)
    return None


def site_plan(doc, msp):
    """A detail of a site plan in UTM coordinates (easting 512345.678,
    northing 5612345.123): ten 5 cm ticks 10 cm apart, a 5 cm circle, a
    text and a plot outline, each a millimetre apart from the next."""
    doc.layers.add("SURVEY", color=1)
    east, north = 512345.678, 5612345.123
    attribs = {"layer": "SURVEY"}
    for i in range(10):
        msp.add_line((east + 0.1 * i, north, 0), (east + 0.1 * i, north + 0.05, 0), dxfattribs=attribs)
    msp.add_circle((east + 0.5, north + 0.5, 0), 0.025, dxfattribs=attribs)
    msp.add_text("P 17", dxfattribs={"layer": "SURVEY", "insert": (east + 0.001, north + 0.2), "height": 0.05})
    msp.add_polyline3d([(east, north, 101.234), (east + 1.001, north, 101.235), (east + 1.001, north + 1.002, 101.236)],
                       dxfattribs=attribs)


def real_tags(tags):
    """The (code, value) pairs of the real group codes of tags, values as doubles."""
    return [(tag.code, float(tag.value)) for tag in tags if (10 <= tag.code <= 59) or (110 <= tag.code <= 149)
            or (210 <= tag.code <= 239) or (1010 <= tag.code <= 1059)]


def lost_reals(tags, path):
    """The real pairs of tags that the ASCII file path does not hold as the
    same double (the rewrite may add defaults, but loses and moves none)."""
    with open(path, encoding="cp1252") as stream:
        written = Counter(real_tags(ascii_tags_loader(stream, skip_comments=True)))
    lost = Counter(real_tags(tags)) - written
    return ["real group %d %r lost or changed" % pair for pair in sorted(lost)]


def edited_tags(text):
    """The tags of the ASCII file text, less the angles of the ARC on layer
    NOANGLES, the 66 of the POLYLINE on layer NO66, the 31 of the ELLIPSE on
    layer NO31 and the 62 of the LAYER entry NO62; with comments before the
    first SECTION, in the HEADER and between entities."""
    tags = list(ascii_tags_loader(io.StringIO(text), skip_comments=True))
    starts = [i for i, tag in enumerate(tags) if tag.code == 0] + [len(tags)]
    kept = [DXFTag(999, "made by ezdxf_roundtrip.py")]
    for start, end in zip(starts, starts[1:]):
        entity = tags[start:end]
        name = entity[0].value
        layer = next((tag.value for tag in entity if tag.code == 8), None)
        if name == "ARC" and layer == "NOANGLES":
            entity = [tag for tag in entity if tag.code not in (50, 51)]
        if name == "POLYLINE" and layer == "NO66":
            entity = [tag for tag in entity if tag.code != 66]
        if name == "ELLIPSE" and layer == "NO31":
            entity = [tag for tag in entity if tag.code != 31]
        if name == "LAYER" and any(tag.code == 2 and tag.value == "NO62" for tag in entity):
            entity = [tag for tag in entity if tag.code != 62]
        if name in ("LINE", "CIRCLE"):
            entity = entity + [DXFTag(999, "after a %s" % name)]
        if name == "SECTION" and entity[1].value == "HEADER":
            entity = entity[:2] + [DXFTag(999, " in the header")] + entity[2:]
        kept.extend(entity)
    return kept


def write_ascii(tags, path):
    with open(path, "wt", encoding="cp1252", newline="\r\n") as stream:
        writer = TagWriter(stream)
        for tag in tags:
            writer.write_tag(tag)


def write_binary(tags, path, dxfversion):
    with open(path, "wb") as stream:
        writer = BinaryTagWriter(stream, dxfversion)
        writer.write_signature()
        for tag in tags:
            if tag.code != 999:  # ezdxf writes no binary comments
                writer.write_tag(typed(tag))


def typed(tag):
    """tag with its value converted from text to what its group code holds."""
    code = tag.code
    if (10 <= code <= 59) or (110 <= code <= 149) or (210 <= code <= 239) or (460 <= code <= 469) \
            or (1010 <= code <= 1059):
        return DXFTag(code, float(tag.value))
    if (60 <= code <= 99) or (160 <= code <= 179) or (170 <= code <= 179) or (270 <= code <= 289) \
            or (370 <= code <= 389) or (400 <= code <= 409) or (420 <= code <= 429) or (440 <= code <= 459) \
            or (1060 <= code <= 1071) or (280 <= code <= 299):
        return DXFTag(code, int(tag.value))
    return tag


def same(a, b):
    """Equal as kivo holds values: reals as the same double."""
    if isinstance(a, (Vec3, tuple, list)) and isinstance(b, (Vec3, tuple, list)):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, float) or isinstance(b, float):
        try:
            return float(a) == float(b)
        except (TypeError, ValueError):
            return False
    return a == b


def xdata(entity):
    """The extended data of entity by application, as (code, value) lists."""
    if not entity.xdata:
        return {}
    return {app: [(tag.code, tag.value) for tag in tags] for app, tags in entity.xdata.data.items()}


def describe(entity):
    """Every attribute ezdxf read for entity, what it holds, and the
    defaults of the attributes it lacks (an ARC without angles goes from 0
    to 360; a scale or tolerance at its default may be left out or given)."""
    attribs = dict(entity.dxf.all_existing_dxf_attribs())
    attribs["xdata"] = xdata(entity)
    for key in DEFAULTED:
        if key not in attribs and entity.dxf.is_supported(key):
            attribs[key] = DXF_DEFAULTS.get(key, entity.dxf.get_default(key))
    parts = []
    if entity.dxftype() == "POLYLINE":
        parts = [describe(vertex) for vertex in entity.vertices]
    elif entity.dxftype() == "LWPOLYLINE":
        parts = [tuple(point) for point in entity.get_points("xyseb")]
    elif entity.dxftype() == "SPLINE":
        parts = [list(entity.control_points), list(entity.fit_points), list(entity.knots), list(entity.weights)]
    elif entity.dxftype() == "INSERT":
        parts = [describe(attrib) for attrib in entity.attribs]
    return entity.dxftype(), attribs, parts


def differences(where, a, b):
    """Text lines naming what differs between two described entities."""
    out = []
    if a[0] != b[0]:
        return ["%s: type %s became %s" % (where, a[0], b[0])]
    for key in sorted(set(a[1]) | set(b[1])):
        if key not in a[1] or key not in b[1] or not same(a[1][key], b[1][key]):
            out.append("%s %s: %s: %r became %r" % (where, a[0], key, a[1].get(key), b[1].get(key)))
    if len(a[2]) != len(b[2]):
        out.append("%s %s: %d parts became %d" % (where, a[0], len(a[2]), len(b[2])))
    for i, (pa, pb) in enumerate(zip(a[2], b[2])):
        if isinstance(pa, tuple) and len(pa) == 3 and isinstance(pa[1], dict):
            out.extend(differences("%s part %d" % (where, i), pa, pb))
        elif not same(pa, pb):
            out.append("%s %s part %d: %r became %r" % (where, a[0], i, pa, pb))
    return out


def layouts(doc):
    """Every entity ezdxf read, by layout and block, described."""
    out = {}
    for layout in doc.layouts:
        out["layout " + layout.name] = [describe(e) for e in layout]
    for block in doc.blocks:
        if not block.name.startswith("*"):
            out["block " + block.name] = [describe(e) for e in block]
    return out


def compare(original, rewritten):
    problems = []
    a, b = layouts(original), layouts(rewritten)
    if sorted(a) != sorted(b):
        return ["layouts and blocks %s became %s" % (sorted(a), sorted(b))]
    for name in sorted(a):
        if len(a[name]) != len(b[name]):
            problems.append("%s: %d entities became %d" % (name, len(a[name]), len(b[name])))
            continue
        for i, (ea, eb) in enumerate(zip(a[name], b[name])):
            problems.extend(differences("%s entity %d" % (name, i), ea, eb))
    for layer in original.layers:
        other = rewritten.layers.get(layer.dxf.name) if rewritten.layers.has_entry(layer.dxf.name) else None
        if other is None:
            problems.append("layer %s lost" % layer.dxf.name)
            continue
        problems.extend(differences("layer " + layer.dxf.name, describe(layer), describe(other)))
    for style in original.dimstyles:
        other = rewritten.dimstyles.get(style.dxf.name)
        if other is None or other.dxf.get("dimpost") != style.dxf.get("dimpost"):
            problems.append("dimension style %s lost or changed" % style.dxf.name)
    return problems


def audited(path):
    """The errors ezdxf's recover and its auditor find in path."""
    doc, auditor = recover.readfile(path)
    return ["%s" % error.message for error in auditor.errors]


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    rewrite = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-roundtrip-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    for version in VERSIONS:
        doc = build(version)
        text = io.StringIO()
        doc.write(text)
        tags = edited_tags(text.getvalue())
        for fmt in ("asc", "bin"):
            name = "%s_%s" % (version, fmt)
            path = os.path.join(work, name + ".dxf")
            if fmt == "asc":
                write_ascii(tags, path)
            else:
                write_binary(tags, path, doc.dxfversion)
            original = ezdxf.readfile(path)
            for arena in (False, True):
                checked += 1
                label = name + (" into an arena" if arena else "")
                out = os.path.join(work, name + ("_arena" if arena else "") + ".kivo.dxf")
                run = subprocess.run([rewrite] + (["-arena"] if arena else []) + [path, out],
                                     capture_output=True, text=True)
                if run.returncode != 0 or run.stderr:
                    problems = ["exit status %d, stderr %r" % (run.returncode, run.stderr)]
                else:
                    rewritten = ezdxf.readfile(out)
                    problems = compare(original, rewritten)
                    problems.extend(lost_reals(tags, out))
                    created = header_real(out, "$TDCREATE")
                    if created != JULIAN_DATE:
                        problems.append("$TDCREATE %r became %r" % (JULIAN_DATE, created))
                    problems.extend("auditor: " + error for error in audited(out))
                    text = open(out, encoding="cp1252").read()
                    for comment in ("made by ezdxf_roundtrip.py", " in the header", "after a LINE") * (fmt == "asc"):
                        if "999\n%s\n" % comment not in text:
                            problems.append("comment %r lost" % comment)
                    again = out + ".again.dxf"
                    subprocess.run([rewrite, out, again], check=True)
                    if open(again, "rb").read() != open(out, "rb").read():
                        problems.append("a second cycle writes other bytes")
                if problems:
                    failures += 1
                    for problem in problems[:20]:
                        print("FAIL %s: %s" % (label, problem))
    # a binary TEXT holding a line break cannot be written as ASCII DXF: the
    # rewrite fails with the writer's message instead of writing a file that
    # no reader reads back
    checked += 1
    doc = ezdxf.new("R2000")
    doc.modelspace().add_text("LINE BREAK", dxfattribs={"insert": (1, 2)})
    text = io.StringIO()
    doc.write(text)
    # ezdxf's own TEXT drops line breaks: the tag is given one after
    tags = [DXFTag(1, "first line\nsecond line") if tag == (1, "LINE BREAK") else tag
            for tag in ascii_tags_loader(io.StringIO(text.getvalue()), skip_comments=True)]
    path = os.path.join(work, "R2000_text_newline_bin.dxf")
    write_binary(tags, path, doc.dxfversion)
    run = subprocess.run([rewrite, path, path + ".kivo.dxf"], capture_output=True, text=True)
    if run.returncode != 1 or "Cannot write a line end in the string of group code: 1 in TEXT\n" not in run.stderr:
        failures += 1
        print("FAIL binary TEXT with a line break: exit status %d, stderr %r" % (run.returncode, run.stderr))
    print("ezdxf round trip: %d of %d rewritten drawings agree with what ezdxf wrote (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
