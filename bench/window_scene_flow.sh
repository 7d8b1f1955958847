#!/usr/bin/env bash
# Times the scene flow in a real window under Xvfb, from the program's own log lines: launch to
# the first shown frames of the boot scene and of the world map (the boot's designed one-second
# hold lies between them, in real time here), and level 1's first shown frame after the start of
# the frame that activates it (after the loading panel's hold). The work alone, without the
# holds, is measured headless by bench_scene_flow.
# Usage: bench/window_scene_flow.sh [FETCHQUEST] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$here/../build-bench/fetchquest}
runs=${2:-3}
if ! command -v xvfb-run >/dev/null; then
  echo "window_scene_flow: xvfb-run is not installed (package xvfb); skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in $(seq "$runs"); do
  rm -rf "$work/data"
  # Leak checks are off for this child: a sanitizer build's X11 libraries leave untraceable blocks.
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 \
    timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" --data-dir "$work/data" --verbose --script "$here/window_scene_flow.fq" >"$work/out.txt" 2>&1 || {
      cat "$work/out.txt"
      echo "window_scene_flow: the windowed run failed"
      exit 1
    }
  # "Scene NAME first shown A ms after launch, B ms after its activation began"
  field() { sed -n "s/.*Scene $1 first shown \([0-9.]*\) ms after launch, \([0-9.]*\) ms after its activation began.*/\\$2/p" "$work/out.txt" | head -1; }
  boot=$(field Boot 1); map=$(field World_1 1); level=$(field 1 2)
  if [ -z "$boot" ] || [ -z "$map" ] || [ -z "$level" ]; then
    cat "$work/out.txt"
    echo "window_scene_flow: the run did not report every scene"
    exit 1
  fi
  echo "run $run: boot shown ${boot} ms after launch; map shown ${map} ms after launch (the boot holds a ready map 1 s by design);" \
       "level 1 shown ${level} ms after its activation began (target 50 ms)"
done
