#!/usr/bin/python3
"""Interop of kivo2vrml -a with an independent DXF library on texts: ezdxf
(Debian's python3-ezdxf) writes TEXTs in every justification (rotated,
slanted, extruded), MTEXTs at every attachment point (rotated, with a
direction vector, with formatting codes and paragraphs), and a block with
texts and attributes inserted turned and scaled, and attribute definitions
in model space, which show their tags, as DXF R2000 with
ANSI_1252 umlauts and as R2018 in UTF-8, ASCII and binary. Each is
converted by the real kivo2vrml with -a -vrml2, and every text node must
agree with ezdxf:

- its anchor (the Transform's translation) is the point ezdxf places the
  text by in the world: the insertion point, or the alignment point of a
  text justified other than left on the baseline, through the INSERT;
- its lines are ezdxf's plain text of the entity as ezdxf reads it back;
- an MTEXT whose colour or height codes set runs apart is a text node per
  piece of a line in one colour and height: their strings in order are
  ezdxf's plain text without its line breaks.

Usage: /usr/bin/python3 tests/interop/ezdxf_text.py <kivo2vrml> [scratch-dir]
"""
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf.enums import TextEntityAlignment
from ezdxf.lldxf.encoding import decode_dxf_unicode
from ezdxf.math import Vec3


def add_texts(doc, msp, umlaut):
    msp.add_text("left" + umlaut, dxfattribs={"height": 2.5}).set_placement((0, 0))
    for i, align in enumerate(TextEntityAlignment):
        second = (30 + i, -10 * i) if align in (TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT) else None
        text = msp.add_text("J %s 45%%%%d" % align.name, dxfattribs={"height": 2, "rotation": 15 * i, "oblique": 10})
        text.set_placement((5, -10 * i), second, align=align)
    msp.add_text("under", dxfattribs={"height": 2, "extrusion": (0, 0, -1)}).set_placement(
        (3, 4), align=TextEntityAlignment.MIDDLE_CENTER)
    for a in range(1, 10):
        msp.add_mtext("A%d\\Psecond {\\H2x;line}" % a, dxfattribs={"insert": (100 + 20 * a, 0), "char_height": 2,
                                                                  "attachment_point": a, "rotation": 10 * a})
    msp.add_mtext("\\fArial|b1;dir\\P\\C1;by 11 %%p %%d",
                  dxfattribs={"insert": (0, 50), "char_height": 1.5, "text_direction": (0, 1, 0)})
    block = doc.blocks.new("ROOM")
    block.add_text("Room" + umlaut, dxfattribs={"height": 1.5, "rotation": 30}).set_placement(
        (1, 2), align=TextEntityAlignment.BOTTOM_RIGHT)
    block.add_mtext("note\\Pthree lines\\Pend", dxfattribs={"insert": (0, -3), "char_height": 1, "attachment_point": 5})
    block.add_attdef("NUMBER", (0, -6), dxfattribs={"height": 1})
    insert = msp.add_blockref("ROOM", (200, 100), dxfattribs={"rotation": 45, "xscale": 2, "yscale": 1.5})
    insert.add_auto_attribs({"NUMBER": "A-1" + umlaut})
    # definitions in model space show their tags, one left on its baseline
    # and one justified by its alignment point
    msp.add_attdef("LEVEL", (0, -100), dxfattribs={"height": 1.5, "rotation": 20}).dxf.text = "default"
    msp.add_attdef("ZONE", (10, -100), dxfattribs={"height": 1}).set_placement(
        (10, -100), align=TextEntityAlignment.MIDDLE_CENTER)


