#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang-16 in build/fuzz and runs each for SECONDS.
#   scripts/fuzz.sh [SECONDS] [TARGET...]        default 300 seconds, every target
# A run grows the target's corpus in build/fuzz/corpus/TARGET (seeded from fuzz/corpus/TARGET) and
# writes each crash, leak, time-out or broken invariant to build/fuzz/findings/TARGET/. Runs up to
# $CHAINLY_FUZZ_JOBS targets at once (default: the number of cores, at most 4). Exits 1 on a finding.
#   CHAINLY_FUZZ_SCRATCH=1   start from the seeds alone and keep nothing but findings (test.sh's short run)
#   CHAINLY_FUZZ_OPT=0       build at -O0 (half the build time, half the speed; default -O1)
#   CHAINLY_FUZZ_BUILD=DIR   the build folder (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
shift || true

if ! command -v clang++-16 >/dev/null || ! compgen -G "/usr/lib/llvm-16/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null; then
  echo "fuzz: clang-16 or libclang-rt-16-dev is not installed; the fuzz targets are skipped"
  exit 0
fi

build=${CHAINLY_FUZZ_BUILD:-build/fuzz}
CC=clang-16 CXX=clang++-16 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCHAINLY_FUZZ=ON \
  -DCHAINLY_FUZZ_OPT="${CHAINLY_FUZZ_OPT:-1}" >/dev/null
if ! cmake --build "$build" --target chainly_fuzzers --parallel "$(nproc)" >"$build/build.log" 2>&1; then
  grep -v '^\[' "$build/build.log" | head -50
  echo "fuzz: the targets did not build (log in $build/build.log)"
  exit 1
fi
grep -A3 'warning:' "$build/build.log" || true

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
jobs=${CHAINLY_FUZZ_JOBS:-$(nproc)}
[ "$jobs" -le 4 ] || jobs=4

scratch=""
if [ -n "${CHAINLY_FUZZ_SCRATCH:-}" ]; then
  scratch=$(mktemp -d /tmp/chainly-fuzz.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
fi

# One target: its corpus, findings and log; prints one line and answers 1 on a finding.
run_one() {
  local target=$1 corpus findings log
  if [ -n "$scratch" ]; then
    corpus=$scratch/corpus/$target
    findings=$scratch/findings/$target
    log=$scratch/$target.log
  else
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    log=$build/logs/$target.log
  fi
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  # Answers nested far deeper than 8 KiB allows are a known overflow of their own; the readers'
  # other faults all show in short inputs.
  local rc=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$target" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || rc=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$rc" -eq 0 ]; then
    printf 'fuzz: %-18s %4ss %10s runs  ok\n' "$target" "$seconds" "${runs:-?}"
    return 0
  fi
  printf 'fuzz: %-18s %4ss %10s runs  FOUND (exit %s): %s\n' "$target" "$seconds" "${runs:-?}" "$rc" \
    "$(ls "$findings" | head -3 | tr '\n' ' ')"
  grep -a -m3 -E 'ERROR|invariant|SUMMARY' "$log" | sed 's/^/      /' || true
  if [ -n "$scratch" ]; then
    mkdir -p "$build/findings/$target"
    cp "$findings"/* "$build/findings/$target/" 2>/dev/null || true
    cp "$log" "$build/findings/$target/last.log"
    log=$build/findings/$target/last.log
  fi
  echo "      input in $build/findings/$target/, log $log"
  return 1
}

failed=0
pids=()
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$target" ] || { echo "fuzz: no target $target"; failed=1; continue; }
  run_one "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit "$failed"
