#!/usr/bin/env bash
# The real-time show with sound, heard through SDL's "disk" audio driver (raw signed 16-bit
# frames at 44100 Hz, written at about real-time pace), seen through its window in Xvfb.
#
# The whole show once, mono, as started without switches: it ends by itself with status 0;
# the file holds the song; each part begins (the screen turns white) where the audio was at
# the part's order position; the show ends at position 48. Then a short "-stereo" run.
# $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
source "$(dirname "$0")/x_session.bash"
timeline() { python3 "$here/show_timeline.py" "$@"; }

# Where the song reaches each position, and the song itself, rendered by libopenmpt alone.
"$build/tests/song_positions" "$work/reference.raw" >"$work/positions" ||
  { echo "FAIL: song_positions"; exit 1; }

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/audio.raw"
# Grabs of a small window are quick: 30 ms apart, each a fraction of a fade tick's age.
POLL_SECONDS=0.03

# watch_show: grabs the show's window from the moment it appears until it closes, noting the
# disk file's size. Started before the show, so that the first part's flash (visible for half
# a second) is seen even when starting the poller takes longer than that.
watch_show() {
  poll_window name:quarterframe "$POLL_SECONDS" "$work/polls" "$SDL_DISKAUDIOFILE" &
  poller_pid=$!
  helper_pids+=("$poller_pid")
}
# shrink_window: small windows are quick to grab.
shrink_window() { xdotool windowsize --sync "$window" 320 240; }

echo "--- the whole show with sound, mono"
watch_show
if start_show quarterframe; then
  shrink_window
  # About 165 s of music; the show must end by itself well within the test's limit.
  deadline=$((SECONDS + 240))
  while kill -0 "$show_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.01; done
  exited_at=$(now)
  expect_exit 0 "the show's own end"
  echo "the show ran $(elapsed "$started_at" "$exited_at") s from exec to exit"
  wait "$poller_pid"
  [ -s "$work/err" ] && grep -v '^CRITICAL:' "$work/err" | grep . >/dev/null &&
    fail "unexpected error output: $(cat "$work/err")"
  grep -q 'stereo\|nosound' "$work/out" && fail "no switch was given: $(head -c 40 "$work/out")"
  timeline sound "$work/polls" "$SDL_DISKAUDIOFILE" "$work/reference.raw" "$work/positions" \
    "$exited_at" || fail "the sound run's timeline"
fi

echo "--- a stretch with -stereo"
rm -f "$SDL_DISKAUDIOFILE"
watch_show
if start_show quarterframe -stereo; then
  shrink_window
  sleep 6
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key"
  wait "$poller_pid"
  [ "$(head -n 1 "$work/out")" = "stereo" ] || fail "console began: $(head -c 40 "$work/out")"
  timeline stereo "$work/polls" "$SDL_DISKAUDIOFILE" || fail "the stereo run"
fi

[ "$failures" -eq 0 ] && echo "all sound checks passed"
[ "$failures" -eq 0 ]
