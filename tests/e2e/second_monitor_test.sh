#!/usr/bin/env bash
# -display N on X11: two monitors side by side (Xorg's dummy driver, its RandR outputs as a
# desktop's monitors), framed by a window manager. "-display 2 -fullscreen" fills the second
# and leaves the first; "-display 2" opens the window on the second, and F11 fills that one;
# "-display 99" names the monitors there are; without -display the window and its full screen
# are on the first.
# $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
export QF_XORG_CONFIG="$(cd "$(dirname "$0")" && pwd)/two_monitors.conf"
source "$(dirname "$0")/x_session.bash"

MONITOR_WIDTH=1024 MONITOR_HEIGHT=768
xrandr --addmode DUMMY1 ${MONITOR_WIDTH}x${MONITOR_HEIGHT} &&
  xrandr --output DUMMY0 --mode ${MONITOR_WIDTH}x${MONITOR_HEIGHT} --pos 0x0 \
    --output DUMMY1 --mode ${MONITOR_WIDTH}x${MONITOR_HEIGHT} --pos ${MONITOR_WIDTH}x0 ||
  { echo "FAIL: no second monitor"; exit 1; }
echo "monitors: $(xrandr --listmonitors | sed 1d | awk '{ print $3 }' | tr '\n' ' ')"
start_window_manager
FIRST="0 0 $MONITOR_WIDTH $MONITOR_HEIGHT"
SECOND="$MONITOR_WIDTH 0 $MONITOR_WIDTH $MONITOR_HEIGHT"

# on_monitor: 1 or 2, the monitor that holds the window's middle.
on_monitor() {
  local x y w h
  read -r x y w h < <(xwindow place "$window")
  [ $((x + w / 2)) -lt "$MONITOR_WIDTH" ] && echo 1 || echo 2
}
# fills WHERE WHAT: the window covers monitor WHERE and shows the picture there.
fills() {
  local place report
  if ! place=$(wait_place "$1" 10); then
    fail "$2: the window is at $place, not over the monitor at $1"
  elif ! report=$(xwindow watch "$window" 10 0.5 "$build/second_monitor_test.ppm"); then
    fail "$2: no picture over the monitor: $report (grab saved as $build/second_monitor_test.ppm)"
  fi
}
ends_with_esc() {
  xdotool windowfocus --sync "$window" key Escape
  expect_exit 0 "$1: Esc"
  [ -s "$work/err" ] && fail "$1: error output: $(cat "$work/err")"
}

echo "--- -display 2 -fullscreen"
if start_show quarterframe -nosound -display 2 -fullscreen; then
  fills "$SECOND" "-display 2 -fullscreen"
  ends_with_esc "-display 2 -fullscreen"
fi

echo "--- -display 2, then F11"
if start_show quarterframe -nosound -display 2; then
  [ "$(on_monitor)" = 2 ] || fail "-display 2: the window opened at $(xwindow place "$window")"
  xdotool windowfocus --sync "$window" key F11
  fills "$SECOND" "-display 2, F11"
  ends_with_esc "-display 2, F11"
fi

echo "--- -display 99: no such monitor; the show says how many there are and opens on the first"
if start_show quarterframe -nosound -display 99; then
  [ "$(on_monitor)" = 1 ] || fail "-display 99: the window opened at $(xwindow place "$window")"
  want="quarterframe: there is no monitor 99 (2 found); using the first"
  [ "$(cat "$work/err")" = "$want" ] || fail "-display 99: stderr was: $(cat "$work/err")"
  xdotool windowfocus --sync "$window" key Escape
  expect_exit 0 "-display 99: Esc"
fi

echo "--- without -display, then F11"
if start_show quarterframe -nosound; then
  [ "$(on_monitor)" = 1 ] || fail "the window opened at $(xwindow place "$window")"
  xdotool windowfocus --sync "$window" key F11
  fills "$FIRST" "F11"
  ends_with_esc "F11"
fi

[ "$failures" -eq 0 ] && echo "all second monitor checks passed"
[ "$failures" -eq 0 ]
