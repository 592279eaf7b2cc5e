# SPDX-License-Identifier: GPL-3.0-or-later
"""Cuts the tools listed in a manifest from each mould half with FreeCAD and tessellates
the results, printing the best elapsed time of the cuts and tessellation.

The halves are tessellated with the deflections Tavrel uses for its result meshes (0.05 mm
linear, 0.5 rad angular, absolute). `Shape.tessellate(0.05)` would not do: it derives a much
finer angular deflection from the linear one and gave several times the triangles.

Run as `freecadcmd freecad_cuts.py`; freecadcmd treats extra arguments as documents to
open, so the folder comes from TAVREL_CUTS_DIR (and the run count from TAVREL_CUTS_RUNS).
Manifest lines: `half <file>` or `tool <file> <label>`, tools in cutting order.
"""

import os
import sys
import time

import MeshPart
import Part

LINEAR_DEFLECTION = 0.05
ANGULAR_DEFLECTION = 0.5


def read_manifest(folder):
    halves, tools = [], []
    with open(os.path.join(folder, "manifest.txt")) as manifest:
        for line in manifest:
            fields = line.split(maxsplit=2)
            if len(fields) < 2:
                continue
            entry = (os.path.join(folder, fields[1]), fields[2].strip() if len(fields) > 2 else fields[1])
            (halves if fields[0] == "half" else tools).append(entry)
    return halves, tools


def read_shape(path):
    shape = Part.Shape()
    shape.read(path)
    return shape


def run_once(halves, tools):
    # Shapes are read afresh each run so no triangulation is left over from the last one.
    half_shapes = [read_shape(path) for path, _ in halves]
    tool_shapes = [(read_shape(path), label) for path, label in tools]
    failures = []
    triangles = 0
    start = time.perf_counter()
    for index, work in enumerate(half_shapes):
        for tool, label in tool_shapes:
            try:
                work = work.cut(tool)
            except Exception as error:  # a failed cut leaves the half as it was, as ours does
                failures.append("half %d %s: %s" % (index + 1, label, error))
        mesh = MeshPart.meshFromShape(Shape=work, LinearDeflection=LINEAR_DEFLECTION,
                                      AngularDeflection=ANGULAR_DEFLECTION, Relative=False)
        triangles += mesh.CountFacets
    elapsed = time.perf_counter() - start
    return elapsed, failures, triangles


def main():
    folder = os.environ.get("TAVREL_CUTS_DIR")
    if not folder:
        print("TAVREL_CUTS_DIR is not set", file=sys.stderr)
        return 2
    runs = max(1, int(os.environ.get("TAVREL_CUTS_RUNS", "1")))
    halves, tools = read_manifest(folder)
    if not halves:
        print("no halves in the manifest", file=sys.stderr)
        return 2
    best = None
    for _ in range(runs):
        elapsed, failures, triangles = run_once(halves, tools)
        best = elapsed if best is None else min(best, elapsed)
    for failure in failures:
        print("FAILED " + failure)
    print("TRIANGLES %d" % triangles)
    print("ELAPSED %.6f" % best)
    sys.stdout.flush()
    return 0


try:
    code = main()
except Exception as error:
    print("ERROR %s" % error, file=sys.stderr)
    code = 1
if code:
    sys.exit(code)
