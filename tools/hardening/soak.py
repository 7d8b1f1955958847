#!/usr/bin/env python3
"""Random-input soak of every existing level, headless, under the sanitizer build.

Each run is one program: a level (1 to 15, those with a scene or map), five lives, then random
presses of the on-screen controls (hold and release the move buttons, press or hold jump, press
fire) for a stretch of game time, the level state, the player's position and the game-over panels
read every 10 frames. Runs go on, side by side, until the minutes are over. Counted:
  frames, finishes (the state becomes Win), deaths (a life lost), game overs (a game-over panel opens),
  stuck states (a state other than Move, Win or a game-over panel kept for 30 s of game time; a
  player that does not move at all for 60 s of play; a run that hangs),
  sanitizer reports (and any other abnormal end).
A run with a stuck state or a report keeps its script and output under the work folder, with the
seed, so `fetchquest --headless --seed N --scene L --script FILE` repeats it.

  tools/hardening/soak.py --binary build-asan/fetchquest --minutes 30 [--jobs 2] [--work DIR]
"""
import argparse
import concurrent.futures as futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SANITIZER = re.compile(r"runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer")
BUTTONS = ["btn_move_left", "btn_move_right", "btn_jump", "btn_fire"]
SAMPLE_FRAMES = 10
FPS = 30


def existing_levels():
    levels = []
    for n in range(1, 16):
        if os.path.exists(os.path.join(ROOT, "content", "levels", "%d.tmj" % n)) or \
           os.path.exists(os.path.join(ROOT, "content", "scenes", "%d.json" % n)):
            levels.append(str(n))
    return levels


def make_script(rng, level, seconds):
    lines = ["# soak run: level %s" % level, "scene %s" % level, "set data.lives 5"]
    held = set()
    frames = 0
    since_sample = 0
    total = int(seconds * FPS)
    while frames < total:
        r = rng.random()
        if r < 0.45:
            side = "btn_move_right" if rng.random() < 0.85 else "btn_move_left"
            other = "btn_move_left" if side == "btn_move_right" else "btn_move_right"
            if other in held:
                lines.append("release " + other)
                held.discard(other)
            if side not in held:
                lines.append("hold " + side)
                held.add(side)
        elif r < 0.55 and held:
            b = rng.choice(sorted(held))
            lines.append("release " + b)
            held.discard(b)
        elif r < 0.8:
            lines.append("press btn_jump")
        elif r < 0.9:
            if "btn_jump" in held:
                lines.append("release btn_jump")
                held.discard("btn_jump")
            else:
                lines.append("hold btn_jump")
                held.add("btn_jump")
        else:
            lines.append("press btn_fire")
        step = rng.randint(1, 25)
        while step > 0:
            n = min(step, SAMPLE_FRAMES - since_sample)
            lines.append("frames %d" % n)
            frames += n
            since_sample += n
            step -= n
            if since_sample == SAMPLE_FRAMES:
                since_sample = 0
                lines += ["get GameCtrl.currentState", "get Player.position", "get data.lives",
                          "get GameCtrl.ui.GOLives", "get GameCtrl.ui.GOTime", "get GameCtrl.ui.GOKey"]
    return "\n".join(lines) + "\n", frames


def analyse(output):
    """Samples of (state, x, y, lives, game over) in order, from the printed values."""
    samples = []
    current = {}
    for line in output.splitlines():
        m = re.match(r"(GameCtrl\.currentState|Player\.position|data\.lives|GameCtrl\.ui\.GO\w+) = (.*)$", line)
        if not m:
            continue
        key, value = m.groups()
        try:
            value = json.loads(value)
        except ValueError:
            continue
        current[key] = value
        if key == "GameCtrl.ui.GOKey":
            pos = current.get("Player.position") or {}
            samples.append((current.get("GameCtrl.currentState"), pos.get("x"), pos.get("y"), current.get("data.lives"),
                            bool(current.get("GameCtrl.ui.GOLives") or current.get("GameCtrl.ui.GOTime") or value)))
            current = {}
    return samples


