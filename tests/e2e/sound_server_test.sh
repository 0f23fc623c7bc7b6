#!/usr/bin/env bash
# The real-time show through real sound servers, each in the session's private runtime
# directory with a null sink whose monitor parec records while the show's window is watched
# in Xvfb. PulseAudio, the whole show as started without switches: the music reaches the sink
# and plays to position 48 (no "No Sound" when the server pulls slowly), the show ends by
# itself with status 0 and nothing on the error stream, and every part begins within one tick
# of where the recording is at the part's order position (the grabs' own varying latency apart).
# PipeWire's PulseAudio server: the first four parts, ended by a key.
# $1 quarterframe, $2 quarterframe-capture (unused), $3 the build directory.
set -uo pipefail

show=$1
build=$3
source "$(dirname "$0")/x_session.bash"
source "$here/sound_server.bash"
trap 'stop_sound_server; cleanup' EXIT
timeline() { python3 "$here/show_timeline.py" "$@"; }

"$build/tests/song_positions" "$work/reference.raw" >"$work/positions" ||
  { echo "FAIL: song_positions"; exit 1; }

export SDL_AUDIODRIVER=pulseaudio
POLL_SECONDS=0.03
# Part 3 begins at position 14, 47 s into the music.
FOUR_PARTS_SECONDS=52

# play_through NAME [SECONDS]: the show through the running server, recorded and watched,
# until its own end or for SECONDS and then a key; then the timeline is checked.
play_through() {
  local name=$1 seconds=${2:-} parts=8 key
  rm -f "$work/recording.raw" "$work/polls"
  record_sink "$work/recording.raw"
  xwindow poll name:quarterframe "$POLL_SECONDS" "$work/polls" "$work/recording.raw" &
  local poller_pid=$!
  helper_pids+=("$poller_pid")
  start_show quarterframe || return
  xdotool windowsize --sync "$window" 320 240
  local deadline=$((SECONDS + ${seconds:-240}))
  while kill -0 "$show_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
  if [ -n "$seconds" ]; then
    parts=4
    xdotool windowfocus --sync "$window" key space
    expect_exit 0 "$name: a key"
  else
    expect_exit 0 "$name: the show's own end"
  fi
  wait "$poller_pid"
  [ -s "$work/err" ] && fail "$name: unexpected error output: $(cat "$work/err")"
  if ! timeline server "$work/polls" "$work/recording.raw" "$work/reference.raw" \
    "$work/positions" "$parts"; then
    fail "$name: the timeline (recording and grabs kept in $build/sound_server_*)"
    cp "$work/recording.raw" "$build/sound_server_recording.raw"
    cp "$work/polls" "$build/sound_server_polls"
    cp "$work/reference.raw" "$build/sound_server_reference.raw"
    cp "$work/positions" "$build/sound_server_positions"
  fi
}

echo "--- four parts through PipeWire's PulseAudio server"
start_pipewire
play_through PipeWire "$FOUR_PARTS_SECONDS"
stop_sound_server

echo "--- the whole show through PulseAudio"
start_pulseaudio
play_through PulseAudio
stop_sound_server

[ "$failures" -eq 0 ] && echo "all sound server checks passed"
[ "$failures" -eq 0 ]
