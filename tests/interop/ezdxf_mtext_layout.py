#!/usr/bin/python3
"""Interop of kivo2vrml -a with an independent DXF library on how MTEXT is
laid out: ezdxf (Debian's python3-ezdxf) writes MTEXTs of several heights,
reference widths (group 41, none included) and paragraphs, as DXF R2000 and
R2018, and lays them out itself with its drawing add-on, its lines measured
with the same advance widths (Liberation Sans, Arial's metrics, as
convert/tables/makeFontMetrics.py reads them). Each drawing is converted by
the real kivo2vrml with -a -vrml2, and every MTEXT must have the lines of
ezdxf's layout, word for word, each no wider than its reference width
unless it is a single word.

Usage: /usr/bin/python3 tests/interop/ezdxf_mtext_layout.py <kivo2vrml> [scratch-dir]
"""
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.backend import Backend
from ezdxf.tools.fonts import FontMeasurements

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "convert", "tables"))
import makeFontMetrics  # noqa: E402

UNITS, CAP, WIDTHS = makeFontMetrics.font_metrics()


def advance(c):
    code = ord(c)
    if makeFontMetrics.FIRST <= code <= makeFontMetrics.LAST and WIDTHS[code - makeFontMetrics.FIRST]:
        return WIDTHS[code - makeFontMetrics.FIRST] / CAP
    return (UNITS if code >= 0x2E80 else WIDTHS[ord("n") - makeFontMetrics.FIRST]) / CAP


def width(text):
    return sum(advance(c) for c in text)


class LineCollector(Backend):
    """Keeps the lines ezdxf draws, measured by the same widths."""

    def __init__(self):
        super().__init__()
        self.lines = []

    def draw_text(self, text, transform, properties, cap_height):
        self.lines.append(text)

    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(0, cap_height, cap_height / 2, cap_height / 5)

    def get_text_line_width(self, text, cap_height, font=None):
        return width(text) * cap_height

    def draw_point(self, *args): pass
    def draw_line(self, *args): pass
    def draw_path(self, *args): pass
    def draw_filled_paths(self, *args): pass
    def draw_filled_polygon(self, *args): pass
    def set_background(self, *args): pass
    def clear(self): pass
    def finalize(self): pass


NOTES = [
    ("The quick brown fox jumps over the lazy dog and runs far away\\Pa new paragraph here", 1, 12),
    ("GENERAL NOTES: ALL DIMENSIONS ARE IN MILLIMETRES UNLESS NOTED OTHERWISE. DO NOT SCALE FROM THIS "
     "DRAWING.\\PCONTRACTOR TO VERIFY ALL DIMENSIONS ON SITE BEFORE FABRICATION.", 2.5, 120),
    ("Concrete C30/37, cover 35 mm to all faces; reinforcement B500B to EN 10080", 0.35, 6),
    ("a verylongwordthatdoesnotfit in its frame", 1, 5),
    ("not wrapped at all however long this line may be", 1, 0),
    ("Flur  mit   Doppelboden\\PRaum 1.07 \\P\\PLüftung über Decke", 0.2, 2.4),
]


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-mtext-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    for version in ("R2000", "R2018"):
        for k, (text, height, frame) in enumerate(NOTES):
            doc = ezdxf.new(version)
            attribs = {"char_height": height, "insert": (0, 0)}
            if frame:
                attribs["width"] = frame
            doc.modelspace().add_mtext(text, dxfattribs=attribs)
            path = os.path.join(work, "mtext_%s_%d.dxf" % (version, k))
            doc.saveas(path)
            collector = LineCollector()
            Frontend(RenderContext(doc), collector).draw_layout(doc.modelspace())
            want = [line.strip() for line in collector.lines]
            run = subprocess.run([kivo2vrml, "-a", "-vrml2", path], capture_output=True)
            checked += 1
            if run.returncode != 0 or run.stderr:
                problem = "exit status %d, stderr %r" % (run.returncode, run.stderr)
            else:
                found = re.search(r'string \[ (.*) \]', run.stdout.decode("utf-8"))
                got = [s.strip() for s in re.findall(r'"((?:[^"\\]|\\.)*)"', found.group(1))] if found else []
                problem = None
                if got != want:
                    problem = "ezdxf lays out %r, kivo2vrml %r" % (want, got)
                elif frame:
                    wide = [s for s in got if " " in s and width(s) * height > frame * (1 + 1e-9)]
                    if wide:
                        problem = "lines wider than %g: %r" % (frame, wide)
            if problem:
                failures += 1
                print("FAIL %s: %s" % (path, problem))
    print("ezdxf MTEXT interop: %d of %d -a conversions lay out MTEXT as ezdxf does (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
