#!/usr/bin/env bash
# What a presented frame costs in a real window under Xvfb (1280x720: the renderer the game picks,
# then SDL_RENDER_DRIVER=software and =opengl, Mesa's software GL): a running level (the Right key held)
# and the world map, each for 10 s of wall time after it settled. Prints presented frames per
# second, CPU per presented frame (every thread of the process: ours, the GL driver's, audio),
# VmRSS and VmHWM, and the time from launch to the first presented frame. Frames are counted by
# a small library preloaded into the program (bench/present_counter.c), so any SDL2 program can be
# measured the same way: FQ_PEER=/usr/games/supertux2 also measures Debian's SuperTux (its first
# level, and its title screen) for a side-by-side note; the figures are not checked against it.
# Usage: bench/window_cost.sh [FETCHQUEST] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$here/../build-bench/fetchquest}
runs=${2:-1}
seconds=${FQ_WINDOW_COST_SECONDS:-10}
for tool in xvfb-run xdotool cc; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_cost: $tool is not installed (packages xvfb, xdotool, gcc); skipped"
    exit 0
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/present_counter.so" "$here/present_counter.c" -ldl

# One measurement inside its own X server: run.sh NAME KEY SETTLE_SECONDS PROGRAM ARGS... (KEY:
# none, a key to hold, or "TAP,HOLD")
cat >"$work/run.sh" <<'EOF'
#!/usr/bin/env bash
set -u
name=$1 key=$2 settle=$3; shift 3
counter=$WORK/frames.$$
rm -f "$counter"
PRESENT_COUNTER_FILE=$counter LD_PRELOAD=$WORK/present_counter.so "$@" >"$WORK/out.$$" 2>&1 &
pid=$!
frames() { local n=0; [ -s "$counter" ] && read -r n _ <"$counter"; echo "${n:-0}"; }
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
mem() { awk -v k="$1:" '$1 == k {print int($2 / 1024)}' "/proc/$pid/status"; }
for _ in $(seq 300); do [ "$(frames)" -gt 0 ] && break; sleep 0.1; done
if [ "$(frames)" -eq 0 ]; then
  echo "$name: the program presented no frame"; cat "$WORK/out.$$"; kill "$pid" 2>/dev/null; exit 1
fi
first=$(awk '{print $2}' "$counter")
if [ "$key" != none ]; then
  # No window manager: give the window the keyboard, then hold the key ("space,Right": after one
  # tap of space, which takes the peer's level past its title).
  window=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null
  case $key in *,*) sleep 2; xdotool key "${key%,*}"; key=${key#*,} ;; esac
  xdotool keydown "$key"
fi
sleep "$settle"
tick=$(getconf CLK_TCK)
f0=$(frames); c0=$(cpu); t0=$(date +%s.%N)
sleep "$SECONDS_TO_MEASURE"
f1=$(frames); c1=$(cpu); t1=$(date +%s.%N)
rss=$(mem VmRSS); hwm=$(mem VmHWM)
[ "$key" != none ] && xdotool keyup "$key"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
awk -v n="$name" -v f0="$f0" -v f1="$f1" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v tick="$tick" \
    -v rss="$rss" -v hwm="$hwm" -v first="$first" 'BEGIN {
  frames = f1 - f0; wall = t1 - t0; cpu = (c1 - c0) / tick;
  perFrame = frames > 0 ? cpu * 1000 / frames : 0;
  printf "%s: %.1f frames/s, %.2f ms CPU per presented frame, VmRSS %d MB, VmHWM %d MB, first frame %.0f ms after launch\n", n, frames / wall, perFrame, rss, hwm, first }'
EOF
chmod +x "$work/run.sh"

measure() {   # NAME RENDER_DRIVER KEY SETTLE PROGRAM ARGS...
  local name=$1 driver=$2 key=$3 settle=$4; shift 4
  rm -rf "$work/data" "$work/home"
  mkdir -p "$work/home"
  # Leak checks are off for this child: a sanitizer build's X11 libraries leave untraceable blocks.
  env -u SDL_VIDEODRIVER ${driver:+SDL_RENDER_DRIVER=$driver} SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 \
    HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    WORK="$work" SECONDS_TO_MEASURE="$seconds" \
    timeout $((seconds + 90)) xvfb-run -a -s "-screen 0 1280x720x24" "$work/run.sh" "$name" "$key" "$settle" "$@" ||
    { echo "window_cost: the $name run failed"; return 1; }
}

status=0
for run in $(seq "$runs"); do
  # The default renderer is the one the game picks (software drawing when the OpenGL driver is
  # itself a software rasterizer); opengl forces SDL's OpenGL renderer.
  for driver in "" software opengl; do
    label=${driver:-default renderer}
    measure "run $run, Fetch Quest level 1, $label" "$driver" Right 5 "$game" --data-dir "$work/data" --scene 1 || status=1
    [ -z "$driver" ] && { measure "run $run, Fetch Quest level 1, $label, one picture per logic frame" "$driver" Right 5 \
      "$game" --data-dir "$work/data" --scene 1 --smooth-motion off || status=1; }
    measure "run $run, Fetch Quest world map, $label" "$driver" none 4 "$game" --data-dir "$work/data" || status=1
    if [ -n "${FQ_PEER:-}" ]; then
      level=$(HOME="$work/home" "$FQ_PEER" --print-datadir 2>/dev/null | tail -1)/levels/world1/welcome_antarctica.stl
      measure "run $run, peer level 1, $label" "$driver" space,Right 5 "$FQ_PEER" -w -g 1280x720 --renderer sdl "$level" ||
        status=1
      measure "run $run, peer title screen, $label" "$driver" none 4 "$FQ_PEER" -w -g 1280x720 --renderer sdl || status=1
    fi
  done
done
exit $status
