#!/usr/bin/env bash
# Help and version: answered at once, on standard output, with status 0, without a display and
# without starting the show. $1 quarterframe, $2 quarterframe-capture, $3 the build directory.
set -uo pipefail

show=$1
capture=$2
build=$3
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL: no project version in $build/CMakeCache.txt"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# answers WHAT FIRST_LINE COMMAND...: status 0 within 5 s, stdout beginning with FIRST_LINE,
# stderr empty, no sign of the show (its progress count). No display to open, no sound.
answers() {
  local what=$1 first=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=nonexistent timeout 5 "$@" \
    >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 0 ] || fail "$what: exit status $status"
  [ "$(head -n 1 "$work/out")" = "$first" ] || fail "$what: stdout began: $(head -n 1 "$work/out")"
  [ -s "$work/err" ] && fail "$what: stderr: $(cat "$work/err")"
  grep -q '/100' "$work/out" && fail "$what: the show started"
}

usage="usage: quarterframe [-nosound] [-stereo] [-fullscreen | -window] [-display N]"
for switch in -h --help -help; do
  answers "$switch" "$usage" "$show" "$switch"
  for needed in -nosound -stereo -fullscreen -window -display Alt+Enter F11 Esc 'min'; do
    grep -q -- "$needed" "$work/out" || fail "$switch: the usage does not mention $needed"
  done
done
# The installed manual page describes exactly the switches the help lists.
"$show" --help | sed -n 's/^  \(-[a-z]*\) .*/\1/p' | sort >"$work/help-switches"
sed -n '/^\.SH OPTIONS/,/^\.SH/p' "$build/man/quarterframe.6" |
  sed -n '/^\.TP/{n;p}' | sed 's/\\-/-/g' | grep -oE '(^| )-[a-z]+' | tr -d ' ' |
  grep -vxE -- '-h|-help|--help|--version' | sort >"$work/manual-switches"
[ -s "$work/help-switches" ] || fail "no switches in the help"
cmp -s "$work/help-switches" "$work/manual-switches" ||
  fail "the manual page's switches differ from the help's: $(diff "$work/help-switches" \
    "$work/manual-switches" | tr '\n' ' ')"
answers "help after other switches" "$usage" "$show" -nosound -window --help
answers "--version" "quarterframe $version" "$show" --version
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "--version: more than one line"
answers "--version after an unknown argument" "quarterframe $version" "$show" -x --version
answers "capture --version" "quarterframe-capture $version" "$capture" --version

[ "$failures" -eq 0 ] && echo "all information checks passed"
[ "$failures" -eq 0 ]
