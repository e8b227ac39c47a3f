#!/usr/bin/env bash
# The game's figures, each from one command, on a Release build (build/release, or $CHAINLY_BUILD):
# one move with its saves, a frame at 450 x 800 and 720 x 1280, the bot's pace headless, and from
# the real game binary: start to the first frame, the bot's moves per second with drawing, and the
# peak memory of that session. Every figure runs ${RUNS:-3} times and prints the best and the worst,
# since other builds on the machine move them.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CHAINLY_BUILD:-$root/build/release}"
runs="${RUNS:-3}"
moves="${MOVES:-100}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target chainly chainly_bench >/dev/null
game="$build/src/frontend/sdl/chainly"
bench="$build/bench/chainly_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "Release build, $(date -u +%Y-%m-%d), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# Benchmarks: every repetition's real time per iteration, best and worst. One family a run, as
# the CSV report wants the same counters in every row.
for family in 'BM_WholeMoveInMemory$' 'BM_WholeMoveWithStoreWrites' 'BM_BoardFrame' 'BM_BotMoves'; do
    "$bench" --benchmark_filter="$family" --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null | awk -F, '
        NR == 1 { next }
        $1 ~ /_(mean|median|stddev|cv)"?$/ { next }
        {
            name = $1; gsub(/"/, "", name); t = $3 + 0; unit = $5
            if (!(name in best) || t < best[name]) best[name] = t
            if (!(name in worst) || t > worst[name]) worst[name] = t
            units[name] = unit
            if (!(name in seen)) { seen[name] = 1; names[++n] = name }
        }
        END {
            for (i = 1; i <= n; ++i) {
                k = names[i]
                printf "%-50s best %10.3f %s   worst %10.3f %s\n", k, best[k], units[k], worst[k], units[k]
            }
        }'
done
echo

# The game binary. A fixed clock (--now) keeps the day's bonus from coming back between the runs;
# a script takes it once, so the bot finds the board free.
now=1735000000
printf 'wait 1.0\ndown 218 978\nup 218 978\nwait 0.8\ndown 360 828\nup 360 828\nwait 0.8\nkey back\nwait 0.5\nquit\n' >"$work/take-bonus.txt"
printf 'quit\n' >"$work/quit.txt"
"$game" --data-dir "$work/ready" --seed 7 --now "$now" --offline --script "$work/take-bonus.txt" >"$work/setup.log" 2>&1

# /usr/bin/time's wall seconds and peak resident kilobytes of one run on a fresh copy of the folder.
timed() {
    rm -rf "$work/data" && cp -a "$work/ready" "$work/data"
    /usr/bin/time -f '%e %M' -o "$work/time" "$game" --data-dir "$work/data" --seed 7 --now "$now" --offline "$@" >"$work/run.log" 2>&1
    cat "$work/time"
}

best_start=""
worst_start=""
for _ in $(seq "$runs"); do
    read -r secs _ < <(timed --script "$work/quit.txt")
    best_start=$(awk -v a="$secs" -v b="${best_start:-$secs}" 'BEGIN { print (a < b ? a : b) }')
    worst_start=$(awk -v a="$secs" -v b="${worst_start:-$secs}" 'BEGIN { print (a > b ? a : b) }')
done
echo "start to the first frame (and exit), 450 x 800     best ${best_start} s   worst ${worst_start} s"

best_rate=""
worst_rate=""
peak=0
for _ in $(seq "$runs"); do
    read -r secs kb < <(timed --autoplay "$moves" --screenshot "$work/shot.png")
    played=$(sed -n 's/.*Bot played \([0-9]*\) move.*/\1/p' "$work/run.log" | tail -1)
    rate=$(awk -v m="${played:-0}" -v t="$secs" -v s="$best_start" 'BEGIN { printf "%.0f", m / (t - s) }')
    best_rate=$(awk -v a="$rate" -v b="${best_rate:-$rate}" 'BEGIN { print (a > b ? a : b) }')
    worst_rate=$(awk -v a="$rate" -v b="${worst_rate:-$rate}" 'BEGIN { print (a < b ? a : b) }')
    peak=$((kb > peak ? kb : peak))
done
echo "bot moves per second, drawn at 450 x 800 (${played:-0} moves)   best ${best_rate}   worst ${worst_rate}"
echo "peak memory of that session (VmHWM)                 ${peak} KB"
