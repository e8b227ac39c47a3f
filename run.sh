#!/usr/bin/env bash
# Installs the packages, builds the game (Release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHAINLY_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target chainly

exec "$build/src/frontend/sdl/chainly" "$@"
