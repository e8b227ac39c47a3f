#!/usr/bin/env bash
# Builds the web page and serves it on this machine: http://127.0.0.1:8080/ (or PORT).
# Open it in a browser; add ?server=http://127.0.0.1:8470 to play against a local chainly-server
# started with --cors-origin http://127.0.0.1:8080.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
page=$(scripts/web/build.sh)
exec node scripts/web/serve.mjs "$page" "${PORT:-8080}"
