#!/usr/bin/python3
"""view3dscene, the viewer itself (not only its converter tovrmlx3d), opens
the X3D of every drawing, classic, flattened by layer and with -a, and every
expected .x3d file given, renders it and writes a screenshot, with no
warning in its log. The viewer writes its warnings to the log in its
configuration folder, not to standard error, so each run gets a HOME of its
own whose log is read afterwards; the warning every start writes (about
reading its configuration early) and those of the viewer's font (glyphs it
lacks) are not the scene's.

usage: view3dscene_x3d.py KIVO2VRML WORKDIR DRAWING|FOLDER|SCENE.x3d...
Runs itself under xvfb-run when there is no display.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys

OPTION_SETS = ([], ["-2d", "-l"], ["-a"])
# warnings that are not the scene's: the one of every start, and those of
# its built-in font, which has no glyph for much beyond ASCII (the file
# carries every character as UTF-8, as VRML 2.0 does)
OTHER_WARNINGS = ("Warning: Using ApplicationConfig(", "Warning: Font is missing glyph for character",
                  "Warning: No further warnings about missing glyphs")


def inputs(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if name.lower().endswith((".dxf", ".x3d")):
                    yield os.path.join(path, name)
        else:
            yield path


def view(scene, home):
    """The scene's warnings in the viewer's log, or a fault of the run."""
    os.makedirs(home, exist_ok=True)
    shot = os.path.join(home, "shot.png")
    env = dict(os.environ, HOME=home)
    run = subprocess.run(["view3dscene", scene, "--screenshot", "0", shot], env=env, capture_output=True,
                         text=True, timeout=120)
    problems = []
    if run.returncode != 0:
        problems.append("exit status %d: %s" % (run.returncode, run.stderr.strip()))
    if not os.path.isfile(shot) or os.path.getsize(shot) == 0:
        problems.append("no screenshot")
    log = os.path.join(home, ".config", "view3dscene", "view3dscene.log")
    if not os.path.isfile(log):
        problems.append("no log")
    else:
        with open(log, encoding="utf-8", errors="replace") as f:
            problems += [line.strip() for line in f
                         if line.startswith("Warning") and not line.startswith(OTHER_WARNINGS)]
    shutil.rmtree(home, ignore_errors=True)
    return problems


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    if not shutil.which("view3dscene"):
        print("view3dscene is not installed")
        return 1
    if not os.environ.get("DISPLAY"):
        return subprocess.run(["xvfb-run", "-a", sys.executable] + sys.argv).returncode
    kivo, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(work, exist_ok=True)
    scenes, faults = [], []
    for path in inputs(sys.argv[3:]):
        base = os.path.splitext(os.path.basename(path))[0]
        if path.lower().endswith(".x3d"):
            scenes.append((os.path.abspath(path), os.path.basename(path)))
            continue
        for k, options in enumerate(OPTION_SETS):
            scene = os.path.join(work, "%s-%d.x3d" % (base, k))
            run = subprocess.run([kivo, path, "-o", scene] + options, capture_output=True)
            if run.returncode == 0:
                scenes.append((scene, "%s %s" % (os.path.basename(path), " ".join(options) or "classic")))
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        results = pool.map(lambda item: (item[1], view(item[0], os.path.join(work, "home-%d" % item[2]))),
                           [(scene, label, i) for i, (scene, label) in enumerate(scenes)])
        for label, problems in results:
            faults += ["%s: %s" % (label, problem) for problem in problems]
    for fault in faults:
        print(fault)
    print("view3dscene: %d X3D scenes, %d faults" % (len(scenes), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
