#!/usr/bin/env python3
"""Crash-during-save trials: the game is killed around its saves and must keep a whole record.

    python3 tools/crash/save_crash_trials.py [--game build/game] [--trials 1000] [--jobs 4]

First a known record is made: the game runs once in a fresh data folder, the
console gives the player money, experience, levels, a name and a language, and
the quit saves it (record R0, NumberOfVisits v0, PlayerScore s0).

Each trial copies R0's three files into a folder of its own and starts the game
on them with a script that, after the record is loaded, adds 7 to the score and
saves through the console, adds 7 and loses the window focus (the application
pause saves), gets it back, adds 7 and then quits (scripted "quit", the end of
--frames, or SIGTERM, which SDL turns into a quit: each saves once more). The
game is killed with SIGKILL or SIGTERM at a random moment: either anywhere
from the first frame to the end of the run, or within the first 150 ms (start-up
and the loading of the files), or a few milliseconds after the log shows the
start of a chosen save ("//ЗАПИСЬ...").

Then the game is started again on what is left, and its log must show a
record that is R0 as it was, or one of the records the run saved (visits
v0 + 1 and score s0 + 7k), whole: every other value as in R0. Defaults when a
good file existed are a failure. The files are looked at as well: each of the
main and the archive file is reported as R0, a saved record, missing or
damaged. The restarted run must also save again at its own quit, whatever the
kill left behind (such as a temporary file).

With --case two-process, each trial starts a second game on the trial's folder
at a random moment of the first one's run (and kills the first with SIGKILL in
a third of the trials, at a random moment too). While the first game runs the
second must end at once with exit code 3, saying so, without reading or writing
anything; once the first has ended (or was killed: its lock file stays behind)
the second must run and save. The restarted game must then load a whole record
saved by one of the two, and save again.

With --case browser, the page (build-web/site, made by scripts/build-web) is
served by scripts/serve-web.cjs and driven in headless Chromium by
tools/crash/browser_trial.cjs (puppeteer-core, installed by scripts/test-web
--tools). A known record with money for the whole store is made once in a
browser profile; each trial copies that profile, plays a plan (a level won in
LevelTest, perhaps won again after a restart, then a few store actions: buy, dress or
take off) and is killed at a random moment, mostly a few milliseconds to 1.5 s
after one of its changes is saved: the whole browser with SIGKILL (its process
group), or the page's renderer process with SIGKILL. The page is then loaded
again (the browser started again on the same profile). The page logs each
record the game writes (the harness wraps its FS.rename) and the page's own
"Saves synced to the browser storage" once all that was written is in
IndexedDB. The record the reload finds must be the one of the last sync or a
later one, whole: a change older than the last completed sync must never be
lost. A later record whose log line did not come out before the kill counts as
later when its GameTime is at least the synced one's.

Prints one line per failure and the totals; the exit code is 1 when any trial
did not recover. Standard library only (and node for the browser case).
"""
import argparse
import base64
import json
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

SAVE_FILES = ("sd45.kv7", "sda45.kv7", "sdt45.kv7")
STEP = 7  # score added before each save of a trial

# The known record, made through the console of the game itself.
BASELINE_COMMANDS = [
    "/DATA/ADD/MONEY 300",
    "/DATA/ADD/EXP 950",
    "/DATA/ADD/LEVEL 3",
    "/DATA/SET/NAME_PLAYER Crash Harness",
    "/DATA/ADD/LANG ru",
]

CHORD = ["key down Left Ctrl", "key down Left Shift", "key down Left Alt", None, "key down F1", None,
         "key up F1", "key up Left Alt", "key up Left Shift", "key up Left Ctrl"]


def console_script(first_frame, commands):
    """Scripted input that opens the diagnostics panel and runs each command with F2."""
    lines, f = [], first_frame
    for step in CHORD:
        if step is None:
            f += 2
        else:
            lines.append(f"{f} {step}")
    f += 6
    for c in commands:
        if isinstance(c, tuple):  # a raw event, not a console command
            lines.append(f"{f} {c[0]}")
            f += c[1]
            continue
        lines += [f"{f} text {c}", f"{f + 2} key down F2", f"{f + 4} key up F2"]
        f += 10
    return lines, f


