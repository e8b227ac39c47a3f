#!/usr/bin/env bash
# Pictures of the main screens, for a look before a release: the daily bonus, the reward popup and the main
# panel (English and Korean), the game panel mid-game, the three items in use (also in Korean), the exit
# question, the sponsored video, the end of a game (out of moves, game over, continued; also in Korean), and
# the mailbox with mail sent by the operator to a player of a local server, and the leaderboards on a local
# server seeded with a few players and two finished seasons.
# Headless (SDL's dummy video driver),
# deterministic (--seed, --now), each run on a fresh data folder.
#   scripts/take-shots.sh [OUT_DIR]     (default build/shots; builds the Release game first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$root/build/shots}" && cd "${1:-$root/build/shots}" && pwd)"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target chainly chainly-server >/dev/null
game="$root/build/release/src/frontend/sdl/chainly"
server="$root/build/release/server/chainly-server"
work="$(mktemp -d)"
server_pid=""
stop_server() { [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }; }
trap 'stop_server; rm -rf "$work"' EXIT

run() { # name, language, then the game's arguments
    local name="$1" lang="$2"
    shift 2
    local data="$work/$name"
    mkdir -p "$data"
    LANG="$lang" LC_ALL= LC_MESSAGES= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$game" --seed 7 --now 1735000000 --data-dir "$data" "$@" >"$work/$name.log" 2>&1 \
        || { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
}
script() { # a script from scripts/shots with OUT/ pointing at the output folder, names prefixed by $2
    sed "s#OUT/#$out/${2:-}#g" "$root/scripts/shots/$1" >"$work/${2:-}$1"
    echo "$work/${2:-}$1"
}

# A first start: the daily bonus, the reward popup, the countdown, then the main panel.
run main-en en_US.UTF-8 --script "$(script daily-bonus.txt)"
run main-ko ko_KR.UTF-8 --script "$(script daily-bonus.txt ko-)"
run game en_US.UTF-8 --autoplay 40 --script "$(script game.txt)"
run game-ko ko_KR.UTF-8 --autoplay 40 --script "$(script game.txt ko-)"
# A purse for the paid screens.
run items en_US.UTF-8 --coins 1000 --script "$(script items.txt)"
run items-ko ko_KR.UTF-8 --coins 1000 --script "$(script items.txt ko-)"
run exit en_US.UTF-8 --script "$(script exit.txt)"
# Videos need a network: a server that refuses at once keeps the run reachable and the game offline.
run sponsored en_US.UTF-8 --server http://127.0.0.1:9 --script "$(script sponsored.txt)"
run sponsored-ko ko_KR.UTF-8 --server http://127.0.0.1:9 --script "$(script sponsored.txt ko-)"
# A hasty bot runs a seeded game out of moves: the offer, the game-over popup and the game continued.
# Its free coins come by video, which needs a network as above.
run endgame en_US.UTF-8 --server http://127.0.0.1:9 --coins 3000 --autoplay 2000 --autoplay-pairs --script "$(script endgame.txt)"
run endgame-ko ko_KR.UTF-8 --server http://127.0.0.1:9 --coins 3000 --autoplay 2000 --autoplay-pairs --script "$(script endgame.txt ko-)"

# The mailbox: a local server on a free port (stopped by its PID), a first run that signs the player in,
# the operator's mails to that player (and to everybody), then a run that opens the mailbox and claims
# the first mail.
mkdir -p "$work/server"
"$server" serve --listen 127.0.0.1:0 --data-dir "$work/server" --access-log off >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 100); do
    port="$(sed -n 's#.*127\.0\.0\.1:\([0-9][0-9]*\).*#\1#p' "$work/server.log" | head -n 1)"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the local server did not start:"; cat "$work/server.log"; exit 1; }
signed_in() { # a run's data folder: the account id the game signed in with
    local user
    user="$(sed -n 's#.*"userId": *"\([0-9][0-9]*\)".*#\1#p' "$work/$1/Preferences.json")"
    [ -n "$user" ] || { echo "$1: the game did not sign in" >&2; cat "$work/$1.log" >&2; exit 1; }
    echo "$user"
}
send() { "$server" mail "$@" --data-dir "$work/server" >/dev/null; }
# Seeded alike, both languages' runs are the same guest: the Korean run finds what the English one left.
run mailbox-en en_US.UTF-8 --server "http://127.0.0.1:$port" --script "$(script mailbox-sign-in.txt)"
user="$(signed_in mailbox-en)"
send add-user --user "$user" --title "Season gift" --coins 1200 --days 2
send add-user --user "$user" --title "Welcome back!" --coins 500 --days 7
send add-common --title "Thanks for playing" --coins 100 --unlimited
run mailbox-en en_US.UTF-8 --server "http://127.0.0.1:$port" --script "$(script mailbox.txt)"
run mailbox-ko ko_KR.UTF-8 --server "http://127.0.0.1:$port" --script "$(script mailbox-sign-in.txt ko-)"
user="$(signed_in mailbox-ko)"
send add-user --user "$user" --title "돌아오신 것을 환영해요!" --coins 500 --days 7
run mailbox-ko ko_KR.UTF-8 --server "http://127.0.0.1:$port" --script "$(script mailbox.txt ko-)"
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
# The leaderboards: a server of our own on 127.0.0.1, seeded; the player plays a while, then looks.
mkdir -p "$work/board-server"
"$server" serve --listen 127.0.0.1:0 --data-dir "$work/board-server" --access-log off --rate-limit 0 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q "listening on" "$work/server.log" && break; sleep 0.1; done
url="$(sed -n 's#^listening on \(http://[^ ]*\) .*#\1#p' "$work/server.log")"
[ -n "$url" ] || { echo "chainly-server did not start:"; cat "$work/server.log"; exit 1; }
"$root/scripts/seed-leaderboard.sh" "$url" "$server" "$work/board-server"
# The bottom row of the main panel without the mailbox key, where the script taps the leaderboard key.
"$server" config set MAILBOX_ENABLED 0 --data-dir "$work/board-server" >/dev/null
board="$work/leaderboard"
mkdir -p "$board"
boards() { # script, then the game's arguments
    local name="$1"
    shift
    LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$game" --seed 7 --now "$(date +%s)" --data-dir "$board" --server "$url" "$@" >"$work/$name.log" 2>&1 \
        || { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
}
boards leaderboard-signin --script "$(script leaderboard-signin.txt)"
boards leaderboard-play --autoplay 40 --script "$(script leaderboard-play.txt)"
boards leaderboard --script "$(script leaderboard.txt)"
stop_server
server_pid=""
ls "$out"
