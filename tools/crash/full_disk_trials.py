#!/usr/bin/env python3
"""What a player's progress meets on a full disk and on a read-only one.

    cmake --build build --target game
    sudo python3 tools/crash/full_disk_trials.py --game build/game

Needs root: the data folder lives on a small tmpfs of its own (mounted and unmounted
by the tool). A known record is made first (as the crash harness makes it), copied
onto the tmpfs, and the game runs there three times with a script that changes the
score and saves through the console, the application pause and the quit:

  1. "full": the rest of the tmpfs is filled with a filler file, so every write of a
     save runs out of space.
  2. "read-only": the tmpfs is remounted read-only.
  3. "space again": the filler is removed and the tmpfs is writable; the game starts
     on what the first two runs left and must load the known record, whole.

For runs 1 and 2 the tool checks that the exit code is 1 (the quit's save failed),
that the log names the failure with [error] lines, that the save files on the disk
are byte for byte the known record's, and that no temporary file is left behind.
Standard library only; exit code 0 when every check holds.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from save_crash_trials import (SAVE_FILES, Game, classify_loaded, loaded_record, make_baseline,  # noqa: E402
                               read_text, trial_script)


def files_of(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as fh:
                out[name] = fh.read()
    return out


def fill(folder):
    """Writes a filler file until the file system says it is full."""
    path = os.path.join(folder, "filler.bin")
    block = b"\0" * 4096
    with open(path, "wb", buffering=0) as fh:
        try:
            while True:
                fh.write(block)
        except OSError:
            pass
    # The last partial blocks too, so that not one byte is left.
    with open(path, "ab", buffering=0) as fh:
        try:
            while True:
                fh.write(b"\0")
        except OSError:
            pass
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default="build/game")
    ap.add_argument("--size", default="256k", help="size of the tmpfs for the data folder")
    args = ap.parse_args()
    game = Game(args.game)
    if not os.access(game.path, os.X_OK):
        sys.exit(f"{game.path}: no game to run")
    if os.geteuid() != 0:
        sys.exit("needs root, to mount a small tmpfs for the data folder")

    root = tempfile.mkdtemp(prefix="full-disk-")
    baseline, r0 = make_baseline(game, os.path.join(root, "baseline"))
    known = {n: b for n, b in files_of(baseline).items() if n in SAVE_FILES}
    mount = os.path.join(root, "disk")
    os.makedirs(mount)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={args.size},mode=0700", "tmpfs", mount], check=True)
    failures = []

    def check(name, ok, detail=""):
        print(f"  {'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail and not ok else ''}")
        if not ok:
            failures.append(name)

    try:
        data = os.path.join(mount, "data")
        shutil.copytree(baseline, data)
        script_text, end = trial_script("quit")
        script = os.path.join(root, "trial.input")
        with open(script, "w") as fh:
            fh.write(script_text)

        filler = fill(mount)
        for run in ("full", "read-only"):
            if run == "read-only":
                subprocess.run(["mount", "-o", "remount,ro", mount], check=True)
            print(f"{run}:")
            log = os.path.join(root, f"{run}.log")
            code = game.run(data, log, script, frames=end + 60)
            text = read_text(log)
            errors = [l for l in text.splitlines() if l.startswith("[error]")]
            check("exit code 1 (the quit's save failed)", code == 1, f"exit code {code}")
            check("the failure is in the log", bool(errors), "no [error] line")
            for l in errors[:3]:
                print("       " + l)
            on_disk = files_of(data)
            same = all(on_disk.get(n) == b for n, b in known.items())
            check("the save files are the known record's, byte for byte", same,
                  ", ".join(n for n, b in known.items() if on_disk.get(n) != b))
            extra = sorted(set(on_disk) - set(files_of(baseline)))
            check("no file left behind", not extra, ", ".join(extra))

        subprocess.run(["mount", "-o", "remount,rw", mount], check=True)
        os.remove(filler)
        print("space again:")
        log = os.path.join(root, "again.log")
        code = game.run(data, log, None, frames=120)
        values, _source = loaded_record(read_text(log))
        kind = classify_loaded(values, r0) if values else None
        check("exit code 0", code == 0, f"exit code {code}")
        check("the known record is loaded, whole", kind == "old", f"loaded {kind!r}")
    finally:
        subprocess.run(["umount", mount], check=False)
    print(f"{'every check holds' if not failures else str(len(failures)) + ' checks failed'}; logs in {root}")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