def trial_script(end):
    """The events of one trial's run; `end` is "quit", "frames" or "signal"."""
    commands = [
        f"/DATA/ADD/MONEY {STEP}", "/DATA/SET/DATA",          # save 1: the console's
        f"/DATA/ADD/MONEY {STEP}", ("window focus lost", 4),  # save 2: the application pause
        ("window focus gained", 4), f"/DATA/ADD/MONEY {STEP}",
    ]
    lines, f = console_script(10, commands)
    if end == "quit":
        lines.append(f"{f + 2} quit")  # save 3: the quit's
    return "\n".join(lines) + "\n", f + 2


def read_document(path):
    """The record of a save file as {element: text}, or None when it is not a whole document."""
    try:
        with open(path, "rb") as fh:
            raw = fh.read()
    except OSError:
        return None
    return parse_document(raw)


def parse_document(raw):
    """The record of a save file's bytes as {element: text}, or None when it is not a whole document."""
    try:
        if raw.startswith(b"\xfe\xff"):
            text = raw[2:].decode("utf-16-be")
        elif raw.startswith(b"\xef\xbb\xbf"):
            text = raw[3:].decode("utf-8")
        else:
            text = raw.decode("utf-16-be")
        text = re.sub(r"^\s*<\?xml[^>]*\?>", "", text)
        root = ET.fromstring(text)
    except (UnicodeDecodeError, ET.ParseError, ValueError):
        return None
    if root.tag != "Data":
        return None
    out = {}
    for child in root:
        if len(child):
            out[child.tag] = ET.tostring(child, encoding="unicode").strip()
        else:
            out[child.tag] = (child.text or "").strip()
    return out


# Values that differ between R0 and the records a trial saves, or between any two saves.
CHANGING = {"NumberOfVisits", "PlayerScore", "GameTime", "OldScreenResolutions"}


def classify_document(doc, r0):
    """'old', 'new k', or 'foreign' for a record read from a file."""
    if doc is None:
        return "damaged"
    if set(doc) != set(r0):
        return "foreign"
    for k, v in r0.items():
        if k not in CHANGING and doc[k] != v:
            return "foreign"
    visits, score = int(doc["NumberOfVisits"]), int(doc["PlayerScore"])
    v0, s0 = int(r0["NumberOfVisits"]), int(r0["PlayerScore"])
    if visits == v0 and score == s0 and doc["GameTime"] == r0["GameTime"]:
        return "old"
    if visits == v0 + 1 and (score - s0) % STEP == 0 and 0 <= (score - s0) // STEP <= 3:
        return f"new {(score - s0) // STEP}"
    return "foreign"


LOADED = [
    re.compile(r"Number Of Visits: (-?\d+), Name Player: (.*), Player Score: (-?\d+)$", re.M),
    re.compile(r"Player Level: (-?\d+), Player Experience: (-?\d+), Next Player Experience: (-?\d+)$", re.M),
    re.compile(r"Player Health: (-?\d+), Number Of Damage: (-?\d+), Number Of Kills: (-?\d+)$", re.M),
    re.compile(r"Number Of Deaths: (-?\d+), Game Time: (\S+)$", re.M),
    re.compile(r"Active Chapter: (-?\d+), Active Level: (-?\d+)$", re.M),
    re.compile(r"SoundVolume: (\S+), Language: (.*)$", re.M),
]


def loaded_record(log_text):
    """What the restarted game says it loaded: (values, source) or (None, reason)."""
    if "Data Uploaded..." not in log_text:
        return None, "defaults (nothing loaded)"
    # The values the loader logs, the first record only.
    start = log_text.find("//ДАННЫЕ...")
    values = []
    for pattern in LOADED:
        m = pattern.search(log_text, start)
        if not m:
            return None, "the loaded record is not in the log"
        values.append(m.groups())
    source = "archive" if "Error Retrieving Data..." in log_text or "No Data..." in log_text else "main"
    return values, source


def expected_log_values(r0, visits_loaded, score):
    """The values the loader logs for R0 with the given visits (as saved) and score."""
    g = r0.get
    return [
        (str(visits_loaded + 1), g("NamePlayer", ""), str(score)),
        (g("PlayerLevel"), g("PlayerExperience"), g("NextPlayerExperience")),
        (g("PlayerHealth"), g("NumberOfDamage"), g("NumberOfKills")),
        (g("NumberOfDeaths"), None),
        (g("activeChapter"), g("activeLevel")),
        (g("SoundVolume"), g("LanguageName", "")),
    ]


def matches(values, expected):
    for got, want in zip(values, expected):
        for a, b in zip(got, want):
            if b is not None and a != b:
                return False
    return True


