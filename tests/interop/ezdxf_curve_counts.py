#!/usr/bin/python3
"""Interop of kivo2vrml -a with an independent DXF library on how finely
curves are cut: ezdxf (Debian's python3-ezdxf) writes drawings in several
units (millimetres, metres, inches) whose circles and arcs, some in blocks
inserted at scales from 0.001 to 1000, span radii from a thousandth to half
of the drawing, with the extents ($EXTMIN, $EXTMAX) ezdxf computes for
them, as DXF R2000 and R2018. Each curve has a colour of its own. Each
drawing is converted by the real kivo2vrml with -a and no -e or -s, and
every curve's chain must hold

- at least 16 segments a full turn (an arc its share, rounded up), however
  small the curve is beside the drawing;
- chords that keep within the larger of a two-thousandth of the drawing's
  extent and the error of 16 segments a turn, in world units, after the
  INSERT's scale;
- its world radius at every vertex.

Usage: /usr/bin/python3 tests/interop/ezdxf_curve_counts.py <kivo2vrml> [scratch-dir]
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import bbox, units

FLOOR = 16
SHARE = 1 / 2000


def make(version, unit, size):
    """A drawing about size across; the curves as (colour, centre, world radius, sweep in degrees)."""
    doc = ezdxf.new(version, units=unit)
    msp = doc.modelspace()
    curves = []
    # colours whose palette entries differ from each other and from the frame's
    colours = iter([1, 2, 3, 4, 5, 6, 8, 9, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101])

    def next_colour():
        return next(colours)

    # a frame, so that the extents are the drawing's size
    msp.add_lwpolyline([(0, 0), (size, 0), (size, size / 2), (0, size / 2)], close=True,
                       dxfattribs={"color": 250})
    for k, share in enumerate((0.001, 0.01, 0.1, 0.4)):
        r = size * share / 2
        c = (size * (0.1 + 0.2 * k), size / 4)
        col = next_colour()
        msp.add_circle(c, r, dxfattribs={"color": col})
        curves.append((col, c, r, 360))
        col = next_colour()
        msp.add_arc((c[0], c[1] + size / 8), r, 10, 100, dxfattribs={"color": col})
        curves.append((col, (c[0], c[1] + size / 8), r, 90))
    for k, scale in enumerate((0.001, 1, 36, 1000)):
        name = "CURVE%d" % k
        block = doc.blocks.new(name)
        r = size / 50 / scale
        col = next_colour()
        block.add_circle((0, 0), r, dxfattribs={"color": col})
        curves.append((col, (size * (0.1 + 0.2 * k), size / 16), r * scale, 360))
        col2 = next_colour()
        block.add_arc((0, 0), r / 2, 0, 90, dxfattribs={"color": col2})
        curves.append((col2, (size * (0.1 + 0.2 * k), size / 16), r * scale / 2, 90))
        msp.add_blockref(name, (size * (0.1 + 0.2 * k), size / 16),
                         dxfattribs={"xscale": scale, "yscale": scale, "zscale": scale})
    extents = bbox.extents(msp)
    doc.header["$EXTMIN"] = extents.extmin
    doc.header["$EXTMAX"] = extents.extmax
    return doc, curves, max(extents.size.x, extents.size.y)


def strips_by_colour(text):
    """The line strips of each colour group of a VRML 1.0 scene."""
    strips = {}
    palette = {}
    for group in re.split(r"\nSeparator \{\n", text)[1:]:
        material = re.search(r"diffuseColor ([-\d.e+]+) ([-\d.e+]+) ([-\d.e+]+)", group)
        found = re.search(r"Coordinate3 \{\s*point \[(.*?)\]\s*\}\s*IndexedLineSet \{\s*coordIndex \[(.*?)\]",
                          group, re.S)
        if not material or not found:
            continue
        points = [tuple(map(float, p.split())) for p in found.group(1).split(",") if p.split()]
        runs, run = [], []
        for i in (int(v) for v in found.group(2).replace("\n", "").replace(" ", "").split(",") if v):
            if i < 0:
                runs.append(run)
                run = []
            else:
                run.append(points[i])
        if run:
            runs.append(run)
        key = tuple(round(float(v), 4) for v in material.groups())
        strips.setdefault(key, []).extend(runs)
    return strips




def check(curves, extent, text, palette):
    strips = strips_by_colour(text)
    problems = []
    allowed = extent * SHARE
    for colour, centre, radius, sweep in curves:
        runs = strips.get(palette[colour], [])
        if len(runs) != 1:
            problems.append("colour %d: %d strips" % (colour, len(runs)))
            continue
        run = runs[0]
        segments = len(run) - 1
        least = math.ceil(FLOOR * sweep / 360 - 1e-9)
        if segments < least:
            problems.append("colour %d (radius %g, %g degrees): %d segments, fewer than %d"
                            % (colour, radius, sweep, segments, least))
        floor_error = radius * (1 - math.cos(math.pi / FLOOR))
        for a, b in zip(run, run[1:]):
            half = math.dist(a, b) / 2
            error = radius - math.sqrt(max(0.0, radius * radius - half * half))
            if error > max(allowed, floor_error) * 1.01 + 1e-9 * radius:
                problems.append("colour %d (radius %g): a chord strays %g, more than %g"
                                % (colour, radius, error, max(allowed, floor_error)))
                break
        for p in run:
            d = math.hypot(p[0] - centre[0], p[1] - centre[1])
            if abs(d - radius) > 1e-4 * radius + 1e-6 * extent:
                problems.append("colour %d: a vertex at %g from the centre, not %g" % (colour, d, radius))
                break
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-curves-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    for version in ("R2000", "R2018"):
        for unit, size in ((units.MM, 20000), (units.M, 20), (units.IN, 800)):
            doc, curves, extent = make(version, unit, size)
            path = os.path.join(work, "curves_%s_%d.dxf" % (version, unit))
            doc.saveas(path)
            checked += 1
            run = subprocess.run([kivo2vrml, "-a", path], capture_output=True)
            if run.returncode != 0 or run.stderr:
                problems = ["exit status %d, stderr %r" % (run.returncode, run.stderr)]
            else:
                palette = palette_of(run.stdout.decode("ascii"), kivo2vrml, work)
                problems = check(curves, extent, run.stdout.decode("ascii"), palette)
            if problems:
                failures += 1
                print("FAIL %s: %s" % (path, "; ".join(problems[:4])))
    print("ezdxf curve interop: %d of %d -a conversions cut every curve finely enough (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


def palette_of(text, kivo2vrml, work):
    """kivo2vrml's own material colour of each colour number used, from a
    drawing of one LINE of each."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for c in [1, 2, 3, 4, 5, 6, 8, 9, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 111, 121, 250]:
        msp.add_line((c, 0), (c, 1), dxfattribs={"color": c})
    path = os.path.join(work, "palette.dxf")
    doc.saveas(path)
    out = subprocess.run([kivo2vrml, "-a", path], capture_output=True).stdout.decode("ascii")
    palette = {}
    for key, runs in strips_by_colour(out).items():
        for run in runs:
            palette[int(round(run[0][0]))] = key
    return palette


if __name__ == "__main__":
    sys.exit(main())
