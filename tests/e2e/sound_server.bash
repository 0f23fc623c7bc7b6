# sound_server.bash: sourced after x_session.bash by the e2e scripts that play the show through
# a real sound server, in the session's private runtime directory, with one null sink (what
# people record or stream a program's sound from). Offers:
#   start_pulseaudio     PulseAudio itself
#   start_pipewire       PipeWire with its session manager and its PulseAudio server, on a
#                        D-Bus session bus of its own
#   stop_sound_server    ends the server and everything started for it
#   record_sink FILE     records the sink's monitor with parec (mono, 44100 Hz, raw), in the
#                        background, until the server stops
# Neither server minds root, but both would read the machine user's configuration: they get a
# home of their own.
SINK=quarterframe_test
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
export HOME="$work/home"
mkdir -p "$HOME"
server_pids=()

# server_ready NAME: waits for the PulseAudio socket to answer, then makes the null sink the
# default.
server_ready() {
  local _
  for _ in $(seq 200); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
  done
  if ! pactl info >/dev/null 2>&1; then
    cat "$work"/server-*.log
    echo "FAIL: $1 did not start"
    exit 1
  fi
  # PipeWire loads the sink module through its PulseAudio server; PulseAudio had it loaded.
  pactl list short sinks | grep -q "$SINK" ||
    pactl load-module module-null-sink sink_name="$SINK" rate=44100 channels=1 >/dev/null
  pactl set-default-sink "$SINK"
  echo "$1: $(pactl info | sed -n 's/^Server Name: //p') with a null sink"
}

start_pulseaudio() {
  DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --disable-shm=yes --log-target=stderr \
    -L module-native-protocol-unix \
    -L "module-null-sink sink_name=$SINK rate=44100 channels=1" >"$work/server-pulse.log" 2>&1 &
  server_pids+=($!)
  server_ready PulseAudio
}

start_pipewire() {
  # WirePlumber links streams to sinks and will not run without a session bus.
  local bus
  bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    2>"$work/server-dbus.log") || { echo "FAIL: no D-Bus session bus"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
  server_pids+=("$(echo "$bus" | sed -n 2p)")
  # The graph at the song's rate: nothing is resampled on the way to the recording.
  mkdir -p "$HOME/.config/pipewire/pipewire.conf.d"
  echo 'context.properties = { default.clock.rate = 44100 }' \
    >"$HOME/.config/pipewire/pipewire.conf.d/rate.conf"
  pipewire >"$work/server-pipewire.log" 2>&1 &
  server_pids+=($!)
  wireplumber >"$work/server-wireplumber.log" 2>&1 &
  server_pids+=($!)
  pipewire-pulse >"$work/server-pipewire-pulse.log" 2>&1 &
  server_pids+=($!)
  server_ready PipeWire
}

stop_sound_server() {
  local pid
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null; done
  server_pids=()
  unset DBUS_SESSION_BUS_ADDRESS
}

record_sink() {
  parec -d "$SINK.monitor" --raw --format=s16le --rate=44100 --channels=1 --latency-msec=10 \
    >"$1" 2>"$work/parec.log" &
  helper_pids+=($!)
}