def classify_loaded(values, r0):
    v0, s0 = int(r0["NumberOfVisits"]), int(r0["PlayerScore"])
    if matches(values, expected_log_values(r0, v0, s0)):
        return "old"
    for k in range(4):
        if matches(values, expected_log_values(r0, v0 + 1, s0 + STEP * k)):
            return f"new {k}"
    return None


class Game:
    def __init__(self, path):
        self.path = os.path.abspath(path)
        self.env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")

    def start(self, data, log, script=None, frames=600, seed=1):
        args = [self.path, "--headless", "--seed", str(seed), "--data-dir", data, "--log", log,
                "--frames", str(frames)]
        if script:
            args += ["--input", script]
        return subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)

    def run(self, data, log, script=None, frames=600):
        p = self.start(data, log, script, frames)
        return p.wait(timeout=120)


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as fh:
            return fh.read()
    except OSError:
        return ""


def make_baseline(game, folder):
    data = os.path.join(folder, "data")
    os.makedirs(folder)
    lines, f = console_script(10, BASELINE_COMMANDS)
    script = os.path.join(folder, "baseline.input")
    with open(script, "w") as fh:
        fh.write("\n".join(lines) + f"\n{f + 2} quit\n")
    # Two runs, so that R0 is a record that was loaded and saved again, as a player's is.
    for n in (1, 2):
        code = game.run(data, os.path.join(folder, f"baseline{n}.log"), script if n == 1 else None, frames=f + 30)
        if code != 0:
            sys.exit(f"the baseline run {n} ended with code {code}")
    r0 = read_document(os.path.join(data, SAVE_FILES[0]))
    if r0 is None or read_document(os.path.join(data, SAVE_FILES[1])) != r0:
        sys.exit("the baseline run left no whole record")
    if r0.get("NamePlayer") != "Crash Harness":
        sys.exit("the baseline record does not hold the console's changes: " + repr(r0.get("NamePlayer")))
    return data, r0


def wait_for_line(log, needle, count, deadline, proc):
    """Polls the log until `needle` has appeared `count` times; False when the game ends first."""
    seen, offset, tail = 0, 0, b""
    want = needle.encode()
    while time.monotonic() < deadline:
        try:
            with open(log, "rb") as fh:
                fh.seek(offset)
                chunk = fh.read()
        except OSError:
            chunk = b""
        if chunk:
            offset += len(chunk)
            text = tail + chunk
            seen += text.count(want)
            tail = text[-(len(want) - 1):] if len(want) > 1 else b""
            if seen >= count:
                return True
        if proc.poll() is not None:
            return False
        time.sleep(0.001)
    return False


def trial_start(n, root, baseline, end):
    """A trial's folder with a copy of R0's files and the script of its run: (folder, data, script, last frame)."""
    folder = os.path.join(root, f"t{n}")
    data = os.path.join(folder, "data")
    os.makedirs(folder)
    shutil.copytree(baseline, data)
    text, last = trial_script(end)
    script = os.path.join(folder, "run.input")
    with open(script, "w") as fh:
        fh.write(text)
    return folder, data, script, last


def check_run(game, folder, data):
    """The game started again on what a trial left: (the record it loaded, where from, whether it saves again)."""
    check_log = os.path.join(folder, "check.log")
    game.run(data, check_log, None, frames=20)
    check_text = read_text(check_log)
    values, source = loaded_record(check_text)
    # What the trial left behind must not stop the next run from saving.
    saves_again = "//ДАННЫЕ СОХРАНЕНЫ..." in check_text and "ДАННЫЕ НЕ СОХРАНЕНЫ" not in check_text
    return values, source, saves_again


def trial_end(result, folder):
    """A recovered trial's folder goes; a failed one's stays, for a look."""
    if result["ok"]:
        shutil.rmtree(folder, ignore_errors=True)
    else:
        result["folder"] = folder
    return result


