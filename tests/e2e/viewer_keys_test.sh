#!/usr/bin/env bash
# The show as a viewer meets it on a desktop with a window manager: keys that must not end
# it, fullscreen by Alt+Enter and F11 and back to the old size and place, the pointer hidden,
# Esc ending it. $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
# Wider than 4:3, so that a fullscreen picture has black bars left and right to be centred in;
# small, so that grabs of the whole screen stay quick.
export QF_SCREEN_WIDTH=800 QF_SCREEN_HEIGHT=480
source "$(dirname "$0")/x_session.bash"
start_window_manager

FULL_PLACE="0 0 $SCREEN_WIDTH $SCREEN_HEIGHT"

# still_running WHAT: the show is still there a moment after WHAT.
still_running() {
  sleep 0.4
  kill -0 "$show_pid" 2>/dev/null || fail "$1 ended the show"
}

# wait_pointer WANT SECONDS: the pointer over the window is WANT (hidden, shown) in time.
wait_pointer() {
  local state=""
  for _ in $(seq $(($2 * 20))); do
    state=$(xwindow pointer "$window")
    [ "$state" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# toggle_and_back KEYS: KEYS goes fullscreen (the window covers the screen and shows the
# picture 4:3 and centred in it) and back to the place and size the window had.
toggle_and_back() {
  local before after report
  before=$(xwindow place "$window")
  xdotool key "$1"
  if ! after=$(wait_place "$FULL_PLACE"); then
    fail "$1: the window is at $after, not covering the screen ($FULL_PLACE)"
    return
  fi
  # Every grab must show the picture in the centred 4:3 area with black around it.
  if report=$(xwindow watch "$window" 20 0.1 "$build/viewer_keys_$1.ppm"); then
    echo "$1 fullscreen: $report"
  else
    fail "$1 fullscreen picture: $report"
  fi
  wait_pointer hidden 1 || fail "$1: the pointer shows over the fullscreen picture"
  xdotool mousemove --sync 300 200
  sleep 0.3
  [ "$(xwindow pointer "$window")" = hidden ] || fail "$1: the pointer shows after moving in fullscreen"
  xdotool key "$1"
  after=$(wait_place "$before") || fail "$1 back: the window is at $after, it was at $before"
  still_running "$1"
}

echo "--- a key held while the window opens, then keys that must not end the show"
xdotool keydown a
if start_show quarterframe -nosound; then
  # Long enough for the key's auto-repeat to reach the new window.
  sleep 1.5
  xdotool keyup a
  still_running "a key held while the window opened"
  for key in shift ctrl alt super Caps_Lock XF86AudioRaiseVolume XF86AudioLowerVolume alt+Tab; do
    xdotool key "$key"
    still_running "$key alone"
  done
  xdotool key Caps_Lock  # back to off
  still_running "Caps Lock again"

  echo "--- the pointer in a window: hidden after two idle seconds, shown on motion"
  # Somewhere the pointer is not yet (the window is centred, and so is the pointer at first):
  # a move to where it already is moves nothing.
  read -r wx wy ww wh < <(xwindow place "$window")
  for corner in 3 4; do
    if report=$(xwindow idle-pointer "$window" $((wx + ww / corner)) $((wy + wh / corner)) 3.5); then
      echo "pointer after a move: $report"
      read -r _ shown _ hidden <<<"$report"
      # Shown at once; hidden once two seconds have passed (and the next refresh with them).
      awk -v s="$shown" -v h="$hidden" 'BEGIN { exit !(s != "-" && s < 0.5 &&
        h != "-" && h >= 1.9 && h < 3) }' || fail "pointer after a move: $report"
    else
      fail "pointer after a move: $report"
    fi
  done

  echo "--- Alt+Enter and F11: fullscreen and back"
  toggle_and_back alt+Return
  toggle_and_back F11

  echo "--- Esc ends the show"
  xdotool key Escape
  expect_exit 0 "Esc"
fi

echo "--- -fullscreen starts on the full screen; F11 leaves it for a window"
if start_show quarterframe -nosound -fullscreen; then
  place=$(wait_place "$FULL_PLACE") || fail "-fullscreen: the window is at $place"
  xdotool key F11
  # The window the show would have opened: 320x240 on this screen, centred by the show; the
  # window manager may take a while to give it back.
  for _ in $(seq 100); do
    read -r _ _ ww wh < <(xwindow place "$window")
    [ "$ww $wh" = "320 240" ] && break
    sleep 0.05
  done
  [ "$ww $wh" = "320 240" ] || fail "-fullscreen, then F11: a window of $ww x $wh, expected 320 x 240"
  xdotool key Escape
  expect_exit 0 "Esc after -fullscreen"
fi

echo "--- on a terminal the next prompt starts on a line of its own; elsewhere no byte changes"
# script(1) gives the show a terminal and keeps what it wrote, between a header and a footer.
script -qfec "\"$show\" -nosound" "$work/typescript" </dev/null >/dev/null 2>&1 &
helper_pids+=($!)
terminal_pid=$!
window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name '^quarterframe$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.05
done
if [ -z "$window" ]; then
  fail "no window on a terminal"
else
  xdotool key Escape
  wait "$terminal_pid"
  # The terminal turns each newline into CR LF: the last count ends "/100\r", then the line.
  python3 - "$work/typescript" <<'PY' || fail "on a terminal: the count's line is left open"
import sys
text = open(sys.argv[1], "rb").read()
body = text[text.index(b"\n") + 1:text.rindex(b"\nScript done")]
sys.exit(0 if body.endswith(b"/100\r\r\n") else 1)
PY
fi
# Esc above ended the first show: its console, kept in a file, ends as the count left it.
[ "$(tail -c 7 "$work/out" | od -An -c | tr -s ' ')" = " 9 9 / 1 0 0 \r" ] ||
  fail "in a file: the console ends $(tail -c 7 "$work/out" | od -An -c)"

[ "$failures" -eq 0 ] && echo "all viewer checks passed"
[ "$failures" -eq 0 ]
