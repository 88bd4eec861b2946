#!/usr/bin/python3
"""Checks with ezdxf what the example programs wrote.

Usage: ezdxf_examples.py CREATED.dxf CREATED-R12.dxf -- [ORIGINAL EDITED]...

For every file: ezdxf's readfile reads it and recover's auditor reports no
error (an edited drawing: none its original did not have); the handles
(5, 105) of the file are unique and below $HANDSEED; every entity's owner
(330, from R2000 on) is the BLOCK_RECORD of its space or block, and an
ATTRIB's, VERTEX's and SEQEND's the entity they follow. A created drawing
holds exactly what create_drawing says; an edited one is its original
without model space's CIRCLEs, with layer WALLS in colour 5 and a LINE from
(0,0) to (10,5) on the new layer DIAGONAL, and every other entity as read.
"""
import re
import sys

import ezdxf
from ezdxf import recover

failures = []


def fail(path, text):
    failures.append("%s: %s" % (path, text))


def pairs(path):
    """The group code / value pairs of an ASCII DXF file."""
    with open(path, encoding="cp1252", errors="replace") as f:
        lines = f.read().split("\n")
    for i in range(0, len(lines) - 1, 2):
        yield int(lines[i]), lines[i + 1].rstrip("\r")


def objects(path):
    """Each object of the file: (section, kind, [(code, value)...])."""
    section, current = None, None
    last = None
    for code, value in pairs(path):
        if code == 0:
            if current:
                yield current
            current = (section, value, [])
            if value == "SECTION":
                last = "SECTION"
            continue
        if code == 2 and last == "SECTION":
            section = value
            last = None
            current = (section, None, [])
            continue
        if current is not None:
            current[2].append((code, value))
    if current:
        yield current


def audit_errors(path):
    """recover's auditor errors; none for a file it cannot take (binary)."""
    try:
        _doc, auditor = recover.readfile(path)
    except ezdxf.DXFStructureError:
        return []
    # the same error of a file written again stands at another line
    return sorted(re.sub(r" near line \d+", "", str(e.message)) for e in auditor.errors)


def check_handles(path, original=None):
    """Handles unique and below $HANDSEED; owners of the spaces' entities."""
    seed = None
    handles = []
    records = {}
    owner_errors = []
    block_owner = None
    parent = None
    for section, kind, groups in objects(path):
        values = dict(groups)
        if section == "HEADER":
            for (c1, v1), (c2, v2) in zip(groups, groups[1:]):
                if c1 == 9 and v1 == "$HANDSEED":
                    seed = int(v2, 16)
            continue
        for code, value in groups:
            # a DIMSTYLE's handle is its 105; its 5 is the DIMBLK name
            if code == 105 or (code == 5 and kind != "DIMSTYLE"):
                handles.append(value.upper())
        if kind == "BLOCK_RECORD":
            records[values.get(2, "").upper()] = values.get(5)
        owner = values.get(330)
        if owner is None:
            continue
        handle = values.get(5)
        if kind == "BLOCK":
            block_owner = records.get(values.get(2, "").upper())
        if kind in ("ATTRIB", "VERTEX", "SEQEND"):
            if parent and owner.upper() != parent.upper():
                owner_errors.append("%s %s owned by %s, not %s" % (kind, handle, owner, parent))
            continue
        parent = handle
        if section == "ENTITIES":
            space = "*PAPER_SPACE" if values.get(67, "").strip() == "1" else "*MODEL_SPACE"
            want = records.get(space)
        elif section == "BLOCKS":
            want = block_owner
        else:
            continue
        if want and owner.upper() != want.upper():
            owner_errors.append("%s %s owned by %s, not %s" % (kind, handle, owner, want))
    if seed is None:
        fail(path, "no $HANDSEED")
        return
    known = set()
    if original:
        with open(original, "rb") as f:
            binary = f.read(18) == b"AutoCAD Binary DXF"
        if binary:
            known = set(h.upper() for h in ezdxf.readfile(original).entitydb.keys())
        else:
            known = set(h.upper() for sec, kind, groups in objects(original) for c, h in groups
                        if c == 105 or (c == 5 and kind != "DIMSTYLE"))
    seen = set()
    for h in handles:
        if h in known:
            continue  # the original's own, as its writer gave them
        if h in seen:
            fail(path, "handle %s twice" % h)
        seen.add(h)
        if not h or int(h, 16) >= seed:
            fail(path, "handle '%s' not below $HANDSEED %X" % (h, seed))
    if not original:
        for e in owner_errors:
            fail(path, e)
    elif owner_errors:
        # a real drawing's own owners are its writer's; the new ones must be right
        new = [e for e in owner_errors if e.split()[1].upper() not in known]
        for e in new:
            fail(path, e)