def one_trial(n, game, baseline, r0, run_seconds, rng_seed, root):
    rng = random.Random(rng_seed)
    began = time.monotonic()
    end = rng.choice(["quit", "frames", "signal"])
    folder, data, script, last = trial_start(n, root, baseline, end)
    sig = rng.choice([signal.SIGKILL, signal.SIGTERM])
    aim = rng.choice(["anywhere", "anywhere", "save", "save", "start"])
    save_no = rng.randint(1, 3)
    delay = {"save": rng.uniform(0, 0.012), "start": rng.uniform(0, 0.15),
             "anywhere": rng.uniform(0, run_seconds)}[aim]
    log = os.path.join(folder, "run.log")
    frames = last + 30 if end != "signal" else 100000
    p = game.start(data, log, script, frames=frames)
    deadline = time.monotonic() + 60
    if aim == "save":
        reached = wait_for_line(log, "//ЗАПИСЬ...", save_no, deadline, p)
    else:
        reached = wait_for_line(log, "Game started", 1, deadline, p)
    landed = False
    if reached:
        time.sleep(delay)
        if p.poll() is None:
            p.send_signal(sig)
            landed = True
    if end == "signal" and p.poll() is None:
        # The run that ends by SIGTERM gets it once the third save's command has run.
        wait_for_line(log, "//ДАННЫЕ СОХРАНЕНЫ...", 2, deadline, p)
        time.sleep(0.05)
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
    try:
        code = p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        p.kill()
        code = p.wait()
    killed = code == -signal.SIGKILL
    files = [classify_document(read_document(os.path.join(data, f)), r0)
             if os.path.exists(os.path.join(data, f)) else "missing" for f in SAVE_FILES[:2]]
    leftovers = sorted(f for f in os.listdir(data) if f not in SAVE_FILES)

    values, source, saves_again = check_run(game, folder, data)
    verdict = classify_loaded(values, r0) if values else None
    ok = verdict is not None and saves_again
    result = {
        "n": n, "ok": ok, "signal": signal.Signals(sig).name, "aim": aim, "save": save_no, "end": end,
        "delay_ms": round(delay * 1000, 2), "exit": code, "landed": landed, "killed": killed, "files": files,
        "loaded": verdict or (source if values is None else "foreign values"), "source": source,
        "leftovers": leftovers, "saves_again": saves_again, "seconds": round(time.monotonic() - began, 2),
    }
    return trial_end(result, folder)


def classify_two(values, r0):
    """The record loaded after a two-process trial: saved by the first game (visits
    v0 + 1) or by the second after the first had ended (v0 + 2), whole."""
    v0, s0 = int(r0["NumberOfVisits"]), int(r0["PlayerScore"])
    for visits, who in ((v0, "old"), (v0 + 1, "first"), (v0 + 2, "second")):
        for k in range(7):
            if matches(values, expected_log_values(r0, visits, s0 + STEP * k)):
                return who if who == "old" else f"{who} {k}"
    return None


def one_two_process_trial(n, game, baseline, r0, run_seconds, rng_seed, root):
    rng = random.Random(rng_seed)
    began = time.monotonic()
    folder, data, script, last = trial_start(n, root, baseline, "frames")  # no scripted quit: it ends after its frames
    first_log, second_log = os.path.join(folder, "first.log"), os.path.join(folder, "second.log")
    # The first game runs on for a while after its script, so that the second (started
    # at a random moment of that time) meets it running, unless it ended or was killed.
    linger = 1500
    a = game.start(data, first_log, script, frames=last + linger)
    deadline = time.monotonic() + 60
    wait_for_line(first_log, "Game started", 1, deadline, a)
    kill_first = rng.random() < 1 / 3
    span = run_seconds * 4
    kill_at = rng.uniform(0, span)
    start_at = rng.uniform(0, span)
    t0 = time.monotonic()
    b = None
    started_at = a_end = b_end = None
    while time.monotonic() - t0 < 120:
        now = time.monotonic() - t0
        if kill_first and now >= kill_at and a.poll() is None:
            a.send_signal(signal.SIGKILL)
            kill_first = False
        if b is None and now >= start_at:
            started_at = now
            b = game.start(data, second_log, script, frames=last + 30, seed=2)
        if a_end is None and a.poll() is not None:
            a_end = now
        if b is not None and b_end is None and b.poll() is not None:
            b_end = now
        if a_end is not None and b_end is not None:
            break
        time.sleep(0.0005)
    for p in (a, b):
        if p.poll() is None:
            p.kill()
    a_code, b_code = a.wait(), b.wait()
    second_text = read_text(second_log)
    refused = "The game is already running" in second_text
    refused_clean = refused and "Loading Data..." not in second_text and "//ЗАПИСЬ..." not in second_text
    # The lock's two promises, seen from outside: a refused second game met a live first
    # one (never the lock file of one that had ended), and a second game that ran did not
    # run beside the first (the first had ended before the second did).
    if refused:
        if a_end is not None and a_end < started_at:
            second = "refused by an ended game"
        else:
            second = "refused" if b_code == 3 and refused_clean else "refused badly"
    elif b_code == 0 and "//ДАННЫЕ СОХРАНЕНЫ..." in second_text:
        second = "ran after the first" if a_end is not None and a_end <= b_end else "ran beside the first"
    else:
        second = f"failed (exit {b_code})"
    values, source, saves_again = check_run(game, folder, data)
    verdict = classify_two(values, r0) if values else None
    leftovers = sorted(f for f in os.listdir(data) if f not in SAVE_FILES and ".damaged-" not in f)
    ok = verdict is not None and saves_again and second in ("refused", "ran after the first")
    result = {
        "n": n, "ok": ok, "second": second, "first_exit": a_code, "second_exit": b_code,
        "start_ms": round(start_at * 1000, 1), "first_end_ms": round((a_end or 0) * 1000, 1), "loaded": verdict or (source if values is None else "foreign values"),
        "source": source, "saves_again": saves_again, "leftovers": leftovers, "signal": "SIGKILL" if a_code == -9 else "none",
        "aim": "two-process", "end": "quit", "seconds": round(time.monotonic() - began, 2),
    }
    return trial_end(result, folder)


HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


class Page:
    """The web page served on loopback, and the node helper that drives it in Chromium."""

    def __init__(self, site):
        self.site = os.path.abspath(site)
        if not os.path.isfile(os.path.join(self.site, "index.html")):
            sys.exit(f"{self.site}: no web page (scripts/build-web makes it)")
        tools = subprocess.run([os.path.join(REPO, "scripts", "test-web"), "--tools"], capture_output=True, text=True)
        if tools.returncode != 0:
            sys.exit("scripts/test-web --tools could not install the browser test's tools:\n" + tools.stderr)
        self.env = dict(os.environ, NODE_PATH=tools.stdout.strip().splitlines()[-1] + ":/usr/share/nodejs")
        with socket.socket() as probe:  # one address for the whole run: the storage belongs to it
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        self.url = f"http://127.0.0.1:{port}/"
        self.server = subprocess.Popen(["node", os.path.join(REPO, "scripts", "serve-web.cjs"), self.site, "--port", str(port)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)

    def close(self):
        self.server.terminate()
        self.server.wait()

    def run(self, mode, profile, plan=None, timeout=300):
        args = ["node", os.path.join(HERE, "browser_trial.cjs"), mode, self.url, profile]
        if plan is not None:
            args.append(json.dumps(plan))
        try:
            p = subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=self.env)
        except subprocess.TimeoutExpired:
            return {"error": f"no answer within {timeout} s"}
        lines = p.stdout.strip().splitlines()
        try:
            return json.loads(lines[-1])
        except (IndexError, ValueError):
            return {"error": f"exit {p.returncode}: {p.stdout[-500:]} {p.stderr[-500:]}"}


def browser_plan(rng):
    """A trial's changes and the moment of its kill."""
    level = rng.random() < 0.3
    next_levels = rng.choice([0, 0, 0, 1]) if level else 0
    store = [[rng.randrange(3), rng.randrange(5)] for _ in range(rng.randint(1, 4))]
    changes = (1 + next_levels if level else 0) + len(store)
    if rng.random() < 0.15:
        after, delay = 0, rng.uniform(0, 6000)  # anywhere from the game's start
    else:
        after = rng.randint(1, changes)
        delay = rng.choice([rng.uniform(0, 120), rng.uniform(0, 1500)])  # within the sync, or later
    return {"level": level, "nextLevels": next_levels, "store": store,
            "kill": {"how": rng.choice(["browser", "renderer"]), "afterChange": after, "delayMs": round(delay)}}


def judge_browser(out, baseline_record):
    """Whether the reload found the record of the last completed sync or a later one."""
    records = [baseline_record]  # record 0: the trial's start; then each one the page logged, in order
    required = 0
    for line in out["lines"]:
        if line.startswith("crash-trial record "):
            records.append(base64.b64decode(line.split(" ", 3)[3]))
        elif line.startswith("Saves synced"):
            required = len(records) - 1
    after = out["after"]
    said = " ".join(after["lines"])
    if "Data Uploaded..." not in said:
        return False, "defaults (nothing loaded)", required, len(records) - 1
    archive = "Error Retrieving Data" in said or "No Data..." in said
    found = base64.b64decode(after["files"][1 if archive else 0] or "")
    if found in records:
        at = len(records) - 1 - records[::-1].index(found)
        if at >= required:
            return True, "the last record" if at == len(records) - 1 else "a record after the last sync", required, at
        return False, f"record {at}, older than the synced {required}", required, at
    doc, synced = parse_document(found), parse_document(records[required])
    if doc is not None and synced is not None and float(doc["GameTime"]) >= float(synced["GameTime"]):
        return True, "a later record not yet logged", required, None
    return False, "a record never written" if doc is not None else "a damaged record", required, None


