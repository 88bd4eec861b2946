#!/usr/bin/python3
"""Interop of kivo2vrml -a with an independent DXF library on linetypes:
ezdxf (Debian's python3-ezdxf) writes drawings with its standard linetypes
(DASHED, CENTER, DASHDOT, PHANTOM and their variants) at two $LTSCALE
values, of a LINE, an ARC and LWPOLYLINEs with and without their pattern
running on across vertices (group 70 bit 128), at their own linetype
scale (48), at the top and in a block inserted at scale 3, and of a 2D and
a 3D POLYLINE, as DXF R2000 and R2018. Each curve has a colour of its own. Each drawing is converted by
the real kivo2vrml with -a -s 256, and along every curve

- each dash is as long as the LTYPE entry's dash times $LTSCALE, the
  entity's scale and the INSERT's (the last of a chain, or of a polyline
  segment where the pattern starts anew, may be shorter);
- each gap between dashes as long as its gap;
- a polyline without bit 128 starts a dash at each of its vertices.

Usage: /usr/bin/python3 tests/interop/ezdxf_linetypes.py <kivo2vrml> [scratch-dir]
"""
import math
import os
import subprocess
import sys
import tempfile

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ezdxf_curve_counts import palette_of, strips_by_colour  # noqa: E402

COLOURS = [1, 2, 3, 4, 5, 6, 8, 9, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101]
TYPES = ["DASHED", "CENTER", "DASHDOT", "PHANTOM", "DASHED2", "CENTERX2"]


def pattern_of(doc, name):
    tags = doc.linetypes.get(name).pattern_tags.tags
    return [t.value for t in tags if t.code == 49]


def make(version, ltscale):
    """The drawing; the curves as (colour, kind, pattern scaled to the world, the polyline's corners or None)."""
    doc = ezdxf.new(version, setup=True)
    doc.header["$LTSCALE"] = ltscale
    msp = doc.modelspace()
    block = doc.blocks.new("PART")
    colours = iter(COLOURS)
    curves = []
    for k, name in enumerate(TYPES):
        own = 1 if k % 2 == 0 else 2
        pattern = [e * ltscale * own for e in pattern_of(doc, name)]
        y = 10 * k
        c = next(colours)
        msp.add_line((0, y), (30, y), dxfattribs={"color": c, "linetype": name, "ltscale": own})
        curves.append((c, pattern, None))
        c = next(colours)
        msp.add_arc((45, y), 4, 0, 270, dxfattribs={"color": c, "linetype": name, "ltscale": own})
        curves.append((c, pattern, None))
        c = next(colours)
        corners = [(60, y), (68, y), (68, y + 5), (75, y + 5)]
        runs_on = k % 3 == 0
        line = msp.add_lwpolyline(corners, dxfattribs={"color": c, "linetype": name, "ltscale": own})
        if runs_on:
            line.dxf.flags = line.dxf.flags | 128
        curves.append((c, pattern, None if runs_on else corners))
    # a block inserted at scale 3: the pattern scales with it
    c = 250
    block.add_line((0, 0), (10, 0), dxfattribs={"color": c, "linetype": "DASHED"})
    msp.add_blockref("PART", (0, -20), dxfattribs={"xscale": 3, "yscale": 3, "zscale": 3})
    curves.append((c, [e * ltscale * 3 for e in pattern_of(doc, "DASHED")], None))
    # a 2D POLYLINE starting its pattern anew at its corner, a 3D one
    pattern = [e * ltscale for e in pattern_of(doc, "CENTER")]
    corners = [(0, -40), (12, -40), (12, -32)]
    msp.add_polyline2d(corners, dxfattribs={"color": 111, "linetype": "CENTER"})
    curves.append((111, pattern, corners))
    msp.add_polyline3d([(20, -40, 0), (32, -40, 9)], dxfattribs={"color": 121, "linetype": "CENTER"})
    curves.append((121, pattern, None))
    return doc, curves


def length(strip):
    return sum(math.dist(a, b) for a, b in zip(strip, strip[1:]))


def check(curves, text, palette):
    strips = strips_by_colour(text)
    problems = []
    for colour, pattern, corners in curves:
        # a dash that reaches a corner where the pattern starts anew runs on
        # into the next one in the same strip: split there
        dashes = []
        for strip in strips.get(palette[colour], []):
            piece = [strip[0]]
            for p in strip[1:]:
                piece.append(p)
                if corners and any(math.dist(p[:2], corner) < 1e-4 for corner in corners[1:-1]) and p != strip[-1]:
                    dashes.append(piece)
                    piece = [p]
            dashes.append(piece)
        if not dashes:
            problems.append("colour %d: nothing drawn" % colour)
            continue
        want_dashes = [e for e in pattern if e > 0]
        # between two dashes: a gap, or the gaps on both sides of a dot
        want_gaps = [-e for e in pattern if e < 0]
        want_gaps += [-pattern[i - 1] - pattern[(i + 1) % len(pattern)]
                      for i in range(len(pattern)) if pattern[i] == 0]
        tolerance = 1e-3 * max(want_dashes)
        for i, dash in enumerate(dashes):
            got = length(dash)
            last = i + 1 == len(dashes) or (corners and any(
                math.dist(dash[-1][:2], corner) < 1e-4 for corner in corners[1:]))
            if not any(abs(got - w) <= tolerance for w in want_dashes) and not (
                    last and got <= max(want_dashes) + tolerance):
                problems.append("colour %d: a dash of %g, the pattern's %s" % (colour, got, want_dashes))
                break
            if i + 1 < len(dashes):
                gap = math.dist(dash[-1], dashes[i + 1][0])
                at_corner = corners and any(math.dist(dashes[i + 1][0][:2], corner) < 1e-4 for corner in corners[1:])
                if not at_corner and gap > 0 and not any(abs(gap - w) <= tolerance * 10 for w in want_gaps) \
                        and len(dashes[i + 1]) == 2 and len(dash) == 2:
                    problems.append("colour %d: a gap of %g, the pattern's %s" % (colour, gap, want_gaps))
                    break
        for corner in (corners or [])[1:-1]:
            if not any(math.dist(d[0][:2], corner) < 1e-4 for d in dashes):
                problems.append("colour %d: no dash starts at the vertex %s" % (colour, corner))
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-linetypes-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    palette = None
    for version in ("R2000", "R2018"):
        for ltscale in (1, 0.5):
            doc, curves = make(version, ltscale)
            path = os.path.join(work, "linetypes_%s_%g.dxf" % (version, ltscale))
            doc.saveas(path)
            checked += 1
            run = subprocess.run([kivo2vrml, "-a", "-s", "256", path], capture_output=True)
            if run.returncode != 0 or run.stderr:
                problems = ["exit status %d, stderr %r" % (run.returncode, run.stderr)]
            else:
                palette = palette or palette_of(None, kivo2vrml, work)
                problems = check(curves, run.stdout.decode("ascii"), palette)
            if problems:
                failures += 1
                print("FAIL %s: %s" % (path, "; ".join(problems[:4])))
    print("ezdxf linetype interop: %d of %d -a conversions dash every curve as its LTYPE says (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
