#!/usr/bin/python3
"""Renders the pictures of the README: the example drawing examples/house.dxf
converted by the real kivo2vrml to VRML 2.0, photographed by view3dscene's
screenshot mode in a virtual X server (xvfb-run); and a drawing with hatches
and one with splines from Debian's librecad-data without and with -a, each
beside ezdxf's rendering.

The first picture is the example converted with -a -vrml2 as view3dscene
shows it unaided: the scene's own camera, view3dscene's own background and
light. Each other picture is a small wrapper scene that adds a background,
a headlight and a viewpoint framing the converted scene's bounding box, and
inlines the converted scene itself unchanged.

The text pictures show a part of a real drawing converted with -a beside
ezdxf's own rendering of the same part (python3-ezdxf's drawing add-on with
matplotlib).

The survey pictures show tests/data/survey_r2000.dxf, a site plan in UTM
coordinates, converted with -a -vrml2 and seen from the scene's own camera:
survey-after by kivo2vrml, survey-before by an older kivo2vrml given as the
third argument (one that held the drawing in single precision).

The mtext-notes pictures show a valve's data sheet of librecad-data, whose
notes are MTEXT, with -a -vrml2 by kivo2vrml (mtext-notes-after) and by the
older kivo2vrml (mtext-notes-before), beside ezdxf's rendering.

Usage: docs/render_pictures.py [kivo2vrml] [drawing.dxf] [older kivo2vrml]
  (defaults: build/release/kivo2vrml and examples/house.dxf; needs the
  Debian packages view3dscene and xvfb, and for the hatch and text pictures
  librecad-data, python3-ezdxf and python3-matplotlib)
"""
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SIZE = (800, 600)

# name, kivo2vrml options, view direction (from the scene towards the eye),
# and what the picture shows
PICTURES = [
    ("house-oblique", ["-vrml2"], (1.0, -1.2, 1.0), "the colours of the drawing"),
    ("house-layers", ["-vrml2", "-l"], (-1.1, -1.0, 0.9), "colours by layer (-l)"),
    ("house-plan", ["-vrml2", "-2d"], (0.0, 0.0, 1.0), "flattened to the ground plan (-2d)"),
]


def bounds(scene):
    points = []
    for block in re.findall(r"point \[(.*?)\]", scene, re.S):
        for entry in block.split(","):
            fields = entry.split()
            if fields:
                points.append([float(f) for f in fields])
    low = [min(p[i] for p in points) for i in range(3)]
    high = [max(p[i] for p in points) for i in range(3)]
    return low, high


def normalized(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def orientation(toward_eye, up_hint):
    """Axis and angle turning the default VRML camera (looking along -z, up
    along +y) to look along -toward_eye with up near up_hint."""
    back = normalized(toward_eye)              # the camera's +z
    right = normalized(cross(up_hint, back))   # the camera's +x
    up = cross(back, right)                    # the camera's +y
    # rotation matrix with the columns right, up, back
    m = [[right[0], up[0], back[0]], [right[1], up[1], back[1]], [right[2], up[2], back[2]]]
    trace = m[0][0] + m[1][1] + m[2][2]
    angle = math.acos(max(-1.0, min(1.0, (trace - 1) / 2)))
    if angle < 1e-9:
        return [0, 0, 1], 0.0
    if math.pi - angle < 1e-6:
        # half a turn: the axis from the diagonal
        axis = [math.sqrt(max(0.0, (m[i][i] + 1) / 2)) for i in range(3)]
        if m[0][1] < 0:
            axis[1] = -axis[1]
        if m[0][2] < 0:
            axis[2] = -axis[2]
        return normalized(axis), angle
    axis = [m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]]
    return normalized(axis), angle


def wrapper(scene_name, low, high, toward_eye, fit_height=None):
    center = [(a + b) / 2 for a, b in zip(low, high)]
    radius = math.sqrt(sum((b - a) ** 2 for a, b in zip(low, high))) / 2
    fov = 0.7
    # the bounding sphere is generous: come a little closer than it asks;
    # or, looking straight down, show exactly fit_height
    distance = radius / math.sin(fov / 2) * 0.95
    if fit_height:
        distance = fit_height / 2 / math.tan(fov / 2)
    direction = normalized(toward_eye)
    eye = [c + d * distance for c, d in zip(center, direction)]
    up_hint = [0, 1, 0] if abs(direction[2]) > 0.99 else [0, 0, 1]
    axis, angle = orientation(direction, up_hint)
    return ("#VRML V2.0 utf8\n"
            "Background { skyColor [ 0.12 0.14 0.18 ] }\n"
            "NavigationInfo { headlight TRUE type \"EXAMINE\" }\n"
            "Viewpoint {\n"
            "  position %.4f %.4f %.4f\n"
            "  orientation %.6f %.6f %.6f %.6f\n"
            "  fieldOfView %.3f\n"
            "}\n"
            "Inline { url \"%s\" }\n" % (eye[0], eye[1], eye[2], axis[0], axis[1], axis[2], angle,
                                         fov, scene_name))


