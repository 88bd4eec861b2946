#!/usr/bin/python3
"""Interop of kivo2vrml -a with an independent DXF library on the visibility
of attributes: ezdxf (Debian's python3-ezdxf) writes drawings of INSERTs on
layers in every state (on, off, frozen, layer 0) whose attributes stand on
layers in every state, at the top and inside a block inserted on each
layer, as DXF R2000 and R2018. Each is converted by the real kivo2vrml with
-a -vrml2, and the strings it shows must be those ezdxf's drawing add-on
shows, but for one rule where ezdxf differs from CAD: an INSERT on a frozen
layer shows nothing of itself, its attributes included.

Usage: /usr/bin/python3 tests/interop/ezdxf_attributes.py <kivo2vrml> [scratch-dir]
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

STATES = ("0", "ON", "OFF", "FROZEN")


class TextCollector(Backend):
    """Keeps the strings ezdxf draws and nothing else."""

    def __init__(self):
        super().__init__()
        self.texts = []

    def draw_text(self, text, *args, **kwargs):
        self.texts.append(text)

    def get_font_measurements(self, *args, **kwargs):
        return FontMeasurements(0, 1, 0.5, 0.2)

    def get_text_line_width(self, *args, **kwargs):
        return 0

    def draw_point(self, *args): pass
    def draw_line(self, *args): pass
    def draw_path(self, *args): pass
    def draw_filled_paths(self, *args): pass
    def draw_filled_polygon(self, *args): pass
    def set_background(self, *args): pass
    def clear(self): pass
    def finalize(self): pass


def make(version):
    """The drawing, and the strings of the INSERTs on a frozen layer."""
    doc = ezdxf.new(version)
    doc.layers.add("ON", color=3)
    doc.layers.add("OFF", color=2).off()
    doc.layers.add("FROZEN", color=4).freeze()
    block = doc.blocks.new("B")
    block.add_line((0, 0), (1, 0))
    for i, layer in enumerate(STATES):
        block.add_attdef("T" + layer, (0, i), dxfattribs={"layer": layer, "height": 0.5})
    msp = doc.modelspace()
    frozen = set()

    def place(space, prefix, layer, x, y):
        insert = space.add_blockref("B", (x, y), dxfattribs={"layer": layer})
        insert.add_auto_attribs({"T" + a: "%s%s_%s" % (prefix, layer, a) for a in STATES})
        return ["%s%s_%s" % (prefix, layer, a) for a in STATES]

    for k, layer in enumerate(STATES):
        texts = place(msp, "", layer, 10 * k, 0)
        if layer == "FROZEN":
            frozen.update(texts)
        # an INSERT of B on each layer inside a block inserted on each layer
        outer = doc.blocks.new("OUTER_" + layer)
        for j, inner in enumerate(STATES):
            texts = place(outer, "in_%s_" % layer, inner, 10 * j, 0)
            if inner == "FROZEN" or layer == "FROZEN":
                frozen.update(texts)
        msp.add_blockref("OUTER_" + layer, (0, -10 * (k + 1)), dxfattribs={"layer": layer})
    return doc, frozen


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    kivo2vrml = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="kivo-ezdxf-attributes-")
    os.makedirs(work, exist_ok=True)
    failures = checked = 0
    for version in ("R2000", "R2018"):
        doc, frozen = make(version)
        path = os.path.join(work, "attributes_%s.dxf" % version)
        doc.saveas(path)
        collector = TextCollector()
        Frontend(RenderContext(doc), collector).draw_layout(doc.modelspace())
        want = sorted(t for t in collector.texts if t not in frozen)
        run = subprocess.run([kivo2vrml, "-a", "-vrml2", path], capture_output=True)
        checked += 1
        if run.returncode != 0 or run.stderr:
            problem = "exit status %d, stderr %r" % (run.returncode, run.stderr)
        else:
            got = sorted(re.findall(r'string \[ "([^"]*)" \]', run.stdout.decode("utf-8")))
            problem = None if got == want else "ezdxf shows %s, kivo2vrml %s" % (want, got)
        if problem:
            failures += 1
            print("FAIL %s: %s" % (path, problem))
    print("ezdxf attribute interop: %d of %d -a conversions agree with ezdxf (drawings in %s)"
          % (checked - failures, checked, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
