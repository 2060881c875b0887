#!/usr/bin/env python3
"""Runs clang-tidy over the files of a compile database, skipping files already found clean.

    scripts/tidy_cached.py -p build-lint -j 8 --header-filter REGEX FILE_REGEX...

A file is skipped when a clean run was seen for exactly the same input: the key is a hash
of the file's preprocessed text (every header it includes, with line markers, so a finding's
place cannot move unseen), its compile command, .clang-tidy and the clang-tidy version.
Only clean results are kept (in build-lint/tidy-cache/); a file with findings is checked
again every time. Prints clang-tidy's output and exits 1 when anything was found.
Standard library only.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocess_command(args):
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c" or a.startswith("-o"):
            continue
        out.append(a)
    return out + ["-E", "-o", "-"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-p", required=True, help="build folder with compile_commands.json")
    ap.add_argument("-j", type=int, default=os.cpu_count())
    ap.add_argument("--header-filter", required=True)
    ap.add_argument("--tidy", default="clang-tidy")
    ap.add_argument("files", nargs="+", help="regular expressions of the files to check")
    args = ap.parse_args()

    with open(os.path.join(args.p, "compile_commands.json")) as fh:
        database = json.load(fh)
    patterns = [re.compile(f) for f in args.files]
    entries, seen = [], set()
    for e in database:
        path = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if path in seen or not any(p.search(path) for p in patterns):
            continue
        seen.add(path)
        entries.append((path, e))

    version = subprocess.run([args.tidy, "--version"], capture_output=True, text=True).stdout
    config = ""
    if os.path.exists(".clang-tidy"):
        with open(".clang-tidy") as fh:
            config = fh.read()
    cache = os.path.join(args.p, "tidy-cache")
    os.makedirs(cache, exist_ok=True)

    def check(item):
        path, e = item
        cmd = arguments_of(e)
        pre = subprocess.run(preprocess_command(cmd), cwd=e["directory"], capture_output=True)
        key = None
        if pre.returncode == 0:
            h = hashlib.sha256()
            for part in (version.encode(), config.encode(), " ".join(cmd).encode(), args.header_filter.encode(),
                         pre.stdout):
                h.update(part)
                h.update(b"\0")
            key = os.path.join(cache, h.hexdigest())
            if os.path.exists(key):
                return path, 0, "", True
        run = subprocess.run([args.tidy, "-p", args.p, "-quiet", f"-header-filter={args.header_filter}", path],
                             capture_output=True, text=True)
        if run.returncode == 0 and key:
            open(key, "w").close()
        return path, run.returncode, run.stdout + run.stderr, False

    status, hits = 0, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        for path, code, output, cached in pool.map(check, entries):
            hits += cached
            if output.strip():
                print(output, end="" if output.endswith("\n") else "\n")
            if code != 0:
                status = 1
    print(f"tidy: {len(entries)} files, {hits} unchanged since a clean run", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
