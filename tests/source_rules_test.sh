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
  check_text "$1" "#include $2" "$3"
}

# The same for a file of these lines.
check_text() {
  local file=$1 text=$2 expected=$3 tree="$work/tree" include="'$2'"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  cp "$root/.clang-format" "$tree/"
  printf '%s\n' "$text" >"$tree/$file"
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

# A capture option's long name: declared once, named elsewhere only through its constant.
declared='inline constexpr char FROM_OPTION[] = "--from";
const char* a = "-q,--quiet";'
check_text capture/cli/a.h "$declared" 'pass'
check_text capture/cli/a.h "$declared
const char* b = FROM_OPTION;  // not \"--from\" again" 'pass'
check_text capture/cli/a.h "$declared
const char* b = \"--from is past the end\";" '--from is written 2 times'

[ "$failures" -eq 0 ] && echo "source rules catch every case"
[ "$failures" -eq 0 ]
