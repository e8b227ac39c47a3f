#!/usr/bin/env bash
# The browser test: the built page (CHAINLY_WEB_DIR, as scripts/web/build.sh prints it) played in
# headless Chromium through playwright-core. Fails with the reason when something it needs is missing.
set -euo pipefail
cd "$(dirname "$0")"

fail() {
  echo "browser test: $*" >&2
  exit 1
}
command -v node >/dev/null || fail "Node.js is missing (scripts/install-deps.sh installs it)"
command -v npm >/dev/null || fail "npm is missing (scripts/install-deps.sh installs it)"
if [ -z "${CHAINLY_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  fail "Chromium is missing (scripts/install-deps.sh installs Debian's chromium, or set CHAINLY_CHROMIUM)"
fi
page=${CHAINLY_WEB_DIR:-../../build/web/src/frontend/web}
[ -f "$page/index.html" ] || fail "no page at $page: build it with scripts/web/build.sh (test.sh does)"
# playwright-core only, from the lock file; it drives the system's Chromium and downloads no browser.
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error >&2 || fail "npm could not install playwright-core"
fi
exec node --test page.test.js
