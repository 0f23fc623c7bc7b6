#!/usr/bin/env bash
# The house rules catch what they are there for: each case is a tiny tree with one include,
# checked by source_rules.sh, which must pass it or fail it with the rule's own words.
# $1: the source tree (for source_rules.sh and .clang-format).
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# case FILE INCLUDE EXPECTED: EXPECTED is "pass" or a piece of the failure's text.
check() {
  local file=$1 include=$2 expected=$3 tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  cp "$root/.clang-format" "$tree/"
  printf '#include %s\n' "$include" >"$tree/$file"
  local output status
  output=$(bash "$root/tests/source_rules.sh" "$tree" 2>&1)
  status=$?
  if [ "$expected" = pass ]; then
    [ "$status" -eq 0 ] && return
  elif [ "$status" -ne 0 ] && grep -qF -- "$expected" <<<"$output"; then
    return
  fi
  echo "FAIL: $file including $include: wanted '$expected', got status $status:"
  echo "$output"
  failures=$((failures + 1))
}

check capture/jobs/a.cpp '"capture/io/b.h"' pass
check capture/capture_main.cpp '"capture/jobs/b.h"' pass
check capture/io/a.cpp '"capture/jobs/b.h"' 'capture/io includes capture/jobs, from the layer above it'
check capture/run/a.cpp '"capture/cli/b.h"' 'capture/run includes capture/cli, from the layer above it'
check capture/jobs/a.cpp '"capture/capture_jobs.h"' 'capture/jobs includes capture, from the layer'
check capture/attic/a.cpp '"capture/io/b.h"' 'includes capture/io/b.h, which is in no layer'
check show/a.cpp '"capture/io/b.h"' 'show includes capture/io, from the layer above it'
check music/a.cpp '<libopenmpt/libopenmpt.h>' pass
check capture/run/a.cpp '<libopenmpt/libopenmpt.h>' 'libopenmpt outside music/'
check show/a.cpp '<SDL2/SDL.h>' 'SDL, Emscripten or libxmp outside platform/'

[ "$failures" -eq 0 ] && echo "source rules catch every case"
[ "$failures" -eq 0 ]
