#!/usr/bin/env bash
# The real-time show through a real sound server: PulseAudio with a null sink, in a private
# runtime directory, its monitor recorded with parec while the show's window is watched in
# Xvfb. The whole show, as started without switches: the music reaches the sink and plays to
# position 48 (no "No Sound" when the server pulls slowly), the show ends by itself with status
# 0 and nothing on the error stream, and every part begins within one tick of where the
# recording is at the part's order position.
# $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
source "$(dirname "$0")/x_session.bash"
source "$here/sound_server.bash"
timeline() { python3 "$here/show_timeline.py" "$@"; }

"$build/tests/song_positions" "$work/reference.raw" >"$work/positions" ||
  { echo "FAIL: song_positions"; exit 1; }

export SDL_AUDIODRIVER=pulseaudio
POLL_SECONDS=0.03

echo "--- the whole show through PulseAudio"
record_sink "$work/recording.raw"
xwindow poll name:quarterframe "$POLL_SECONDS" "$work/polls" "$work/recording.raw" &
poller_pid=$!
helper_pids+=("$poller_pid")
if start_show quarterframe; then
  xdotool windowsize --sync "$window" 320 240
  deadline=$((SECONDS + 240))
  while kill -0 "$show_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
  expect_exit 0 "the show's own end"
  wait "$poller_pid"
  [ -s "$work/err" ] && fail "unexpected error output: $(cat "$work/err")"
  if ! timeline server "$work/polls" "$work/recording.raw" "$work/reference.raw" \
    "$work/positions"; then
    fail "the timeline through PulseAudio (recording and grabs kept in $build/sound_server_*)"
    cp "$work/recording.raw" "$build/sound_server_recording.raw"
    cp "$work/polls" "$build/sound_server_polls"
    cp "$work/reference.raw" "$build/sound_server_reference.raw"
    cp "$work/positions" "$build/sound_server_positions"
  fi
fi

[ "$failures" -eq 0 ] && echo "all sound server checks passed"
[ "$failures" -eq 0 ]
