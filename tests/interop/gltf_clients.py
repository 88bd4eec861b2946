#!/usr/bin/python3
"""Two clients read the converter's glTF: Khronos's validator must report no
error and no warning on the .glb and .gltf of every drawing, classic and
with -a, and assimp (Debian's assimp-utils) must read each .glb with the
triangles, line segments and points of the scene, counted in the VRML 2.0
file of the same conversion (quadrilaterals as two triangles, a strip of k
vertices as k - 1 segments; texts, which glTF draws as strokes, apart).

usage: gltf_clients.py KIVO2VRML NODE_MODULES WORKDIR DRAWING|FOLDER...
"""
import os
import re
import subprocess
import sys


def drawings(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if name.lower().endswith(".dxf"):
                    yield os.path.join(path, name)
        else:
            yield path


def vrml_counts(vrml):
    """(triangles, segments, points, has texts) of a VRML 2.0 scene."""
    triangles = segments = points = 0
    for kind, body in re.findall(r"geometry (IndexedFaceSet|IndexedLineSet|PointSet) \{(.*?)\n      \}", vrml, re.S):
        if kind == "PointSet":
            block = body[body.index("point [") + 7:body.index("]")]
            points += len([p for p in block.split(",") if p.strip()])
            continue
        block = body[body.index("coordIndex [") + 12:]
        block = block[:block.index("]")]
        run = 0
        for value in re.findall(r"-?\d+", block):
            if value != "-1":
                run += 1
                continue
            if kind == "IndexedFaceSet":
                triangles += run - 2
            else:
                segments += run - 1
            run = 0
    return triangles, segments, points, "geometry Text {" in vrml


def assimp_counts(path):
    """(triangles, segments, points, text segments) assimp reads in a file, or None."""
    run = subprocess.run(["assimp", "info", path, "-r"], capture_output=True, text=True)
    if run.returncode != 0:
        return None
    counts = {"triangle": 0, "line": 0, "point": 0}
    text = 0
    for name, faces, kind in re.findall(r"^\s+\d+ \((.*)\): \[\d+ / \d+ / (\d+) \| (\w+)\]", run.stdout, re.M):
        if re.fullmatch(r"kivoText(-\d+)?", name):
            text += int(faces)
        else:
            counts[kind] = counts.get(kind, 0) + int(faces)
    return counts["triangle"], counts["line"], counts["point"], text


def main():
    kivo, modules, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    assets, faults = [], []
    for drawing in drawings(sys.argv[4:]):
        for mode, options in (("classic", []), ("all", ["-a"])):
            name = os.path.join(work, "%s-%s" % (os.path.splitext(os.path.basename(drawing))[0], mode))
            vrml = subprocess.run([kivo, drawing, "-vrml2"] + options, capture_output=True)
            if vrml.returncode != 0:
                continue
            for extension in (".glb", ".gltf"):
                run = subprocess.run([kivo, drawing, "-o", name + extension] + options, capture_output=True)
                if run.returncode != 0:
                    faults.append("%s %s: kivo2vrml failed: %s" % (drawing, mode, run.stderr.decode()))
                    continue
                assets.append(name + extension)
            triangles, segments, points, texts = vrml_counts(vrml.stdout.decode("utf-8", "replace"))
            read = assimp_counts(name + ".glb")
            if triangles + segments + points == 0 and not texts:
                continue  # nothing drawn: an asset of one empty node, which assimp declines
            if read is None:
                faults.append("%s %s: assimp cannot read the .glb" % (drawing, mode))
            elif read[:3] != (triangles, segments, points) or (read[3] > 0) != texts:
                faults.append("%s %s: assimp reads %s, the scene holds %s" % (drawing, mode, read,
                                                                              (triangles, segments, points, texts)))
    # one validator run for every asset
    validator = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gltf_validate.mjs")
    for start in range(0, len(assets), 200):
        if subprocess.run(["node", validator, modules] + assets[start:start + 200]).returncode != 0:
            faults.append("the validator reports errors or warnings")
    for fault in faults:
        print(fault)
    print("%d glTF assets, %d faults" % (len(assets), len(faults)))
    sys.exit(1 if faults else 0)


main()
