#!/usr/bin/env bash
# Whether memory grows from world to world: one program in a real window under Xvfb (1280x720)
# plays a level of each world in turn (meadow 1, forest 4, beach 7, caves 9, castle 12, then
# level 1 again), each for a few seconds with the Right key held and the world map between them, and the peak resident memory
# (VmHWM) is read after each one. The target: after every world, at most 1.1 times the peak after
# the first level (art, sound and music of a world left behind are freed, not piled up).
# Levels whose map is missing are passed over. Stays of a few seconds (the quick run) overlap one
# level's art still decoding with the next one's, so only the full stays measure growth. Usage: bench/window_worlds.sh [FETCHQUEST]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$here/../build-bench/fetchquest}
seconds=${FQ_WINDOW_WORLDS_SECONDS:-15}
if ! command -v xvfb-run >/dev/null; then
  echo "window_worlds: xvfb-run is not installed (package xvfb); skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
levels=()
for n in 1 4 7 9 12 1; do
  [ -f "$here/../content/levels/$n.tmj" ] && levels+=("$n")
done
{
  for n in "${levels[@]}"; do
    echo "scene $n"
    echo "key Right down"
    echo "seconds $seconds"
    echo "key Right up"
    echo "echo LEVEL-DONE $n"
    # The next line is read only once the marker has been seen and the memory noted. Back to the
    # world map between levels, as a player goes.
    echo "seconds 1"
    echo "scene World_1"
    echo "seconds 3"
  done
  echo "quit"
} >"$work/worlds.fq"

cat >"$work/run.sh" <<'EOF'
#!/usr/bin/env bash
set -u
"$GAME" --data-dir "$WORK/data" --script "$WORK/worlds.fq" >"$WORK/out.txt" 2>&1 &
pid=$!
seen=0
while kill -0 "$pid" 2>/dev/null; do
  done_now=$(grep -c "LEVEL-DONE" "$WORK/out.txt" 2>/dev/null || true)
  while [ "${done_now:-0}" -gt "$seen" ]; do
    seen=$((seen + 1))
    level=$(grep "LEVEL-DONE" "$WORK/out.txt" | sed -n "${seen}p" | awk '{print $NF}')
    hwm=$(awk '$1 == "VmHWM:" {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null)
    rss=$(awk '$1 == "VmRSS:" {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null)
    echo "$level ${hwm:-0} ${rss:-0}"
  done
  sleep 0.1
done
wait "$pid"
EOF
chmod +x "$work/run.sh"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 GAME="$game" WORK="$work" \
  timeout $(( (${#levels[@]} * (seconds + 12)) + 60 )) xvfb-run -a -s "-screen 0 1280x720x24" "$work/run.sh" >"$work/marks.txt" ||
  { cat "$work/out.txt"; echo "window_worlds: the windowed run failed"; exit 1; }
first=0
while read -r level hwm rss; do
  [ "$first" -eq 0 ] && first=$hwm
  ratio=$(awk -v a="$hwm" -v b="$first" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
  echo "after level $level: VmHWM $hwm MB, VmRSS $rss MB, ratio=$ratio target=1.1"
done <"$work/marks.txt"
[ "$first" -gt 0 ] || { cat "$work/out.txt"; echo "window_worlds: no level was measured"; exit 1; }
