#!/usr/bin/env python3
"""The include rule of the layers, read from the build files themselves.

Every library folder is declared in its CMakeLists.txt as
`game_library(NAME DIR DEPS...)`. A source file of a library may include a header of
its own folder or of a library it links (directly or through another one); anything
else points up a layer, or across to a library it does not know, and is reported.
On top of that the libraries' links must follow the order of the layers: the engine
links no game library, and the game's libraries link only those before them in
GAME_ORDER.

    scripts/check_layers.py [ROOT]      exit 1 and a line per fault, else a summary
"""
import os
import re
import sys

# The game's subsystems, bottom first: each may use only those before it.
GAME_ORDER = ["game_core", "game_actors", "game_ui", "game_level", "game_presentation"]
# Folders of code that belong to no library of the layers (they may include any layer).
FREE_FOLDERS = ("app", "tests", "bench", "fuzz", "tools", "web")

LIBRARY_CALL = re.compile(r"game_library\(\s*(\w+)\s+([^\s)]+)([^)]*)\)", re.S)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def read_libraries(root):
    """Library name -> (folder relative to root, the game/engine libraries it links)."""
    libraries = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d != "node_modules"]
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for name, directory, deps in LIBRARY_CALL.findall(text):
            directory = directory.replace("${CMAKE_CURRENT_SOURCE_DIR}", folder)
            rel = os.path.relpath(os.path.normpath(os.path.join(folder, directory)), root)
            linked = [d for d in deps.split() if d.startswith(("game_", "engine_"))]
            libraries[name] = (rel.replace(os.sep, "/"), linked)
    return libraries


def closure(libraries):
    """Library name -> every library it reaches through its links."""
    reach = {}

    def visit(name, trail):
        if name in reach:
            return reach[name]
        if name in trail:
            return set()
        found = set()
        for dep in libraries.get(name, ("", []))[1]:
            found.add(dep)
            found |= visit(dep, trail | {name})
        reach[name] = found
        return found

    for name in libraries:
        visit(name, frozenset())
    return reach


def link_faults(libraries):
    faults = []
    for name, (folder, deps) in sorted(libraries.items()):
        for dep in deps:
            if dep not in libraries:
                continue
            if name.startswith("engine_") and dep.startswith("game_"):
                faults.append(f"{folder}/CMakeLists.txt: the engine library {name} links the game's {dep}")
            if name in GAME_ORDER and dep in GAME_ORDER and GAME_ORDER.index(dep) >= GAME_ORDER.index(name):
                faults.append(f"{folder}/CMakeLists.txt: {name} links {dep}, which is not below it "
                              f"(the order is {' < '.join(GAME_ORDER)})")
    return faults


def owner_of(path, folders):
    """The library whose folder holds `path` (the deepest one), or None."""
    best = None
    for name, folder in folders.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(folders[best]):
                best = name
    return best


def include_faults(root, libraries):
    folders = {name: folder for name, (folder, _) in libraries.items()}
    reach = closure(libraries)
    faults = []
    checked = 0
    for name, folder in sorted(folders.items()):
        for here, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(here, file), root).replace(os.sep, "/")
                if owner_of(path, folders) != name:
                    continue  # a nested library's file is checked as that library's
                checked += 1
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    target = match.group(1)
                    if target.split("/")[0] in FREE_FOLDERS:
                        line = text.count("\n", 0, match.start()) + 1
                        faults.append(f"{path}:{line}: includes \"{target}\", which no library of the layers holds")
                        continue
                    used = owner_of(target, folders)
                    if used is None or used == name or used in reach[name]:
                        continue  # a local include, or one of a library it links
                    line = text.count("\n", 0, match.start()) + 1
                    faults.append(f"{path}:{line}: {name} includes \"{target}\" of {used}, which it does not link")
    return faults, checked


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    libraries = read_libraries(root)
    if not libraries:
        print(f"layers: no game_library() found under {root}", file=sys.stderr)
        return 1
    faults = link_faults(libraries)
    more, checked = include_faults(root, libraries)
    faults += more
    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} include(s) or link(s) against the order of the layers")
        return 1
    print(f"layers: {checked} files of {len(libraries)} libraries keep to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
