#!/usr/bin/env bash
# Fills a local chainly-server with a few players for a look at the leaderboards: two finished seasons
# for the hall of fame, then a running season, with players of several countries on every board.
# Players sign in and report their scores through the game's own requests (form field "params",
# Base64 of compact JSON); each finished season is closed with the operator's "season end".
#   scripts/seed-leaderboard.sh URL SERVER_BINARY DATA_DIR
set -euo pipefail
url="$1" server="$2" data="$3"

post() { # path, compact JSON of the params; prints the answer, fails unless the server took it
    local answer
    answer="$(curl -sS --fail --max-time 10 --data-urlencode "params=$(printf '%s' "$2" | base64 -w0)" "$url$1")"
    grep -q '"status":10000' <<<"$answer" || { echo "$1 was refused: $answer" >&2; return 1; }
    printf '%s' "$answer"
}
user_id() { # answer -> the "userId" of its userData
    sed -n 's/.*"userId":"\([0-9]*\)".*/\1/p' <<<"$1" | head -n1
}
session_token() { # answer -> the session token every later call for that player carries
    sed -n 's/.*"sessionToken":"\([^"]*\)".*/\1/p' <<<"$1" | head -n1
}

declare -A ids
player() { # device, name, country, avatar
    local answer id token
    answer="$(post /User/login/ "{\"loginType\":\"GUEST\",\"loginId\":\"$1\",\"platform\":\"GOOGLE\",\"deviceId\":\"$1\",\"bundleId\":\"chainly.seed\",\"appVersion\":\"1.0\",\"FCMToken\":\"\",\"countryCode\":\"$3\"}")"
    id="$(user_id "$answer")"
    token="$(session_token "$answer")"
    [ -n "$id" ] && [ -n "$token" ] || { echo "sign-in of $2 failed: $answer" >&2; exit 1; }
    post /User/setNickName/ "{\"userId\":\"$id\",\"userName\":\"$2\",\"sessionToken\":\"$token\"}" >/dev/null
    ids["$1"]="$id:$3:$4:$token"
}
score() { # device, season gain, best score, best power, blocks at the cap
    local id country avatar token
    IFS=: read -r id country avatar token <<<"${ids[$1]}"
    post /User/setLeaderBoardSeasonLateUpdate/ "{\"userId\":\"$id\",\"userAvatarIndex\":$avatar,\"userName\":\"\",\"countryCode\":\"$country\",\"bestScoreRecord\":\"$3\",\"bestPowerRecord\":\"$4\",\"maxPowerCount\":\"${5:-0}\",\"seasonScore\":\"$2\",\"sessionToken\":\"$token\"}" >/dev/null
}
end_season() {
    "$server" season end --data-dir "$data" >/dev/null
    # A season lasts at least a second: let the next one begin before it takes scores.
    sleep 2
}

player seed-hana Hana KR 4
player seed-lukas Lukas DE 9
player seed-chloe Chloe FR 14
player seed-sora Sora JP 21
player seed-erik Erik SE 2
player seed-maya Maya US 27
player seed-noah Noah US 11
player seed-giulia Giulia IT 6
player seed-tom Tom GB 17

# Two seasons that have ended.
score seed-lukas 412000 412000 14
score seed-hana 388500 388500 13
score seed-sora 97000 97000 11
end_season
score seed-chloe 1520000 1520000 16
score seed-maya 1010000 1410000 15
score seed-erik 755000 1210000 15
score seed-lukas 80000 412000 14
end_season

# The running season.
score seed-sora 2480000 2480000 17
score seed-hana 1965000 1965000 16
score seed-maya 1210000 1410000 15 0
score seed-giulia 905500 905500 15
score seed-noah 640000 640000 14
score seed-tom 402000 402000 13
score seed-erik 12000 1210000 15
score seed-chloe 7000 1520000 16
