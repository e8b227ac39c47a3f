#!/usr/bin/env bash
# Builds the game as a web page: the C libraries for the web (built once, cached outside the
# checkout), then the game with emscripten. Prints the page's folder as its last line.
#   scripts/web/build.sh [BUILD_DIR]        (default build/web)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/web}
for tool in emcmake em++ cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "scripts/web/build.sh: $tool is missing; scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done
# Debian's emcc needs its JavaScript modules from the system's node folder to link.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

prefix=$(scripts/web/build-deps.sh)
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHAINLY_WEB_DEPS="$prefix" >/dev/null
cmake --build "$build" --parallel "$(nproc)" >&2
echo "$PWD/$build/src/frontend/web"
