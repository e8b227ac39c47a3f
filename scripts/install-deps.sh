#!/usr/bin/env bash
# Installs every Debian package the game, the server, the tests, the benchmarks and the fuzz targets
# need (clang-16 and its libFuzzer runtime: clang 14 cannot compile libstdc++ 12's <ranges>).
# Non-interactive and idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libpng-dev fonts-dejavu-core fonts-nanum
  xvfb xauth xdotool imagemagick xdg-utils
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev openssl libsqlite3-dev libcpp-httplib-dev libboost1.81-dev
  libgtest-dev libgmock-dev libbenchmark-dev nettle-dev
  postgresql libpqxx-dev libicu-dev libjemalloc-dev
  emscripten dpkg-dev chromium
  clang-16 libclang-rt-16-dev
)
# Node.js and npm for the browser test: any installed ones do (this machine may have its own build).
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" </dev/null
