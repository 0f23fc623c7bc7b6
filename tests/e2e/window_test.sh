#!/usr/bin/env bash
# The real-time show in a real X server (Xvfb): the window, its picture, and every way to end
# the show. $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail
set -m  # background jobs keep SIGINT, as they would when started from a terminal

show=$1
build=$3
here="$(cd "$(dirname "$0")" && pwd)"
xwindow() { python3 "$here/x11_window.py" "$@"; }

work="$(mktemp -d)"
xvfb_pid=""
show_pid=""
cleanup() {
  [ -n "$show_pid" ] && kill -KILL "$show_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# A screen of known size on a free display number, chosen by the server itself.
SCREEN_WIDTH=1280
SCREEN_HEIGHT=1024
Xvfb -displayfd 9 -screen 0 ${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24 -nolisten tcp \
  9>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# In a sanitizer build: D-Bus and the GL driver SDL loads keep allocations until exit, the
# driver's under a module already unloaded, which no suppression can name. The show's own code
# is leak-checked by the unit tests; here AddressSanitizer still checks every access.
export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A session's runtime directory, so that SDL's look for a Wayland display fails quietly.
export XDG_RUNTIME_DIR="$work"
echo "Xvfb on $DISPLAY, ${SCREEN_WIDTH}x${SCREEN_HEIGHT}"

# start_show NAME ARGS...: starts the show (argv[0] = NAME) and waits for its window.
start_show() {
  local name=$1
  shift
  started_at=$(now)
  (exec -a "$name" "$show" "$@" >"$work/out" 2>"$work/err") &
  show_pid=$!
  window=""
  # The precalculation comes first; give it two minutes however slow the build.
  local deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name '^quarterframe$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$show_pid" 2>/dev/null || break
    sleep 0.02
  done
  [ -n "$window" ] || { fail "no window appeared"; cat "$work/err"; return 1; }
  echo "window after $(elapsed "$started_at" "$(now)") s"
}

# expect_exit STATUS WHAT: the show ends within a second with this status.
expect_exit() {
  local want=$1 what=$2
  for _ in $(seq 20); do kill -0 "$show_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$show_pid" 2>/dev/null; then
    fail "$what: still running a second later"
    kill -KILL "$show_pid"
  fi
  wait "$show_pid"
  local status=$?
  show_pid=""
  [ "$status" -eq "$want" ] || { fail "$what: exit status $status, expected $want"; cat "$work/err"; }
  if xdotool search --name '^quarterframe$' >/dev/null 2>&1; then fail "$what: the window is still there"; fi
}

# watch_picture MIN_EXACT SAVE: a grab shows the picture filling its 4:3 area in time.
watch_picture() {
  local report
  # The show begins white and fades in during its first second; each part fades in again, the
  # next 15 s later.
  if report=$(xwindow watch "$window" 25 "$1" "$build/$2"); then
    echo "$report"
    first_picture_at=$(echo "$report" | sed -n 's/^picture at \([0-9.]*\):.*/\1/p')
  else
    fail "picture: $report (grab saved as $build/$2)"
  fi
}

echo "--- a key ends the show"
if start_show quarterframe -nosound; then
  size=$(xwindow size "$window")
  # 90% of 1280x1024 is 1152x921: three steps of 320x240.
  [ "$size" = "960 720" ] || fail "default window size is $size, expected 960 720"
  # Whole factors of 3×3, then 1.2 taller: even a picture of pure noise keeps two thirds of its
  # pixels exact, a uniform one all of them.
  watch_picture 0.5 window_test_default.ppm
  [ -n "${first_picture_at:-}" ] &&
    echo "first grab proving the picture: $(elapsed "$started_at" "$first_picture_at") s after exec"
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key"
  [ "$(head -n 1 "$work/out")" = "nosound" ] || fail "console began: $(head -c 40 "$work/out")"
fi

echo "--- the close button ends the show; the program name is never a switch"
if start_show -nosound -unknown -nosound -Stereo /nosound; then
  # Pillarboxed: a 4:3 area of 666x500 in the middle of a 1000x500 window.
  xdotool windowsize "$window" 1000 500
  # 640x400 smoothed to 666x500 blends most pixels of a busy picture (pure noise: about a fifth
  # stay exact); colours off the palette would leave next to none.
  watch_picture 0.1 window_test_pillarbox.ppm
  xwindow close "$window"
  expect_exit 0 "close button"
  lines=$(grep -c '^nosound$' "$work/out")
  [ "$lines" -eq 1 ] || fail "expected one nosound line (the program name is not a switch), got $lines"
  grep -q stereo "$work/out" && fail "-Stereo is not -stereo"
fi

for signal in TERM:143 INT:130; do
  echo "--- SIG${signal%:*} ends the show in order"
  if start_show quarterframe -nosound; then
    sleep 0.3
    kill -"${signal%:*}" "$show_pid"
    expect_exit "${signal#*:}" "SIG${signal%:*}"
  fi
done

echo "--- no display: one line saying so, status 1"
while IFS='|' read -r what environment; do
  # shellcheck disable=SC2086  # the environment is a list of words
  env $environment timeout 120 "$show" -nosound >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
  lines=$(wc -l <"$work/err")
  grep -q '^quarterframe: cannot open the display: .' "$work/err" && [ "$lines" -eq 1 ] ||
    fail "$what: stderr was: $(cat "$work/err")"
  echo "$what: $(cat "$work/err")"
done <<LIST
no DISPLAY|-u DISPLAY -u WAYLAND_DISPLAY
no X server on DISPLAY|-u WAYLAND_DISPLAY DISPLAY=:9999
an unknown SDL video driver|SDL_VIDEODRIVER=nonexistent
LIST

[ "$failures" -eq 0 ] && echo "all window checks passed"
[ "$failures" -eq 0 ]
