#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder above its own in the layer stack.

The stack is declared here, next to the rule it enforces; docs/architecture.md explains it.
A folder may include its own headers and those of any folder below it.  Tests and benchmarks
may include anything.  Prints each upward include as FILE:LINE: message and exits 1 when there
is one.
"""
import os
import re
import sys

# Lowest first: a folder may include the folders listed before it.
STACK = [
    "platform",
    "physics/solver",
    "core",
    "store",
    "script",
    "scriptlib",
    "render/state",
    "render/textures",
    "render/effects",
    "render/geometry",
    "render/meshes",
    "render/fonts",
    "render/post",
    "render/skinned_meshes",
    "render/trails",
    "render/partition",
    "render/prt",
    "audio",
    "physics",
    "timeline",
    "dev",
    "app",
    "tools",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The index in STACK of the longest folder that contains `path`, or None."""
    best = None
    for index, folder in enumerate(STACK):
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(STACK[best]):
                best = index
    return best


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = []
    for folder in STACK:
        top = os.path.join(root, folder)
        for directory, _, files in os.walk(top):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root)
                own = layer_of(relative)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = layer_of(match.group(1))
                        if target is not None and own is not None and target > own:
                            problems.append(
                                f"{relative}:{number}: includes {match.group(1)}, which is in "
                                f"{STACK[target]}/, above {STACK[own]}/")
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} upward include(s); see docs/architecture.md")
        return 1
    print("check-layers: every include points down the layer stack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
