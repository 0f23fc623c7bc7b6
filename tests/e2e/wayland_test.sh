#!/usr/bin/env bash
# The real-time show under SDL's Wayland driver, with no X connection of its own: on weston,
# nested in Xvfb (its x11 backend gives it a seat; its headless backend has none), in the
# kiosk shell, which gives the show's window the whole output. The picture is grabbed from
# weston's output window on the X server, and keys reach the show through weston's seat.
# $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
source "$(dirname "$0")/x_session.bash"

# One 4:3 output of 640x480: the show's window fills it, so a grab of the output window is
# a grab of the picture.
OUTPUT_WIDTH=640 OUTPUT_HEIGHT=480
WAYLAND_SOCKET=quarterframe-test
weston --backend=x11-backend.so --use-pixman --idle-time=0 --shell=kiosk-shell.so \
  --no-config --socket="$WAYLAND_SOCKET" --width=$OUTPUT_WIDTH --height=$OUTPUT_HEIGHT \
  >"$work/weston.log" 2>&1 &
helper_pids+=($!)
output=""
for _ in $(seq 200); do
  output=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor - screen0".*/\1/p')
  [ -n "$output" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET" ] && break
  output=""
  sleep 0.05
done
[ -n "$output" ] || { cat "$work/weston.log"; echo "FAIL: weston did not start"; exit 1; }
echo "weston $(weston --version | sed 's/^weston //') on $DISPLAY, output window $output"

# start_wayland_show ARGS...: starts the show on weston, without DISPLAY, and waits until the
# output shows its picture, moving.
start_wayland_show() {
  started_at=$(now)
  (exec env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET" SDL_VIDEODRIVER=wayland \
    "$show" -nosound "$@" >"$work/out" 2>"$work/err") &
  show_pid=$!
  local report
  if report=$(xwindow watch "$output" 120 0.5 "$build/wayland_test.ppm"); then
    echo "picture after $(elapsed "$started_at" "$(now)") s"
    return 0
  fi
  fail "no picture on weston's output: $report (grab saved as $build/wayland_test.ppm)"
  cat "$work/err" "$work/weston.log"
  return 1
}
# keys KEY...: typed on weston's output window, which hands them to the focused client.
keys() { xdotool windowfocus --sync "$output" key --delay 100 "$@"; }
still_running() {
  sleep 0.4
  kill -0 "$show_pid" 2>/dev/null || fail "$1 ended the show"
}
no_errors() { [ -s "$work/err" ] && fail "$1: error output: $(cat "$work/err")"; }

echo "--- the picture; Shift, F11 and Alt+Enter keep the show, a letter ends it"
if start_wayland_show; then
  keys shift
  still_running "Shift"
  for toggle in F11 F11 alt+Return alt+Return; do
    keys "$toggle"
    still_running "$toggle"
  done
  xwindow watch "$output" 10 0.5 "$build/wayland_test.ppm" >/dev/null ||
    fail "no picture after the fullscreen switches"
  keys a
  expect_exit 0 "a letter"
  no_errors "a letter"
fi

echo "--- Esc ends the show"
if start_wayland_show; then
  keys Escape
  expect_exit 0 "Esc"
  no_errors "Esc"
fi

echo "--- a key held when the window gets the focus does not count; let go and pressed, it does"
xdotool windowfocus --sync "$output" keydown b
if start_wayland_show; then
  still_running "the key held at focus"
  xdotool windowfocus --sync "$output" keyup b
  still_running "letting the held key go"
  keys b
  expect_exit 0 "the key pressed again"
fi
xdotool keyup b 2>/dev/null

[ "$failures" -eq 0 ] && echo "all Wayland checks passed"
[ "$failures" -eq 0 ]