# a real drawing with hatches: a symbol of the air and water plans of
# Debian's librecad-data, whose arrowheads are solid HATCHes, seen from
# above without and with -a
HATCH_DRAWING = "/usr/share/librecad/library/plan/air_water/aw41.dxf"
HATCH_PICTURES = [
    ("hatch-classic", ["-vrml2"], (0.0, 0.0, 1.0), "the classic output"),
    ("hatch-shown", ["-vrml2", "-a"], (0.0, 0.0, 1.0), "as CAD programs show it (-a)"),
]


# a real drawing with curves the classic output leaves out: a symbol of the
# air and water plans of Debian's librecad-data drawn with quadratic
# SPLINEs, seen from above without and with -a
SHOWN_DRAWING = "/usr/share/librecad/library/plan/air_water/aw21.dxf"
SHOWN_PICTURES = [
    ("shown-classic", ["-vrml2"], (0.0, 0.0, 1.0), "the classic output"),
    ("shown-all", ["-vrml2", "-a"], (0.0, 0.0, 1.0), "as CAD programs show it (-a)"),
]


# a real drawing of librecad-data drawn by -a now and by an older kivo2vrml
# (the third argument), beside ezdxf's rendering: the data sheet of a valve
# whose notes are MTEXT paragraphs
FIDELITY_PICTURES = [
    ("mtext-notes", "/usr/share/librecad/library/elektro/electro-vacuum-iso/Valve-ECL86.dxf",
     "MTEXT notes at CAD's text size"),
]


# name, drawing, kivo2vrml options, the part shown (x and y from, x and y
# to), where the drawing comes from, and what the picture shows
TEXT_PICTURES = [
    ("sheet-title-block", "/usr/share/librecad/library/misc/a3.dxf", ["-vrml2", "-a"], (240, 0, 420, 64),
     "Debian package librecad-data", "the title block of an A3 sheet, its texts as VRML text (-a)"),
]


