#!/usr/bin/env python3
"""Writes the compile database clang-tidy checks the browser twins (X.web.cpp) with.

    scripts/web_tidy_db.py build-web OUT_DIR

It takes the twins' commands from the web build's build-web/compile_commands.json and
turns each emcc command into the clang command emcc runs: clang++ with emcc's own flags
(its target, its system root with the browser's libc++, SDL and emscripten headers, its
defines), so that clang-tidy sees the file as the web build compiles it. Flags meant for
the code generator (-mllvm ...) are left out: clang-tidy builds no code. Standard
library only.
"""
import json
import os
import shlex
import subprocess
import sys


def emcc_flags():
    out = subprocess.run(["em++", "--cflags"], check=True, capture_output=True, text=True).stdout
    flags, skip = [], False
    for a in shlex.split(out):
        if skip:
            skip = False
        elif a == "-mllvm":
            skip = True
        else:
            flags.append(a)
    return flags


def main():
    build, out_dir = sys.argv[1], sys.argv[2]
    with open(os.path.join(build, "compile_commands.json")) as fh:
        database = json.load(fh)
    extra = emcc_flags()
    entries = []
    for e in database:
        if not e["file"].endswith(".web.cpp"):
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        if not os.path.basename(args[0]).startswith("em++"):
            sys.exit(f"web_tidy_db: {e['file']} is not compiled by em++ ({args[0]})")
        entries.append({"directory": e["directory"], "file": e["file"],
                        "arguments": ["clang++"] + extra + args[1:]})
    if not entries:
        sys.exit(f"web_tidy_db: no browser twin in {build}/compile_commands.json")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "compile_commands.json"), "w") as fh:
        json.dump(entries, fh, indent=1)
    print(len(entries))


if __name__ == "__main__":
    main()
