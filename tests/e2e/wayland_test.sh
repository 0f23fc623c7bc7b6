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

# start_weston SOCKET SHELL OUTPUTS: weston on the X server with OUTPUTS outputs of 640x480
# (4:3: a fullscreen show fills one, so a grab of the output's window is a grab of the
# picture); sets outputs to their X windows, the first output first.
OUTPUT_WIDTH=640 OUTPUT_HEIGHT=480
# weston_windows: "OUTPUT WINDOW" for every weston output window on the X server.
weston_windows() {
  xwininfo -root -tree 2>/dev/null |
    sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor - screen\([0-9]*\)".*/\2 \1/p'
}
start_weston() {
  local socket=$1 shell=$2 count=$3 _ before
  # Only the new weston's windows: an earlier one may still be up.
  before=" $(weston_windows | cut -d' ' -f2 | tr '\n' ' ') "
  weston --backend=x11-backend.so --use-pixman --idle-time=0 --shell="$shell" --no-config \
    --socket="$socket" --width=$OUTPUT_WIDTH --height=$OUTPUT_HEIGHT --output-count="$count" \
    >"$work/weston-$socket.log" 2>&1 &
  helper_pids+=($!)
  outputs=()
  for _ in $(seq 200); do
    if [ -S "$XDG_RUNTIME_DIR/$socket" ]; then
      mapfile -t outputs < <(weston_windows | awk -v before="$before" \
        'index(before, " " $2 " ") == 0' | sort -n | cut -d' ' -f2)
      [ "${#outputs[@]}" -eq "$count" ] && break
    fi
    sleep 0.05
  done
  [ "${#outputs[@]}" -eq "$count" ] ||
    { cat "$work/weston-$socket.log"; echo "FAIL: weston did not start"; exit 1; }
  WAYLAND_SOCKET=$socket
  output=${outputs[0]}
  echo "weston $(weston --version | sed 's/^weston //') with $shell, outputs ${outputs[*]}"
}
start_weston quarterframe-kiosk kiosk-shell.so 1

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
  cat "$work/err" "$work/weston-$WAYLAND_SOCKET.log"
  kill -KILL "$show_pid" 2>/dev/null
  wait "$show_pid"
  show_pid=""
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

echo "--- -display 2: the full screen on the second output, the first left as it was"
# The desktop shell, which puts a fullscreen window on the output the window asks for; its X
# windows side by side, so that both can be grabbed.
start_weston quarterframe-desktop desktop-shell.so 2
xdotool windowmove "${outputs[1]}" $OUTPUT_WIDTH 0
# start_shown_show ARGS...: starts the show on weston and waits until its count shows its last step and
# its window has had a second to settle (to go fullscreen, to be placed).
start_shown_show() {
  (exec env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET" SDL_VIDEODRIVER=wayland \
    "$show" -nosound "$@" >"$work/out" 2>"$work/err") &
  show_pid=$!
  local _
  for _ in $(seq 1200); do grep -q "99/100" "$work/out" 2>/dev/null && break; sleep 0.1; done
  sleep 1
}
start_shown_show -display 2 -fullscreen
xwindow watch "${outputs[1]}" 10 0.5 "$build/wayland_test_second.ppm" >/dev/null ||
  fail "-display 2: no picture on the second output (grab saved as $build/wayland_test_second.ppm)"
xwindow watch "${outputs[0]}" 2 0.5 >/dev/null &&
  fail "-display 2: the first output shows the picture too"
keys Escape
expect_exit 0 "Esc after -display 2"
no_errors "-display 2"

echo "--- F11 and Alt+Enter switch a window to the full screen of its output and back"
start_shown_show
# filled: the output whose whole area shows the picture (the shell places the window on
# either), or nothing.
filled() {
  local seconds=$1 each
  for each in "${outputs[@]}"; do
    xwindow watch "$each" "$seconds" 0.5 >/dev/null && { echo "$each"; return; }
    seconds=2
  done
}
[ -n "$(filled 2)" ] && fail "a new window already fills its output"
for toggle in F11 alt+Return; do
  keys "$toggle"
  [ -n "$(filled 10)" ] || fail "$toggle: the picture fills no output"
  keys "$toggle"
  # Back in a window within ten seconds, however slowly a loaded compositor gets there.
  for _ in 1 2 3 4 5; do
    still=$(filled 2)
    [ -z "$still" ] && break
  done
  [ -n "$still" ] && fail "$toggle again: still on the full screen of output $still"
done
keys Escape
expect_exit 0 "Esc in a window"
no_errors "the window"

echo "--- closing the window ends the show"
# weston draws no frames of its own: the close button is libdecor's, in the title bar SDL has
# it draw, found in the output's picture and pressed with the pointer weston's seat follows.
# (xdotool sends a real press through XTEST; one sent to the output's window would be
# synthetic, which weston's x11 backend does not take.)
weston_pid=${helper_pids[-1]}
start_shown_show
button=""
for each in "${outputs[@]}"; do
  button=$(xwindow close-button "$each") && { button="$each $button"; break; }
done
if [ -z "$button" ]; then
  fail "no title bar with a close button on any output"
  kill -KILL "$show_pid" 2>/dev/null
  wait "$show_pid"
else
  read -r each x y <<<"$button"
  echo "close button at $x,$y on output $each"
  xdotool mousemove --window "$each" "$x" "$y"
  sleep 0.3
  kill -0 "$show_pid" 2>/dev/null || fail "the show ended before the close button was pressed"
  xdotool click 1
  expect_exit 0 "closing the window" 5
  no_errors "closing the window"
  kill -0 "$weston_pid" 2>/dev/null || fail "weston went away: it was not the close that ended it"
fi

[ "$failures" -eq 0 ] && echo "all Wayland checks passed"
[ "$failures" -eq 0 ]