def count(samples):
    finishes = deaths = gameovers = 0
    stuck = []
    last_state, last_over, last_lives = None, False, None
    other_since = None   # sample index since which the state is neither Move, Win nor game over
    still_since, still_at = None, None
    for i, (state, x, y, lives, over) in enumerate(samples):
        if state == "Win" and last_state != "Win":
            finishes += 1
        # Every death costs a life (the death sequence passes through Dead too fast to sample).
        if isinstance(lives, int) and isinstance(last_lives, int) and lives < last_lives:
            deaths += last_lives - lives
        if over and not last_over:
            gameovers += 1
        if state in ("Move", "Win", "Hurt") or over:
            other_since = None
        elif other_since is None:
            other_since = i
        elif (i - other_since) * SAMPLE_FRAMES >= 30 * FPS:
            stuck.append("stays in %s for 30 s" % state)
            other_since = None
        if state == "Move" and x is not None:
            if still_at is not None and abs(x - still_at[0]) < 1e-4 and abs(y - still_at[1]) < 1e-4:
                if (i - still_since) * SAMPLE_FRAMES >= 60 * FPS:
                    stuck.append("the player does not move for 60 s at (%.2f, %.2f)" % (x, y))
                    still_since = i
            else:
                still_since, still_at = i, (x, y)
        else:
            still_since, still_at = i, None
        last_state, last_over, last_lives = state, over, lives
    return finishes, deaths, gameovers, stuck


def run_one(binary, work, index, level, seed, seconds):
    rng = random.Random(seed)
    script, frames = make_script(rng, level, seconds)
    folder = tempfile.mkdtemp(prefix="soak-", dir=work)
    path = os.path.join(folder, "run.fq")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"),
               UBSAN_OPTIONS=os.environ.get("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1"))
    command = [binary, "--headless", "--seed", str(seed), "--data-dir", os.path.join(folder, "data"),
               "--scene", level, "--script", path]
    try:
        p = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True, errors="replace",
                           timeout=max(600, seconds * 10))
        output, code, hung = p.stdout + p.stderr, p.returncode, False
    except subprocess.TimeoutExpired as e:
        output = (e.stdout or b"").decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        code, hung = -9, True
    finishes, deaths, gameovers, stuck = count(analyse(output))
    if hung:
        stuck.append("the run hangs")
    report = bool(SANITIZER.search(output)) or code not in (0, 1)
    if stuck or report:
        with open(os.path.join(folder, "output.txt"), "w") as f:
            f.write(" ".join(command) + "\n\n" + output)
        keep = folder
    else:
        shutil.rmtree(folder, ignore_errors=True)
        keep = None
    first = next((l for l in output.splitlines() if SANITIZER.search(l)), "") if report else ""
    return dict(index=index, level=level, seed=seed, frames=frames if not hung else 0, finishes=finishes,
                deaths=deaths, gameovers=gameovers, stuck=stuck, report=report, code=code, first=first, keep=keep)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--minutes", type=float, required=True)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seconds", type=int, default=180, help="game time of one run")
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--work", default=os.path.join(ROOT, "build-asan", "soak"))
    args = ap.parse_args()
    levels = existing_levels()
    if not levels:
        print("soak: no level exists", file=sys.stderr)
        return 2
    os.makedirs(args.work, exist_ok=True)
    binary = os.path.abspath(args.binary)
    deadline = time.time() + args.minutes * 60
    results, index = [], 0
    rng = random.Random(args.seed)
    with futures.ThreadPoolExecutor(args.jobs) as pool:
        running = set()
        while time.time() < deadline or running:
            while time.time() < deadline and len(running) < args.jobs:
                level = levels[index % len(levels)]
                running.add(pool.submit(run_one, binary, args.work, index, level, rng.randrange(1 << 31), args.seconds))
                index += 1
            done, running = futures.wait(running, timeout=5, return_when=futures.FIRST_COMPLETED)
            for f in done:
                r = f.result()
                results.append(r)
                for s in r["stuck"]:
                    print("stuck: level %s, seed %d: %s (kept in %s)" % (r["level"], r["seed"], s, r["keep"]), flush=True)
                if r["report"]:
                    print("report: level %s, seed %d, exit %d: %s (kept in %s)" % (r["level"], r["seed"], r["code"],
                                                                                   r["first"], r["keep"]), flush=True)
    total = lambda k: sum(r[k] for r in results)
    by_level = lambda k: ", ".join("level %s: %d" % (l, sum(r[k] for r in results if r["level"] == l)) for l in levels)
    print("soak: %.1f minutes, levels %s, %d runs of %d s of game time, seed %d" %
          (args.minutes, " ".join(levels), len(results), args.seconds, args.seed))
    print("frames: %d" % total("frames"))
    print("finishes: %d (%s)" % (total("finishes"), by_level("finishes")))
    print("deaths: %d (%s)" % (total("deaths"), by_level("deaths")))
    print("game overs: %d (%s)" % (total("gameovers"), by_level("gameovers")))
    print("stuck states: %d" % sum(len(r["stuck"]) for r in results))
    print("sanitizer reports: %d" % sum(1 for r in results if r["report"]))
    return 1 if any(r["report"] or r["stuck"] for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