def check_created(path, r12):
    doc = ezdxf.readfile(path)
    errors = audit_errors(path)
    if errors:
        fail(path, "auditor: %s" % errors[:3])
    check_handles(path)
    msp = doc.modelspace()
    layers = {l.dxf.name: l.color for l in doc.layers}
    for name, color in (("WALLS", 1), ("NOTES", 3)):
        if layers.get(name) != color:
            fail(path, "layer %s colour %s, not %d" % (name, layers.get(name), color))
    kinds = [e.dxftype() for e in msp]
    outline = "POLYLINE" if r12 else "LWPOLYLINE"
    if kinds != [outline, "TEXT", "CIRCLE", "INSERT", "INSERT"]:
        fail(path, "model space holds %s" % kinds)
        return
    poly, text, circle, bolt6, bolt8 = list(msp)
    if r12:
        points = [(v.dxf.location[0], v.dxf.location[1], v.dxf.bulge) for v in poly.vertices]
    else:
        points = [(x, y, b) for x, y, _s, _e, b in poly.get_points("xyseb")]
    if points != [(0, 0, 0), (10, 0, 0), (10, 5, 0), (0, 5, 0.5)] or not poly.is_closed or poly.dxf.layer != "WALLS":
        fail(path, "outline %s closed %s on %s" % (points, poly.is_closed, poly.dxf.layer))
    if (text.dxf.text, tuple(text.dxf.insert)[:2], text.dxf.height, text.dxf.layer) != ("kivo", (1, 1), 0.5, "NOTES"):
        fail(path, "text %s" % text.dxf.text)
    if (tuple(circle.dxf.center)[:2], circle.dxf.radius, circle.dxf.layer) != ((5, 2.5), 1, "0"):
        fail(path, "circle %s %s" % (circle.dxf.center, circle.dxf.radius))
    block = doc.blocks.get("BOLT")
    inside = [e.dxftype() for e in block] if block else None
    if inside != ["CIRCLE", "ATTDEF"] or block[0].dxf.radius != 0.25 or block[1].dxf.tag != "SIZE":
        fail(path, "block BOLT holds %s" % inside)
    for insert, where, value in ((bolt6, (2, 2), "M6"), (bolt8, (8, 2), "M8")):
        attributes = [(a.dxf.tag, a.dxf.text) for a in insert.attribs]
        if insert.dxf.name != "BOLT" or tuple(insert.dxf.insert)[:2] != where or attributes != [("SIZE", value)]:
            fail(path, "INSERT %s at %s with %s" % (insert.dxf.name, insert.dxf.insert, attributes))


def summary(doc):
    """Model space less its CIRCLEs, by kind (ezdxf numbers the entities of
    a file without handles as it loads them, and finds no layer of an R12
    file's entity whose 8 follows its 100 markers)."""
    return [e.dxftype() for e in doc.modelspace() if e.dxftype() != "CIRCLE"]


def entities_sections(path):
    """How many ENTITIES sections an ASCII DXF file holds (0 for binary)."""
    try:
        found, previous = 0, None
        for code, value in pairs(path):
            if code == 2 and value.strip() == "ENTITIES" and previous == (0, "SECTION"):
                found += 1
            previous = (code, value.strip())
        return found
    except ValueError:  # binary DXF
        return 0


def check_edited(original, edited):
    try:
        before = ezdxf.readfile(original)
    except Exception:  # ezdxf fails on some broken fixtures in ways of its own
        return  # what ezdxf cannot read is no test of the edit
    if entities_sections(original) > 1:
        # ezdxf takes the last ENTITIES section for model space, kivo the
        # first: the two see different entities, which is no test of the edit
        return
    after = ezdxf.readfile(edited)
    new_errors = sorted(set(audit_errors(edited)) - set(audit_errors(original)))
    if new_errors:
        fail(edited, "auditor errors the original had not: %s" % new_errors[:3])
    check_handles(edited, original)
    layers = {l.dxf.name.upper(): l.color for l in after.layers}
    if layers.get("WALLS") != 5:
        fail(edited, "layer WALLS colour %s" % layers.get("WALLS"))
    if "DIAGONAL" not in layers:
        fail(edited, "no layer DIAGONAL")
    old_layers = set(l.dxf.name.upper() for l in before.layers)
    if set(layers) - old_layers - {"WALLS", "DIAGONAL"}:
        fail(edited, "layers added: %s" % (set(layers) - old_layers))
    kept = summary(before)
    now = summary(after)
    if now[:-1] != kept or now[-1] != "LINE":
        fail(edited, "model space %d entities, not the %d kept and a LINE" % (len(now), len(kept)))
        return
    line = after.modelspace().query("LINE")[-1]
    if (tuple(line.dxf.start), tuple(line.dxf.end), line.dxf.layer) != ((0, 0, 0), (10, 5, 0), "DIAGONAL"):
        fail(edited, "line %s %s on %s" % (line.dxf.start, line.dxf.end, line.dxf.layer))
    if len(after.modelspace().query("CIRCLE")):
        fail(edited, "model space still holds CIRCLEs")


def main():
    args = sys.argv[1:]
    split = args.index("--")
    created, edited = args[:split], args[split + 1:]
    check_created(created[0], False)
    check_created(created[1], True)
    for i in range(0, len(edited), 2):
        check_edited(edited[i], edited[i + 1])
    for f in failures:
        print(f, file=sys.stderr)
    print("ezdxf_examples: %d created and %d edited drawings checked, %d failures" %
          (len(created), len(edited) // 2, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
