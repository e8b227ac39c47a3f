#!/usr/bin/env bash
# Installs the packages, builds with AddressSanitizer + UBSan and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHAINLY_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# The same game as a web page, for the browser test.
CHAINLY_WEB_DIR=$(scripts/web/build.sh build/web)
export CHAINLY_WEB_DIR

# The server tests also run on PostgreSQL when it is installed: a throwaway cluster in a temp
# folder, on 127.0.0.1 only, stopped and removed when this script ends.
pg_bin=/usr/lib/postgresql/15/bin
if [ -x "$pg_bin/pg_ctl" ] && [ -z "${CHAINLY_TEST_POSTGRES_URL:-}" ]; then
  pg_dir=$(mktemp -d /tmp/chainly-pg.XXXXXX)
  as_pg=()
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$pg_dir"; as_pg=(runuser -u postgres --); fi
  trap '"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$pg_dir"' EXIT
  if "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U postgres -A trust --no-sync >/dev/null 2>&1; then
    for _ in 1 2 3 4 5; do
      pg_port=$((40000 + RANDOM % 20000))
      if "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w \
          -o "-p $pg_port -k $pg_dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300" start >/dev/null 2>&1; then
        export CHAINLY_TEST_POSTGRES_URL="postgresql://postgres@127.0.0.1:$pg_port/postgres"
        break
      fi
    done
  fi
  [ -n "${CHAINLY_TEST_POSTGRES_URL:-}" ] || echo "PostgreSQL did not start: the server tests run on SQLite only"
fi

# Tests never need a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 "$@" || status=$?

# A few seconds of every fuzz target (fuzz/, built with clang-16 at -O0 in build/fuzz-quick), from
# its seed corpus; a crash or broken invariant fails the command and its input is kept in
# build/fuzz-quick/findings/. CHAINLY_TEST_FUZZ=0 leaves them out; scripts/fuzz.sh runs them long.
if [ "${CHAINLY_TEST_FUZZ:-1}" != 0 ]; then
  echo "Fuzz targets, ${CHAINLY_TEST_FUZZ_SECONDS:-5} s each:"
  CHAINLY_FUZZ_SCRATCH=1 CHAINLY_FUZZ_OPT=0 CHAINLY_FUZZ_BUILD=build/fuzz-quick \
    scripts/fuzz.sh "${CHAINLY_TEST_FUZZ_SECONDS:-5}" || status=1
fi
exit "$status"