def expected(msp):
    """(anchor, lines) of every text ezdxf shows, in the order of the file."""
    out = []

    def visit(entity, matrix):
        kind = entity.dxftype()
        if kind == "INSERT":
            # the block's texts through the INSERT, then its attributes as placed
            m = entity.matrix44()
            for e in entity.block():
                if e.dxftype() != "ATTDEF":
                    visit(e.copy(), m)
            for attrib in entity.attribs:
                visit(attrib, None)
            return
        if kind not in ("TEXT", "ATTRIB", "MTEXT", "ATTDEF"):
            return
        if matrix is not None:
            entity.transform(matrix)
        # ezdxf keeps \U+ escapes in the text it reads; its own decoder reads them
        if kind == "MTEXT":
            pieces = re.search(r"\\[HCc]", entity.text) is not None
            out.append((Vec3(entity.dxf.insert), decode_dxf_unicode(entity.plain_text()).split("\n"), pieces))
            return
        align = entity.get_align_enum()
        point = entity.dxf.insert
        if align not in (TextEntityAlignment.LEFT, TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT):
            point = entity.dxf.align_point
        # a definition shows its tag
        shown = entity.dxf.tag if kind == "ATTDEF" else decode_dxf_unicode(entity.plain_text())
        out.append((entity.ocs().to_wcs(point), [shown], False))

    for e in msp:
        visit(e, None)
    return out


def unquote(s):
    return re.sub(r"\\(.)", r"\1", s)


def drawn(scene):
    """(anchor, lines) of every text node of a VRML 2.0 scene."""
    out = []
    for m in re.finditer(r"Transform \{\n\s+translation (\S+) (\S+) (\S+)\n.*?geometry Text \{\n\s+string \[ (.*?) \]\n",
                         scene, re.S):
        lines = [unquote(s) for s in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(4))]
        out.append((Vec3(float(m.group(1)), float(m.group(2)), float(m.group(3))), lines))
    return out


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-text-")
    os.makedirs(work, exist_ok=True)
    failures = runs = texts = 0
    # ezdxf writes the Cyrillic letter of R2000 as a \U+ escape, since ANSI_1252 has none
    for version, umlaut in (("R2000", " \u00e4\u00df \u0416"), ("R2018", " \u00e4\u00df \u0416")):
        doc = ezdxf.new(version)
        if version == "R2000":
            doc.header["$DWGCODEPAGE"] = "ANSI_1252"
        add_texts(doc, doc.modelspace(), umlaut)
        for binary in (False, True):
            path = os.path.join(work, "texts_%s%s.dxf" % (version, "_bin" if binary else ""))
            doc.saveas(path, fmt="bin" if binary else "asc")
            # what ezdxf shows of the file it wrote (escapes such as \U+ decoded as it reads)
            want = expected(ezdxf.readfile(path).modelspace())
            run = subprocess.run([kivo2vrml, "-a", "-vrml2", path], capture_output=True)
            runs += 1
            problems = []
            if run.returncode != 0 or run.stderr:
                problems.append("exit %d: %s" % (run.returncode, run.stderr.decode("utf-8", "replace")))
            got = drawn(run.stdout.decode("utf-8"))
            at = 0
            for i, (wp, wl, pieces) in enumerate(want):
                if at >= len(got):
                    problems.append("text %d %r: no text node" % (i, wl))
                    break
                if pieces:
                    # the pieces of its lines, one node each, up to its whole text
                    shown = ""
                    while at < len(got) and len(shown) < len("".join(wl)):
                        shown += "".join(got[at][1])
                        at += 1
                    if shown != "".join(wl):
                        problems.append("text %d: pieces ezdxf %r, kivo2vrml %r" % (i, "".join(wl), shown))
                    continue
                gp, gl = got[at]
                at += 1
                if not wp.isclose(gp, abs_tol=1e-4 * max(1.0, wp.magnitude)):
                    problems.append("text %d %r: anchor ezdxf %s, kivo2vrml %s" % (i, wl, wp, gp))
                if wl != gl:
                    problems.append("text %d: lines ezdxf %r, kivo2vrml %r" % (i, wl, gl))
            if at != len(got):
                problems.append("%d text nodes, ezdxf shows %d texts" % (len(got), at))
            for problem in problems:
                print("FAIL %s: %s" % (os.path.basename(path), problem))
            failures += bool(problems)
            texts += len(want)
    print("ezdxf text interop: %d of %d -a conversions agree with ezdxf, %d texts (drawings in %s)" %
          (runs - failures, runs, texts, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
