#!/usr/bin/env bash
# What a game at rest costs: starts the game in a real X window (Xvfb), once with the default renderer
# and once with SDL_RENDER_DRIVER=software, leaves it 10 s on the main panel and 10 s on the board, and
# prints the CPU it used there (utime + stime from /proc/PID/stat) as a share of one core. Then it taps
# the board a few times and prints the latency from each press to the first frame presented after it
# (the game's --trace-frames log), and keeps screenshots of the board before and after a tap.
#   scripts/idle-cpu.sh [GAME]     (default: builds and runs build/release's game)
#   SECONDS_AT_REST=10 OUT=build/idle-cpu   (the defaults)
# A game without --trace-frames (an older build) is measured for CPU only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-}"
if [ -z "$game" ]; then
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build/release" --target chainly >/dev/null
    game="$root/build/release/src/frontend/sdl/chainly"
fi
game="$(cd "$(dirname "$game")" && pwd)/$(basename "$game")"
if [ -z "${IDLE_CPU_ON_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 600x900x24" env IDLE_CPU_ON_DISPLAY=1 "$0" "$game"
fi

rest="${SECONDS_AT_REST:-10}"
out="$(mkdir -p "${OUT:-$root/build/idle-cpu}" && cd "${OUT:-$root/build/idle-cpu}" && pwd)"
work="$(mktemp -d)"
pid=""
stop_game() { [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }; }
trap 'stop_game; rm -rf "$work"' EXIT
tick="$(getconf CLK_TCK)"
trace=""
"$game" --help | grep -q -- --trace-frames && trace="--trace-frames"

cpu_ticks() { # utime + stime of $pid; the fields after the command name, which may hold spaces
    sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'
}
share_of_core() { # percent of one core used over the next $rest seconds
    local before after
    before="$(cpu_ticks)"
    sleep "$rest"
    after="$(cpu_ticks)"
    awk -v t="$((after - before))" -v hz="$tick" -v s="$rest" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}
click() { # canvas x y (720 x 1280); the window is 450 x 800 points, so canvas units times 0.625
    xdotool mousemove --window "$wid" "$(($1 * 5 / 8))" "$(($2 * 5 / 8))" click 1
}

measure() { # label, then environment assignments for the game
    local label="$1"
    shift
    local data="$work/$label" log="$work/$label.log"
    mkdir -p "$data"
    env "$@" SDL_AUDIODRIVER=dummy "$game" --seed 7 --offline --data-dir "$data" --window 450x800 $trace >"$log" 2>&1 &
    pid=$!
    wid=""
    for _ in $(seq 1 100); do
        wid="$(xdotool search --onlyvisible --name '^Chainly$' 2>/dev/null | head -n 1 || true)"
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { echo "$label: no window"; cat "$log"; exit 1; }
    # A first start: the day's bonus (Take, OK, back), then the main panel.
    sleep 2
    click 218 978
    sleep 1
    click 360 828
    sleep 1
    xdotool key --window "$wid" Escape
    sleep 3
    local main board
    main="$(share_of_core)"
    click 366 1004
    sleep 3
    board="$(share_of_core)"
    import -window "$wid" "$out/$label-board.png"
    printf '%-26s main panel %6s %% of a core   board %6s %% of a core\n' "$label" "$main" "$board"

    if [ -n "$trace" ]; then
        # Taps on the board's cells; each press, then the first frame presented after it.
        local cells=(160 560 360 760 560 960 260 660 460 860)
        local i latencies="" pressed presented earlier
        earlier="$(grep -c 'presented [0-9]* ms after' "$log" || true)"
        for ((i = 0; i < ${#cells[@]}; i += 2)); do
            pressed="$(date +%s%3N)"
            xdotool mousemove --window "$wid" "$((cells[i] * 5 / 8))" "$((cells[i + 1] * 5 / 8))" mousedown 1
            sleep 0.4
            presented="$(grep -o 'present at unix ms [0-9]*' "$log" | tail -n 1 | awk '{ print $5 }')"
            [ "$i" -eq 0 ] && import -window "$wid" "$out/$label-pressed.png"
            xdotool mouseup 1
            sleep 0.6
            latencies="$latencies $((presented - pressed))"
        done
        local inside
        inside="$(grep -o 'presented [0-9]* ms after' "$log" | tail -n "+$((earlier + 1))" | awk '{ printf " %s", $2 }')"
        echo "$label: press to first frame presented, from xdotool (ms):$latencies; inside the game (ms):$inside"
    fi
    stop_game
}

echo "$(date -u +%Y-%m-%d) $(basename "$game"), ${rest} s at rest each, $(nproc) cores"
measure default-renderer
measure software-renderer SDL_RENDER_DRIVER=software
echo "screenshots in $out"
