#!/usr/bin/env bash
# The Windows build under Wine, in a Wine prefix and a home of its own: the show's unit tests,
# the golden frames, the cube map's precalculation many times over on two cores, and the
# packed program run from a folder with nothing else beside it in a real X server: its count
# on the console, a screenshot in the Pictures folder, and its end on Esc. Builds what it
# lacks (scripts/build-windows.sh: the libraries once, from a cache after that).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/build-windows.sh"
libraries="$("$root/scripts/build-windows.sh" prefix)"
# The cube map's parallel march, again and again: each run waits on its rows many times.
CUBE_MAP_REPEATS=200
CUBE_MAP_TEST='CubeMapTest.SameFacesAndDrawsAsThePlainMarch'

work="$(mktemp -d)"
xvfb_pid="" show_pid=""
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
# The X server first: Wine's desktop process, started with the prefix, draws on the display it
# finds then, for every program of the prefix after it.
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
start=$SECONDS

# The unit tests, with SDL2.dll on Wine's search path.
(cd "$build/cmake" && WINEPATH="$(winepath -w "$libraries/bin")" \
  ctest --output-on-failure -j "$(nproc)") || fail "unit tests under Wine"

# The golden frames, written by the show's offline platform, against the committed table.
mkdir -p "$work/golden"
wine "$build/cmake/tests/golden_frame_dump.exe" "$(winepath -w "$work/golden")" 400 10400 1000 |
  tr -d '\r' >"$work/golden/passes.txt" || fail "golden_frame_dump"
while read -r n part; do
  id=$(printf %06d "$n")
  echo "$n $part $(cat "$work/golden/frame-$id.bin" "$work/golden/dac-$id.bin" | sha256sum | cut -d' ' -f1)"
done <"$work/golden/passes.txt" >"$work/golden/table.txt"
if diff -u <(grep -v '^#' "$root/tests/scenes/golden_frames.txt") "$work/golden/table.txt"; then
  echo "windows golden frames: ok"
else
  fail "golden frames differ from tests/scenes/golden_frames.txt"
fi

# The precalculation's row waits, on two cores.
if timeout 300 taskset -c 0,1 wine "$build/cmake/tests/test_content.exe" \
  --gtest_filter="$CUBE_MAP_TEST" --gtest_repeat="$CUBE_MAP_REPEATS" --gtest_brief=1 \
  >"$work/cube.txt" 2>&1; then
  echo "windows cube map: $CUBE_MAP_REPEATS marches on 2 cores, no hang"
else
  fail "the cube map's march $CUBE_MAP_REPEATS times on 2 cores (status $?):"
  tail -5 "$work/cube.txt"
fi

# The packed program in a folder of its own. No window manager: the X server's focus follows
# the pointer, and Wine takes keys while the pointer is over its window.
mkdir -p "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$root/dist/quarterframe-windows-x86_64.zip")
wait_for() {  # wait_for SECONDS COMMAND...
  local tries=$(($1 * 4))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.25; done
  return 1
}
# start_show: the program from the unpacked folder; sets show_pid, and window once it is mapped
# (it is made hidden and shown once it can draw). The console goes to $work/out.
start_show() {
  (cd "$work/unpacked/quarterframe" && exec wine quarterframe.exe -nosound) >"$work/out" 2>"$work/err" &
  show_pid=$!
  window=""
  for _ in $(seq 120); do
    window="$(xdotool search --onlyvisible --name '^quarterframe$' 2>/dev/null | head -1)" &&
      [ -n "$window" ] && return 0
    sleep 0.5
  done
  fail "no window within 60 s; the console: $(tr '\r' '\n' <"$work/out" | tail -2); errors: $(head -5 "$work/err")"
  return 1
}
# expect_end STATUS WHAT: the show ends within 10 s with STATUS.
expect_end() {
  local status=0
  if ! wait_for 10 sh -c "! kill -0 $show_pid 2>/dev/null"; then
    fail "the show did not end within 10 s of $2"
    return
  fi
  wait "$show_pid" || status=$?
  show_pid=""
  [ "$status" = "$1" ] || fail "the show ended with status $status on $2, not $1"
}

if start_show; then
  xdotool mousemove --window "$window" 200 200
  sleep 1
  xdotool key Print
  if wait_for 10 grep -qa '^screenshot ' "$work/out"; then
    shot="$(grep -a '^screenshot ' "$work/out" | head -1 | cut -d' ' -f2- | tr -d '\r')"
    file="$(winepath -u "$shot")"
    case "$shot" in *\\Pictures\\quarterframe-*.png) ;; *) fail "the screenshot is not in Pictures: $shot" ;; esac
    [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
      fail "the screenshot $file is not a PNG"
  else
    fail "Print Screen wrote no screenshot; the console: $(tr '\r' '\n' <"$work/out" | tail -2)"
  fi
  xdotool key Escape
  expect_end 0 Esc
  grep -qa '99/100' "$work/out" || fail "no count on the console: $(head -c 200 "$work/out")"
  [ "$failures" = 0 ] && echo "windows show: count, screenshot $shot, ended on Esc"
fi
# Ctrl-C: Wine hands SIGINT to a console program as CTRL_C_EVENT. Without the program's own
# handler, Windows would end it with STATUS_CONTROL_C_EXIT (status 58 here).
if start_show; then
  kill -INT "$show_pid"
  expect_end 130 Ctrl-C
  [ "$failures" = 0 ] && echo "windows show: Ctrl-C ended it with status 130"
fi

echo "windows under Wine: $((SECONDS - start)) s"
[ "$failures" = 0 ] || { echo "windows: $failures failed"; exit 1; }
echo "windows: all passed"
