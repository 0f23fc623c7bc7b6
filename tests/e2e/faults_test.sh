#!/usr/bin/env bash
# The real-time show when things go wrong around it: no sound output at all, one that is found
# but will not open, a signal during the show with sound, the window closed during the show
# with sound.
# $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
source "$(dirname "$0")/x_session.bash"

"$build/tests/song_positions" >"$work/positions" || { echo "FAIL: song_positions"; exit 1; }
# Seconds from the song's start to position 4, where the second part begins.
part1_due=$(awk '$1 == "position" && $2 == 4 { printf "%.3f", $3 / 44100 }' "$work/positions")
# The clock a silent show runs on reaches position 4 after 4 × 256 ticks at 70 a second.
SILENT_PART1=14.629

# no_errors WHAT: nothing on stderr but SDL's own notes about the disk driver.
no_errors() {
  grep -v '^CRITICAL:' "$work/err" | grep -q . && fail "$1: stderr was: $(cat "$work/err")"
}

echo "--- no sound output: the show runs on \"No Sound\", on the player's timing"
if SDL_AUDIODRIVER=nonexistent start_show quarterframe; then
  xdotool windowsize --sync "$window" 320 240
  xwindow poll "$window" 0.03 "$work/polls" &
  helper_pids+=($!)
  # Until the second part has faded in.
  sleep "$(awk -v t="$part1_due" 'BEGIN { print t + 2 }')"
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key, without sound output"
  no_errors "without sound output"
  sleep 1.2  # the poller stops a second after the window has gone
  mapfile -t starts < <(python3 "$here/show_timeline.py" flashes "$work/polls")
  if [ "${#starts[@]}" -ne 2 ]; then
    fail "without sound output: ${#starts[@]} part starts seen, expected 2"
  else
    gap=$(elapsed "${starts[0]}" "${starts[1]}")
    echo "part 1 began $gap s after part 0 (the music: $part1_due s, the silent clock: $SILENT_PART1 s)"
    awk -v g="$gap" -v t="$part1_due" 'BEGIN { exit !(g - t <= 0.25 && t - g <= 0.25) }' ||
      fail "without sound output: part 1 began $gap s after part 0, expected $part1_due ± 0.25 s"
  fi
fi

echo "--- a sound output that is found but will not open: one line says so, the show goes on"
if SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/no-such-folder/audio.raw" start_show quarterframe; then
  sleep 0.5  # the sound system starts just after the window opens
  kill -0 "$show_pid" 2>/dev/null || fail "unopenable output: the show did not go on"
  said=$(grep -v '^CRITICAL:' "$work/err")
  want="quarterframe: cannot open the sound output 'SDL audio output': disk: Couldn't open $work/no-such-folder/audio.raw; playing without sound"
  [ "$said" = "$want" ] || fail "unopenable output: stderr was: $said"
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key, with an unopenable output"
fi

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/audio.raw"

for signal in TERM:143 INT:130; do
  echo "--- SIG${signal%:*} during the show with sound: stopped and closed in order"
  if start_show quarterframe; then
    sleep 2
    kill -"${signal%:*}" "$show_pid"
    signalled_at=$(now)
    expect_exit "${signal#*:}" "SIG${signal%:*} with sound" 2
    echo "exited $(elapsed "$signalled_at" "$(now)") s after the signal"
    no_errors "SIG${signal%:*} with sound"
    [ -s "$SDL_DISKAUDIOFILE" ] || fail "SIG${signal%:*} with sound: no audio was written"
  fi
done

echo "--- the close button during the show with sound"
if start_show quarterframe; then
  sleep 2
  xwindow close "$window"
  closed_at=$(now)
  expect_exit 0 "close button with sound" 2
  echo "exited $(elapsed "$closed_at" "$(now)") s after the close"
  no_errors "close button with sound"
fi

[ "$failures" -eq 0 ] && echo "all fault checks passed"
[ "$failures" -eq 0 ]
