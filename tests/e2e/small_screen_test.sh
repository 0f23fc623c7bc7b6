#!/usr/bin/env bash
# The window on a laptop's 1366x768 screen, framed by a window manager: the largest 4:3 size
# that fits with its frame, 960x720, not the 640x480 of a screen's nine tenths.
# $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
export QF_SCREEN_WIDTH=1366 QF_SCREEN_HEIGHT=768
source "$(dirname "$0")/x_session.bash"
start_window_manager

if start_show quarterframe -nosound; then
  size=$(xwindow size "$window")
  [ "$size" = "960 720" ] || fail "the window on a 1366x768 screen is $size, expected 960 720"
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key"
fi

[ "$failures" -eq 0 ] && echo "all small screen checks passed"
[ "$failures" -eq 0 ]
