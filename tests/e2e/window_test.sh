#!/usr/bin/env bash
# The real-time show in a real X server (Xvfb): the window, its picture, and every way to end
# the show. $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
source "$(dirname "$0")/x_session.bash"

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
  # Still ignored, but said: one line each for the two that nearly spell a switch.
  notes=$(grep "^quarterframe: ignored " "$work/err")
  [ "$notes" = "quarterframe: ignored '-Stereo': the switch is -stereo
quarterframe: ignored '/nosound': the switch is -nosound" ] ||
    fail "the ignored arguments said: '$notes'; the whole error stream: $(cat "$work/err")"
fi

for signal in TERM:143 INT:130; do
  echo "--- SIG${signal%:*} ends the show in order"
  if start_show quarterframe -nosound; then
    sleep 0.3
    kill -"${signal%:*}" "$show_pid"
    expect_exit "${signal#*:}" "SIG${signal%:*}"
  fi
done

echo "--- no sound card and no runtime directory: only the show's own lines on the error stream"
# SDL tries the sound servers' clients and ALSA in turn, and Wayland before X11: each library
# has its say unless the show keeps it off.
if XDG_RUNTIME_DIR="" start_show quarterframe; then
  sleep 1
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key"
  echo "error stream: $(cat "$work/err")"
  grep -v '^quarterframe: ' "$work/err" | grep . >/dev/null &&
    fail "library noise on the error stream: $(cat "$work/err")"
fi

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
