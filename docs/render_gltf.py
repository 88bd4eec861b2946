#!/usr/bin/python3
"""A real glTF client reads the converter's .glb: the example drawing
(examples/house.dxf) converted with -a to .glb by the real kivo2vrml is
loaded by three.js's GLTFLoader (npm package three) in headless Chromium
(Debian's chromium), which renders it with docs/gltf_view.html and takes
a screenshot: docs/house-glb.png, the README's picture beside view3dscene's
of the VRML (docs/house-shown.png).

The page, the .glb and three.js are served from 127.0.0.1 by this script.
Chromium runs twice: once to read back the page's title, which says
whether the loader took the file ("rendered") or refused it, and once for
the picture. The run fails when the loader refuses the file or no picture
is written.

Usage: docs/render_gltf.py [kivo2vrml] [drawing.dxf] [picture.png] [node_modules]
  (defaults: build/release/kivo2vrml, examples/house.dxf, docs/house-glb.png
  and build/release/npm/node_modules, where the three package is installed
  with npm when missing; needs the Debian packages chromium, nodejs and npm)
"""
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SIZE = (800, 600)


class Handler(http.server.SimpleHTTPRequestHandler):
    """Files of the served folder; quiet."""

    def log_message(self, *args):
        pass


def chromium(url, user_data, extra):
    command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + user_data, "--window-size=%d,%d" % SIZE,
               # WebGL on the software renderer, for the page of our own
               "--enable-unsafe-swiftshader", "--virtual-time-budget=20000"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    return subprocess.run(command + extra + [url], capture_output=True, text=True, timeout=120)


def main():
    kivo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/kivo2vrml"))
    drawing = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "examples/house.dxf"))
    picture = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "house-glb.png"))
    modules = os.path.abspath(sys.argv[4] if len(sys.argv) > 4 else os.path.join(ROOT, "build/release/npm/node_modules"))
    if not os.path.isdir(os.path.join(modules, "three")):
        prefix = os.path.dirname(modules)
        subprocess.run(["npm", "install", "--prefix", prefix, "--no-audit", "--no-fund", "--silent", "three"],
                       check=True, stdout=subprocess.DEVNULL)

    with tempfile.TemporaryDirectory(prefix="kivo-gltf-view-") as work:
        site = os.path.join(work, "site")
        os.makedirs(site)
        shutil.copy(os.path.join(HERE, "gltf_view.html"), site)
        os.symlink(modules, os.path.join(site, "node_modules"))
        subprocess.run([kivo, drawing, "-a", "-o", os.path.join(site, "model.glb")], check=True)

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=site))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = "http://127.0.0.1:%d/gltf_view.html?model=model.glb&width=%d&height=%d" % (
            (server.server_address[1],) + SIZE)
        try:
            dom = chromium(url, os.path.join(work, "profile-dom"), ["--dump-dom"])
            title = re.search(r"<title>(.*?)</title>", dom.stdout, re.S)
            title = title.group(1) if title else "no page"
            if title != "rendered":
                print("three.js did not render %s: %s" % (os.path.basename(drawing), title))
                return 1
            if os.path.exists(picture):
                os.remove(picture)
            chromium(url, os.path.join(work, "profile-shot"), ["--screenshot=" + picture])
        finally:
            server.shutdown()
    if not os.path.isfile(picture) or os.path.getsize(picture) == 0:
        print("Chromium wrote no picture")
        return 1
    print("three.js rendered %s: %s" % (os.path.basename(drawing), picture))
    return 0


if __name__ == "__main__":
    sys.exit(main())
