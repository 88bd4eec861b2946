#!/usr/bin/python3
"""Every drawing of a collection that ezdxf (Debian's python3-ezdxf) reads,
rewritten by kivo (tests/interop/kivoRewrite.cpp, kivoDrawing::write), must
be read by ezdxf.readfile and by ezdxf.recover with no auditor error that
the original did not have, must hold every real of the original (group
codes 10-59, 110-149, 210-239, 1010-1059, as ezdxf's tag loaders read them)
as the same double (a group left out at its default aside), and must convert with kivo2vrml (classic and -a) to the
same VRML bytes and messages as the original.

Usage: /usr/bin/python3 tests/interop/ezdxf_rewrite_corpus.py <kivo_rewrite> <kivo2vrml> [-j N] [-every K] folder...

Drawings kivo cannot read are counted apart (the converter refuses them
too); a rewrite that kivo refuses to write (a string ASCII DXF cannot carry)
is counted apart and must say why on standard error. -every K checks every
K-th drawing only (for CI).
"""
import io
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile
import math
import warnings
from collections import Counter

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.tagger import ascii_tags_loader, binary_tags_loader

BINARY_SENTINEL = b"AutoCAD Binary DXF"
# groups the writer leaves out at the value a reader takes when they are
# absent: thickness, widths, bulge, array spacing, rotation, extrusion and
# scales at their defaults
DEFAULTS = {(39, 0.0), (42, 0.0), (43, 0.0), (44, 0.0), (45, 0.0), (50, 0.0), (210, 0.0), (220, 0.0),
            (41, 1.0), (42, 1.0), (43, 1.0), (230, 1.0)}


def real_groups(path):
    """The (code, value) pairs of the real group codes of the file at path,
    as doubles: finite values only (an infinity is held as the largest
    double) and only the texts that are numbers as a whole."""
    with open(path, "rb") as stream:
        data = stream.read()
    if data.startswith(BINARY_SENTINEL):
        tags = binary_tags_loader(data)
    else:
        tags = ascii_tags_loader(io.StringIO(data.decode("cp1252", errors="replace")), skip_comments=True)
    pairs = Counter()
    for tag in tags:
        code = tag.code
        if (10 <= code <= 59) or (110 <= code <= 149) or (210 <= code <= 239) or (1010 <= code <= 1059):
            try:
                value = float(tag.value)
            except (TypeError, ValueError):
                continue
            if math.isfinite(value):
                pairs[(code, value)] += 1
    return pairs


def audit_errors(path):
    """The codes and messages of the errors ezdxf's auditor finds in path."""
    doc, auditor = recover.readfile(path)
    return {(error.code, error.message) for error in auditor.errors}


def convert(kivo2vrml, path, options):
    """Exit status, scene and messages; the limits a stopped conversion
    names grow with the input's size, which a rewrite changes."""
    run = subprocess.run([kivo2vrml, path] + options, capture_output=True)
    err = re.sub(rb"(Conversion stopped: .*? than )[0-9]+", rb"\1<n>", run.stderr.replace(path.encode(), b"<input>"))
    return run.returncode, run.stdout, err


def check(job):
    """(verdict, path, detail) for one drawing."""
    rewrite, kivo2vrml, path, work = job
    warnings.simplefilter("ignore")
    try:
        ezdxf.readfile(path)
        before = audit_errors(path)
    except Exception:
        return "unread", path, "ezdxf does not read the original"
    out = os.path.join(work, "%d.dxf" % abs(hash(path)))
    run = subprocess.run([rewrite, path, out], capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        if "cannot read" in run.stderr:
            return "kivo-unread", path, run.stderr.strip()
        return "refused", path, run.stderr.strip()
    try:
        try:
            ezdxf.readfile(out)
        except Exception as error:
            return "FAIL", path, "ezdxf.readfile: %s" % error
        try:
            after = audit_errors(out)
        except Exception as error:
            return "FAIL", path, "ezdxf.recover: %s" % error
        new = sorted(message for code, message in after - before if code not in {code for code, _ in before})
        if new:
            return "FAIL", path, "new auditor errors: %s" % "; ".join(new[:5])
        try:
            lost = [pair for pair in real_groups(path) - real_groups(out) if pair not in DEFAULTS]
        except Exception as error:
            return "FAIL", path, "reading the tags: %s" % error
        if lost:
            return "FAIL", path, "reals lost or changed: %s" % ", ".join("%d %r" % pair for pair in sorted(lost))
        for options in ([], ["-a"]):
            if convert(kivo2vrml, path, options) != convert(kivo2vrml, out, options):
                return "FAIL", path, "converts differently %s" % " ".join(options)
        return "ok", path, ""
    finally:
        for name in (out,):
            if os.path.exists(name):
                os.remove(name)


def main():
    args = sys.argv[1:]
    jobs, every = 4, 1
    for flag in ("-j", "-every"):
        if flag in args:
            i = args.index(flag)
            value = int(args[i + 1])
            del args[i:i + 2]
            if flag == "-j":
                jobs = value
            else:
                every = value
    if len(args) < 3:
        sys.stderr.write(__doc__)
        return 2
    rewrite, kivo2vrml = os.path.abspath(args[0]), os.path.abspath(args[1])
    paths = sorted(os.path.join(root, name) for folder in args[2:] for root, _, names in os.walk(folder)
                   for name in names if name.lower().endswith(".dxf"))[::every]
    work = tempfile.mkdtemp(prefix="kivo-rewrite-corpus-")
    counts = {}
    with multiprocessing.Pool(jobs) as pool:
        for verdict, path, detail in pool.imap_unordered(check, [(rewrite, kivo2vrml, p, work) for p in paths]):
            counts[verdict] = counts.get(verdict, 0) + 1
            if verdict in ("FAIL", "refused"):
                print("%s %s: %s" % (verdict, path, detail))
    os.rmdir(work)
    print("rewrite corpus: %d drawings; %s" % (len(paths), ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
    return 1 if counts.get("FAIL") else 0


if __name__ == "__main__":
    sys.exit(main())
