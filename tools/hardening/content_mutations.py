#!/usr/bin/env python3
"""Mutates the content files a run loads and runs the game on each mutation.

The files are the ones a run of the boot scene, the world map or level 1 or 2 opens (found with
strace). Every case replaces one file of a copy of content/ (the rest are links to the real files): the
whole file by {}, every number of it by 0, -1 or 2147483647, or one value by null, 0, -1 or
2147483647. The game then runs headless on the first of those scenes that reads the file. A case is
  crash     the program did not end with exit code 0 or 1, or a sanitizer reported,
  reported  the output names the file (a log line about the broken value),
  silent    the run went on without a word.
Silent cases are not all faults (0 is a fine value for many fields); the list shows where a field
may want a range. Use an AddressSanitizer build (build-asan/fetchquest) to catch undefined
behaviour.

  tools/hardening/content_mutations.py --binary build-asan/fetchquest [--jobs 4] [--per-file 40]
      [--files scenes/Boot.json levels/tiles.tsj ...] [--seed 1] [--report out.txt]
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

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
SANITIZER = re.compile(r"runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer")
NUMBERS = [0, -1, 2147483647]


SCENES = ["Boot", "World_1", "1", "2"]


def files_each_scene_reads(binary, frames):
    """{content file: the first scene of SCENES whose run opens it}, found with strace."""
    first = {}
    for scene in SCENES:
        work = tempfile.mkdtemp(prefix="fqmut-")
        try:
            trace = os.path.join(work, "trace")
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,open", "-o", trace, binary, "--headless",
                            "--content", CONTENT, "--data-dir", os.path.join(work, "data"), "--scene", scene,
                            "--frames", str(frames)], cwd=work, env=env, capture_output=True, timeout=600)
            for line in open(trace, errors="replace"):
                m = re.search(r'"([^"]+\.(?:json|tmj|tsj|tj))"', line)
                if not m or "ENOENT" in line:
                    continue
                path = os.path.realpath(m.group(1))
                if path.startswith(CONTENT + os.sep):
                    first.setdefault(os.path.relpath(path, CONTENT), scene)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return first


def leaves(value, path=()):
    """Paths of the scalar values; of a long list only its first two entries."""
    if isinstance(value, dict):
        for k, v in value.items():
            yield from leaves(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value[:2] if len(value) > 8 else value):
            yield from leaves(v, path + (i,))
    else:
        yield path, value


def set_at(doc, path, new):
    at = doc
    for step in path[:-1]:
        at = at[step]
    at[path[-1]] = new


def every_number(value, new):
    if isinstance(value, bool):
        return value
    if isinstance(value, (int, float)):
        return new
    if isinstance(value, dict):
        return {k: every_number(v, new) for k, v in value.items()}
    if isinstance(value, list):
        return [every_number(v, new) for v in value]
    return value


def cases_for(rel, per_file, rng):
    text = open(os.path.join(CONTENT, rel)).read()
    doc = json.loads(text)
    out = [(rel, "whole file {}", "{}")]
    for n in NUMBERS:
        out.append((rel, "every number %d" % n, json.dumps(every_number(doc, n))))
    all_leaves = list(leaves(doc))
    rng.shuffle(all_leaves)
    for path, value in all_leaves[:per_file]:
        news = [None] + (NUMBERS if isinstance(value, (int, float)) and not isinstance(value, bool) else [])
        for new in news:
            copy = json.loads(text)
            set_at(copy, path, new)
            out.append((rel, "%s = %s" % ("/".join(map(str, path)), json.dumps(new)), json.dumps(copy)))
    return out


def make_content(work, rel, text):
    """work/content: links to the real content, with `rel` replaced by `text`."""
    content = os.path.join(work, "content")
    if os.path.exists(content):
        shutil.rmtree(content)
    os.makedirs(content)
    parts = rel.split("/")
    at_real, at_copy = CONTENT, content
    for i, part in enumerate(parts):
        for name in os.listdir(at_real):
            if name == part:
                continue
            os.symlink(os.path.join(at_real, name), os.path.join(at_copy, name))
        at_real = os.path.join(at_real, part)
        at_copy = os.path.join(at_copy, part)
        if i < len(parts) - 1:
            os.makedirs(at_copy)
    with open(at_copy, "w") as f:
        f.write(text)
    return content


def run_case(binary, frames, scenes, case):
    rel, label, text = case
    work = tempfile.mkdtemp(prefix="fqmut-")
    try:
        content = make_content(work, rel, text)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   ASAN_OPTIONS="detect_leaks=1:abort_on_error=1", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        try:
            p = subprocess.run([binary, "--headless", "--content", content, "--data-dir", os.path.join(work, "data"),
                                "--scene", scenes[rel], "--frames", str(frames)],
                               cwd=work, env=env, capture_output=True, text=True, errors="replace", timeout=300)
            output, code = p.stdout + p.stderr, p.returncode
        except subprocess.TimeoutExpired:
            output, code = "timed out", -9
        if code not in (0, 1) or SANITIZER.search(output):
            first = next((l for l in output.splitlines() if SANITIZER.search(l) or "terminate" in l), output[-300:])
            return rel, label, "crash", first.strip()
        name = os.path.basename(rel)
        return rel, label, ("reported" if name in output else "silent"), ""
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--files", nargs="*")
    ap.add_argument("--per-file", type=int, default=40, help="values mutated one at a time per file")
    ap.add_argument("--frames", type=int, default=150)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--report")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    binary = os.path.abspath(args.binary)
    scenes = files_each_scene_reads(binary, args.frames)
    print("files read by a run: " + ", ".join("%s (%s)" % kv for kv in sorted(scenes.items())), file=sys.stderr)
    cases = []
    for rel in args.files or sorted(scenes):
        if rel not in scenes:
            print("%s: no run reads it; skipped" % rel, file=sys.stderr)
            continue
        cases += cases_for(rel, args.per_file, rng)
    print("%d cases" % len(cases), file=sys.stderr)
    results = []
    with futures.ThreadPoolExecutor(args.jobs) as pool:
        for r in pool.map(lambda c: run_case(binary, args.frames, scenes, c), cases):
            results.append(r)
            if len(results) % 100 == 0:
                print("%d done" % len(results), file=sys.stderr)
    counts = {k: sum(1 for r in results if r[2] == k) for k in ("crash", "reported", "silent")}
    lines = ["%d cases: %d crash, %d reported, %d silent" % (len(results), counts["crash"], counts["reported"], counts["silent"])]
    for kind in ("crash", "silent"):
        lines.append("")
        lines.append("== %s" % kind)
        for rel, label, k, detail in results:
            if k == kind:
                lines.append("%s: %s%s" % (rel, label, ("  -- " + detail) if detail else ""))
    text = "\n".join(lines) + "\n"
    if args.report:
        open(args.report, "w").write(text)
    print(text if len(text) < 20000 else lines[0])
    return 1 if counts["crash"] else 0


if __name__ == "__main__":
    sys.exit(main())
