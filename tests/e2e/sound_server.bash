# sound_server.bash: sourced after x_session.bash by the e2e scripts that play the show through
# a real sound server. Starts PulseAudio in the session's private runtime directory with one
# null sink (what people record or stream a program's sound from), and offers:
#   record_sink FILE   records the sink's monitor with parec (mono, 44100 Hz, raw), in the
#                      background, from now until the session ends
# PulseAudio refuses nothing as root, but would read the machine's user's configuration and
# cookie: it gets a home of its own, no D-Bus, and no modules but the socket and the sink.
SINK=quarterframe_test
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
export HOME="$work/home"
mkdir -p "$HOME"
DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no --disable-shm=yes --log-target=stderr \
  -L module-native-protocol-unix \
  -L "module-null-sink sink_name=$SINK rate=44100 channels=1" >"$work/pulse.log" 2>&1 &
pulse_pid=$!
helper_pids+=("$pulse_pid")
for _ in $(seq 200); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$pulse_pid" 2>/dev/null || break
  sleep 0.05
done
pactl info >/dev/null 2>&1 || { cat "$work/pulse.log"; echo "FAIL: PulseAudio did not start"; exit 1; }
pactl set-default-sink "$SINK"
echo "PulseAudio $(pactl info | sed -n 's/^Server Version: //p') with a null sink"

record_sink() {
  parec -d "$SINK.monitor" --raw --format=s16le --rate=44100 --channels=1 --latency-msec=10 \
    >"$1" 2>"$work/parec.log" &
  helper_pids+=($!)
}
