#!/usr/bin/env python3
"""Long-run soak: an hour of OpenWorld with held fire and movement, under AddressSanitizer.

    cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_SANITIZE=ON \\
          -DGAME_TESTS=OFF -DGAME_BENCH=OFF && cmake --build build-soak --target game
    python3 tools/soak/openworld_soak.py --game build-soak/game [--minutes 60] [--frame-time 0.016667]

The game runs headless in "OpenWorld" for the given minutes of game time with
scripted input: both fire buttons held (J and K) from the start, the ship
steered round a square with W, A, S and D, and Return pressed every three
seconds, which takes the finish panel's first button (restart) after a defeat
and does nothing while the ship flies. At every whole minute the window loses
its focus for two frames, so the application pauses and saves; the tool reads
the resident memory of the process the moment the log shows that save, which
ties each sample to its minute of game time, and then the live heap as ASan's
allocator counts it (through gdb). Resident memory under ASan also holds the
quarantine and the allocator's caches, which fill slowly and are not the game's,
so the verdict is on the live heap (on resident memory with --no-heap).

LeakSanitizer runs at the exit (detect_leaks=1), and every sanitizer report
goes to a file of its own. The tool prints the memory curve, the restarts, the
reports, and whether memory after the first minute stays within 5 % of the
first minute's sample. Exit code 0 only when it does, no report was written
and the game ended with code 0. Standard library only.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time

SAVED = b"//\xd0\x94\xd0\x90\xd0\x9d\xd0\x9d\xd0\xab\xd0\x95 \xd0\xa1\xd0\x9e\xd0\xa5\xd0\xa0\xd0\x90\xd0\x9d\xd0\x95\xd0\x9d\xd0\xab..."  # "//ДАННЫЕ СОХРАНЕНЫ..."
START = 300  # the first frames: the start scene fades over to OpenWorld


def script(minutes, frame_time):
    per_second = round(1 / frame_time)
    end = START + minutes * 60 * per_second
    events = [(START, "key down J"), (START, "key down K")]
    square, held, f, i = ["D", "W", "A", "S"], None, START, 0
    while f < end:
        if held:
            events.append((f, f"key up {held}"))
        held = square[i % 4]
        events.append((f, f"key down {held}"))
        f += per_second * 3 // 2
        i += 1
    for f in range(START + per_second, end, per_second * 3):
        events += [(f, "key down Return"), (f + 2, "key up Return")]
    for m in range(1, minutes + 1):
        f = START + m * 60 * per_second
        events += [(f - 4, "window focus lost"), (f - 2, "window focus gained")]
    events.sort(key=lambda e: e[0])
    return "".join(f"{f} {e}\n" for f, e in events), end


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as fh:
            for line in fh:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def live_heap_bytes(pid):
    """The bytes the game holds in live allocations, as ASan's allocator counts them.

    Resident memory under ASan also holds the allocator's free lists, the quarantine and the
    shadow of every page the heap ever touched, none of which shrinks when the game frees
    memory; the live count is the game's own heap. Read by attaching gdb for a moment (the
    headless frame loop does not mind the pause). None when gdb or the symbol is missing."""
    try:
        out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex",
                              "print (unsigned long)__sanitizer_get_current_allocated_bytes()"],
                             capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    for line in out.splitlines():
        if line.startswith("$1 = "):
            return int(line.split("=")[1])
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default="build-soak/game")
    ap.add_argument("--minutes", type=int, default=60)
    ap.add_argument("--frame-time", type=float, default=1 / 60)
    ap.add_argument("--quarantine", type=int, default=32, help="ASan's quarantine in MB (its default is 256)")
    ap.add_argument("--asan-options", default="", help="more ASAN_OPTIONS, such as malloc_context_size=0")
    ap.add_argument("--work", help="folder for the run (default: a new temporary one)")
    ap.add_argument("--no-heap", action="store_true", help="do not sample the live heap through gdb")
    args = ap.parse_args()
    game = os.path.abspath(args.game)
    if not os.access(game, os.X_OK):
        sys.exit(f"{game}: no game to run (see the build command at the top of this script)")

    work = args.work or tempfile.mkdtemp(prefix="soak-")
    os.makedirs(work, exist_ok=True)
    text, end = script(args.minutes, args.frame_time)
    with open(os.path.join(work, "soak.input"), "w") as fh:
        fh.write(text)
    log = os.path.join(work, "game.log")
    reports = os.path.join(work, "sanitizer")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               # A smaller quarantine than the default 256 MB, so that the curve shows the
               # game's own memory rather than freed blocks that ASan holds back.
               ASAN_OPTIONS=f"detect_leaks=1:abort_on_error=0:quarantine_size_mb={args.quarantine}:log_path={reports}"
                            + (":" + args.asan_options if args.asan_options else ""),
               UBSAN_OPTIONS=f"print_stacktrace=1:halt_on_error=1:log_path={reports}")
    # A minute past the last sample before the quit, so that the last heap sample (gdb
    # attaches in about two seconds of wall time) is taken while the game still runs.
    frames = end + 60 * round(1 / args.frame_time)
    cmd = [game, "--headless", "--scene", "OpenWorld", "--seed", "13", "--frame-time", repr(args.frame_time),
           "--frames", str(frames), "--data-dir", os.path.join(work, "data"), "--log", log,
           "--input", os.path.join(work, "soak.input")]
    print(f"{args.minutes} min of game time = {frames} frames of {args.frame_time * 1000:.2f} ms; work folder {work}",
          flush=True)
    began = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "stderr.txt"), "wb"), env=env)

    samples, offset, seen, pending = [], 0, 0, b""
    print(f"{'minute':>6} {'RSS MB':>8} {'vs min 1':>9} {'heap MB':>8} {'vs min 1':>9} {'wall s':>7}", flush=True)
    while p.poll() is None:
        time.sleep(0.02)
        try:
            with open(log, "rb") as fh:
                fh.seek(offset)
                chunk = fh.read()
        except OSError:
            continue
        offset += len(chunk)
        *whole, pending = (pending + chunk).split(b"\n")
        for line in whole:
            if not line.endswith(SAVED):
                continue
            rss = resident_kb(p.pid)
            seen += 1
            if rss is None:
                break
            if seen > args.minutes:  # the save of the quit, after the last minute
                print(f"{'quit':>6} {rss / 1024:>8.1f}", flush=True)
                continue
            heap = None if args.no_heap else live_heap_bytes(p.pid)
            samples.append((seen, rss, heap))
            base = samples[0][1]
            heap_text = f"{'-':>8} {'':>9}"
            if heap is not None and samples[0][2]:
                heap_text = f"{heap / 1048576:>8.2f} {100.0 * (heap - samples[0][2]) / samples[0][2]:>+8.2f}%"
            print(f"{seen:>6} {rss / 1024:>8.1f} {100.0 * (rss - base) / base:>+8.2f}% {heap_text} "
                  f"{time.monotonic() - began:>7.0f}", flush=True)
    code = p.wait()
    wall = time.monotonic() - began

    with open(log, encoding="utf-8", errors="replace") as fh:
        lines = fh.read().splitlines()
    loads = sum(1 for l in lines if l.endswith("LOADED SCENE: OpenWorld"))
    defeats = sum(1 for l in lines if l.endswith("] Defeat"))
    errors = [l for l in lines if l.startswith("[error]")]
    files = sorted(glob.glob(reports + "*"))
    print(f"\nexit code {code}, {wall:.0f} s of wall time, {frames} frames")
    print(f"OpenWorld loaded {loads} times (restarts {max(0, loads - 1)}), defeats {defeats}, error lines {len(errors)}")
    for l in sorted(set(errors))[:10]:
        print("   ", l)
    print(f"sanitizer reports: {len(files)}")
    for f in files:
        print(f"    {f}")
        with open(f, errors="replace") as fh:
            print("      " + "".join(fh.readlines()[:12]).replace("\n", "\n      "))
    def spread(column, name, unit=1048576.0):
        values = [s[column] for s in samples if s[column] is not None]
        if len(values) < 2 or not values[0]:
            print(f"{name}: too few samples")
            return None
        base, later = values[0], values[1:]
        change = max(abs(max(later) - base), abs(min(later) - base)) * 100.0 / base
        verdict = "flat within 5 %" if change <= 5.0 else "NOT flat within 5 %"
        print(f"{name}: minute 1 {base / unit:.2f} MB, after it {min(later) / unit:.2f}..{max(later) / unit:.2f} MB, "
              f"largest change {change:.2f} % ({verdict}); {len(values)} samples")
        return change <= 5.0

    rss_flat = spread(1, "resident memory", 1024.0)
    heap_flat = None if args.no_heap else spread(2, "live heap")
    # The game's memory is its live heap; resident memory under ASan also counts the
    # allocator's own caches, so without a heap sample resident memory decides.
    flat = heap_flat if heap_flat is not None else rss_flat
    return 0 if code == 0 and not files and flat else 1


if __name__ == "__main__":
    sys.exit(main())