def photograph(frame, picture):
    # view3dscene prints nothing worth keeping for a screenshot run
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (SIZE[0] + 64, SIZE[1] + 64),
                    "view3dscene", frame, "--geometry", "%dx%d" % SIZE, "--anti-alias", "2",
                    "--screenshot", "0", picture],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ezdxf_picture(drawing, part, picture):
    """ezdxf's rendering of the part (x0, y0, x1, y1) of the drawing's model
    space, at the size and background of the view3dscene pictures."""
    script = """
import sys, matplotlib
from ezdxf import recover
matplotlib.use("Agg")
import matplotlib.pyplot as plt
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
doc, auditor = recover.readfile(sys.argv[1])  # as "ezdxf draw" reads it
x0, y0, x1, y1 = (float(v) for v in sys.argv[2:6])
fig = plt.figure()
ax = fig.add_axes([0, 0, 1, 1])
Frontend(RenderContext(doc), MatplotlibBackend(ax)).draw_layout(doc.modelspace(), finalize=True)
fig.set_size_inches(8, 6)
ax.set_position([0, 0, 1, 1])
# the part's middle, at the aspect of the picture
cx, cy, w, h = (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0
w, h = max(w, h * 4 / 3), max(h, w * 3 / 4)
ax.set_xlim(cx - w / 2, cx + w / 2)
ax.set_ylim(cy - h / 2, cy + h / 2)
ax.set_facecolor("#1f232e")
fig.savefig(sys.argv[6], dpi=100, facecolor="#1f232e")
"""
    subprocess.run(["/usr/bin/python3", "-c", script, drawing] + [str(v) for v in part] + [picture],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def render_part(kivo2vrml, work, name, drawing, options, part, origin, what):
    scene_name = name + ".wrl"
    scene = subprocess.run([kivo2vrml, drawing] + options, check=True, capture_output=True).stdout
    with open(os.path.join(work, scene_name), "wb") as out:
        out.write(scene)
    frame = os.path.join(work, name + "-view.wrl")
    # the part, framed from straight above at the picture's aspect
    cx, cy = (part[0] + part[2]) / 2, (part[1] + part[3]) / 2
    w, h = part[2] - part[0], part[3] - part[1]
    w, h = max(w, h * 4 / 3), max(h, w * 3 / 4)
    with open(frame, "w") as out:
        out.write(wrapper(scene_name, [cx - w / 2, cy - h / 2, 0], [cx + w / 2, cy + h / 2, 0], (0.0, 0.0, 1.0),
                          fit_height=h))
    picture = os.path.join(HERE, name + ".png")
    photograph(frame, picture)
    ezdxf_picture(drawing, part, os.path.join(HERE, name + "-ezdxf.png"))
    print("%s: %s %s (%s), %s; and ezdxf's rendering" % (os.path.relpath(picture, ROOT), drawing,
                                                         " ".join(options), origin, what))


def render_unaided(kivo2vrml, drawing, work, name, options, what):
    """The converted scene photographed as it is, with nothing added."""
    scene = os.path.join(work, name + ".wrl")
    subprocess.run([kivo2vrml, drawing] + options + ["-o", scene], check=True)
    picture = os.path.join(HERE, name + ".png")
    photograph(scene, picture)
    print("%s: %s %s, %s" % (os.path.relpath(picture, ROOT), os.path.basename(drawing), " ".join(options), what))


def render(kivo2vrml, drawing, work, name, options, toward_eye, what):
    scene_name = name + ".wrl"
    scene = subprocess.run([kivo2vrml, drawing] + options, check=True, capture_output=True).stdout
    with open(os.path.join(work, scene_name), "wb") as out:
        out.write(scene)
    low, high = bounds(scene.decode("ascii"))
    frame = os.path.join(work, name + "-view.wrl")
    with open(frame, "w") as out:
        out.write(wrapper(scene_name, low, high, toward_eye))
    picture = os.path.join(HERE, name + ".png")
    photograph(frame, picture)
    print("%s: %s %s, %s" % (os.path.relpath(picture, ROOT), os.path.basename(drawing), " ".join(options), what))


def main():
    kivo2vrml = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/kivo2vrml")
    drawing = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "examples/house.dxf")
    work = tempfile.mkdtemp(prefix="kivo-pictures-")
    render_unaided(kivo2vrml, drawing, work, "house-shown", ["-a", "-vrml2"],
                   "as view3dscene shows it from the scene's own camera")
    for name, options, toward_eye, what in PICTURES:
        render(kivo2vrml, drawing, work, name, options, toward_eye, what)
    for name, text_drawing, options, part, origin, what in TEXT_PICTURES:
        if os.path.exists(text_drawing):
            render_part(kivo2vrml, work, name, text_drawing, options, part, origin, what)
        else:
            print("%s is missing (%s): no picture %s" % (text_drawing, origin, name))
    render_beside_ezdxf(kivo2vrml, work, HATCH_DRAWING, HATCH_PICTURES, "hatch-ezdxf")
    render_beside_ezdxf(kivo2vrml, work, SHOWN_DRAWING, SHOWN_PICTURES, "shown-ezdxf")
    survey = os.path.join(ROOT, "tests/data/survey_r2000.dxf")
    render_unaided(kivo2vrml, survey, work, "survey-after", ["-a", "-vrml2"],
                   "a site plan in UTM coordinates, every point to the millimetre")
    if len(sys.argv) > 3:
        render_unaided(sys.argv[3], survey, work, "survey-before", ["-a", "-vrml2"],
                       "the same plan held in single precision")
    render_before_after(kivo2vrml, sys.argv[3] if len(sys.argv) > 3 else None, work)


def render_before_after(kivo2vrml, older, work):
    """The FIDELITY_PICTURES: each drawing with -a by kivo2vrml (NAME-after),
    by the older kivo2vrml when one is given (NAME-before), and by ezdxf."""
    for name, drawing, what in FIDELITY_PICTURES:
        if not os.path.exists(drawing):
            print("%s is missing (Debian package librecad-data): no pictures %s" % (drawing, name))
            continue
        render(kivo2vrml, drawing, work, name + "-after", ["-vrml2", "-a"], (0.0, 0.0, 1.0), what)
        if older:
            render(older, drawing, work, name + "-before", ["-vrml2", "-a"], (0.0, 0.0, 1.0),
                   what + ", by the older kivo2vrml")
        picture = os.path.join(HERE, name + "-ezdxf.png")
        subprocess.run(["/usr/bin/python3", "-m", "ezdxf", "draw", "-o", picture, drawing], check=True,
                       stdout=subprocess.DEVNULL)
        print("%s: %s drawn by ezdxf" % (os.path.relpath(picture, ROOT), os.path.basename(drawing)))


def render_beside_ezdxf(kivo2vrml, work, drawing, pictures, ezdxf_name):
    """The pictures of a drawing of librecad-data, and ezdxf's own rendering
    of it (python3 -m ezdxf draw, which needs python3-matplotlib)."""
    if not os.path.exists(drawing):
        print("%s is missing (Debian package librecad-data): no pictures %s" % (drawing, ezdxf_name))
        return
    for name, options, toward_eye, what in pictures:
        render(kivo2vrml, drawing, work, name, options, toward_eye, what)
    picture = os.path.join(HERE, ezdxf_name + ".png")
    subprocess.run(["/usr/bin/python3", "-m", "ezdxf", "draw", "-o", picture, drawing], check=True,
                   stdout=subprocess.DEVNULL)
    print("%s: %s drawn by ezdxf" % (os.path.relpath(picture, ROOT), os.path.basename(drawing)))


if __name__ == "__main__":
    main()
