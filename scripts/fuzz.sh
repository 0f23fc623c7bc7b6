#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ (or $QF_FUZZ_BUILD_DIR) and
# runs each for a bounded time, from its seeds in fuzz/corpus/<target>/ plus what earlier runs
# in the same build folder found. Prints the executions per target and exits nonzero when a
# target fails; the input that did it stays in build-fuzz/crashes/<target>/ (once the fault is
# fixed, keep it as fuzz/regressions/<target>/<name> so the ordinary suite replays it).
#
#   QF_FUZZ_SECONDS  seconds per target (default 60)
#   QF_FUZZ_JOBS     targets fuzzed at the same time, one process each (default 1)
#   arguments        the targets to run (default: all of fuzz/libfuzzer_main/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${QF_FUZZ_SECONDS:-60}"
jobs="${QF_FUZZ_JOBS:-1}"
"$root/scripts/setup.sh"

# The whole project with clang and warnings as errors: the fuzzers and, on the way, a check
# that everything also builds with a second compiler.
CC=clang CXX=clang++ QF_BUILD_DIR="$build" "$root/scripts/build.sh" \
  -DQF_FUZZ=ON -DQF_TESTS=OFF -DQF_BENCH=OFF -DQF_WERROR=ON

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for main in "$root"/fuzz/libfuzzer_main/*.cpp; do targets+=("$(basename "$main" .cpp)"); done
fi

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

fuzz_one() {
  local name="$1" log="$build/fuzz-logs/$1.log"
  mkdir -p "$build/corpus/$name" "$build/crashes/$name" "$build/fuzz-logs"
  # The first folder takes the new inputs; the seeds in the repository stay as they are.
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$build/crashes/$name/" \
      "$build/corpus/$name" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    local runs
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    printf '%-16s %12s executions in %ss\n' "$name" "${runs:-?}" "$seconds"
  else
    printf '%-16s FAILED, input kept in %s\n' "$name" "$build/crashes/$name/"
    grep -m 20 -E 'ERROR|SUMMARY|fuzz check failed|runtime error|Test unit written' "$log" || tail -20 "$log"
    return 1
  fi
}

status=0
pids=()
for name in "${targets[@]}"; do
  fuzz_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