def browser_trials(args):
    page = Page(args.site)
    root = args.work or tempfile.mkdtemp(prefix="save-crash-browser-")
    os.makedirs(root, exist_ok=True)
    try:
        base_profile = os.path.join(root, "baseline-profile")
        made = page.run("baseline", base_profile)
        if "error" in made:
            sys.exit("the baseline record could not be made: " + made["error"])
        baseline_record = base64.b64decode(made["files"][0])
        r0 = parse_document(baseline_record)
        print(f"known record: score {r0['PlayerScore']}, level {r0['PlayerLevel']}; page at {page.url}")
        master = random.Random(args.seed)
        seeds = [master.randrange(1 << 30) for _ in range(args.trials)]
        results, lock = [], threading.Lock()
        began = time.monotonic()

        def task(n):
            rng = random.Random(seeds[n])
            plan = browser_plan(rng)
            profile = os.path.join(root, f"t{n}")
            shutil.copytree(base_profile, profile, symlinks=True)
            out = page.run("trial", profile, plan)
            if "error" in out:
                r = {"n": n, "ok": False, "found": "harness error: " + out["error"][-300:], "plan": plan}
            else:
                ok, found, required, at = judge_browser(out, baseline_record)
                r = {"n": n, "ok": ok, "found": found, "how": plan["kill"]["how"], "synced": required, "found_at": at,
                     "changes": out.get("changes"), "level": plan["level"], "seconds": out.get("seconds"),
                     "unsynced": out["lines"][-1:] != ["Saves synced to the browser storage"]}
            if r["ok"]:
                shutil.rmtree(profile, ignore_errors=True)
            else:
                r["folder"] = profile
            with lock:
                results.append(r)
                if args.verbose or not r["ok"]:
                    print(f"{'trial' if r['ok'] else 'FAILED trial'} {n}: {r}", flush=True)
                if len(results) % 50 == 0:
                    print(f"  {len(results)} trials, {sum(x['ok'] for x in results)} recovered, "
                          f"{time.monotonic() - began:.0f} s", flush=True)
            return r

        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            list(pool.map(task, range(args.trials)))
        ok = sum(r["ok"] for r in results)
        print(f"\ntrials {len(results)}, recovered {ok}, failed {len(results) - ok}, "
              f"time {time.monotonic() - began:.0f} s ({args.jobs} browsers at once)")

        def tally(key):
            counts = {}
            for r in results:
                counts[str(r.get(key))] = counts.get(str(r.get(key)), 0) + 1
            return ", ".join(f"{k}: {v}" for k, v in sorted(counts.items()))

        print("killed           ", tally("how"))
        print("record found     ", tally("found"))
        print("with a level won ", tally("level"))
        print("changes saved    ", tally("changes"))
        print("killed unsynced  ", tally("unsynced"), "(True: a write was not yet in the storage at the kill)")
        if ok == len(results):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print(f"failed trials are kept in {root}")
        return 0 if ok == len(results) else 1
    finally:
        page.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default="build/game")
    ap.add_argument("--trials", type=int, default=1000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=13)
    ap.add_argument("--work", help="folder for the trials (default: a new temporary one)")
    ap.add_argument("--verbose", action="store_true", help="print every trial, not only the failed ones")
    ap.add_argument("--case", choices=["kill", "two-process", "browser"], default="kill",
                    help="kill: one game killed around its saves; two-process: a second game on the same folder; "
                         "browser: the web page killed after purchases and level results")
    ap.add_argument("--site", default="build-web/site", help="the web page's folder (--case browser)")
    args = ap.parse_args()
    verbose = args.verbose
    if args.case == "browser":
        return browser_trials(args)

    game = Game(args.game)
    if not os.access(game.path, os.X_OK):
        sys.exit(f"{game.path}: no game to run (build it with scripts/play or cmake --build build)")
    root = args.work or tempfile.mkdtemp(prefix="save-crash-")
    os.makedirs(root, exist_ok=True)
    baseline, r0 = make_baseline(game, os.path.join(root, "baseline"))
    print(f"known record R0: visits {r0['NumberOfVisits']}, score {r0['PlayerScore']}, "
          f"level {r0['PlayerLevel']}, name {r0['NamePlayer']!r}, language {r0.get('LanguageName')!r}")

    # How long a whole trial run takes, so that "anywhere" kills cover it from the first frame.
    cal = os.path.join(root, "calibration")
    os.makedirs(cal)
    shutil.copytree(baseline, os.path.join(cal, "data"))
    text, last = trial_script("quit")
    with open(os.path.join(cal, "run.input"), "w") as fh:
        fh.write(text)
    log = os.path.join(cal, "run.log")
    p = game.start(os.path.join(cal, "data"), log, os.path.join(cal, "run.input"), frames=last + 30)
    wait_for_line(log, "Game started", 1, time.monotonic() + 60, p)
    t0 = time.monotonic()
    p.wait(timeout=120)
    run_seconds = max(0.05, (time.monotonic() - t0) * 1.2)
    if read_text(log).count("//ДАННЫЕ СОХРАНЕНЫ...") != 3:
        sys.exit("the calibration run did not save three times:\n" + read_text(log)[-2000:])
    print(f"a trial run lasts {run_seconds / 1.2 * 1000:.0f} ms from its first frame; kills fall in 0..{run_seconds * 1000:.0f} ms")

    master = random.Random(args.seed)
    seeds = [master.randrange(1 << 30) for _ in range(args.trials)]
    results, lock = [], threading.Lock()

    def task(n):
        trial = one_two_process_trial if args.case == "two-process" else one_trial
        r = trial(n, game, baseline, r0, run_seconds, seeds[n], root)
        with lock:
            results.append(r)
            if verbose or not r["ok"]:
                print(f"{'trial' if r['ok'] else 'FAILED trial'} {n}: {r}", flush=True)
            if len(results) % 100 == 0:
                print(f"  {len(results)} trials, {sum(x['ok'] for x in results)} recovered", flush=True)
        return r

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        list(pool.map(task, range(args.trials)))

    ok = sum(r["ok"] for r in results)
    print(f"\ntrials {len(results)}, recovered {ok}, failed {len(results) - ok}")

    def tally(key, pick=lambda r, k: r[k]):
        counts = {}
        for r in results:
            v = pick(r, key)
            counts[v] = counts.get(v, 0) + 1
        return ", ".join(f"{k}: {v}" for k, v in sorted(counts.items(), key=lambda kv: str(kv[0])))

    if args.case == "two-process":
        print("second game      ", tally("second"))
        print("second exit code ", tally("second_exit"))
        print("first killed     ", tally("signal"))
        print("record loaded    ", tally("loaded"))
        print("left-over files  ", tally("leftovers", lambda r, k: " ".join(r[k]) or "none"))
        print("next run saves   ", tally("saves_again"))
        if ok == len(results):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print(f"failed trials are kept in {root}")
        return 0 if ok == len(results) else 1
    print("by signal        ", tally("signal"))
    print("by aim           ", tally("aim"))
    print("signal landed    ", tally("landed"), "(False: the run had ended before it)")
    print("killed by SIGKILL", tally("killed"))
    print("main != archive  ", tally("files", lambda r, k: r[k][0] != r[k][1]), "(killed between the two)")
    print("record loaded    ", tally("loaded"))
    print("loaded from      ", tally("source"))
    print("main file        ", tally("files", lambda r, k: r[k][0]))
    print("archive file     ", tally("files", lambda r, k: r[k][1]))
    print("left-over files  ", tally("leftovers", lambda r, k: " ".join(r[k]) or "none"))
    print("next run saves   ", tally("saves_again"))
    for key in ("signal", "aim", "end"):
        groups = {}
        for r in results:
            g = groups.setdefault(r[key], [0, 0])
            g[0] += 1
            g[1] += r["ok"]
        print(f"recovered by {key:6} ", ", ".join(f"{k}: {v[1]}/{v[0]}" for k, v in sorted(groups.items())))
    if ok == len(results):
        shutil.rmtree(root, ignore_errors=True)
    else:
        print(f"failed trials are kept in {root}")
    return 0 if ok == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
