# x_session.bash: sourced by the e2e scripts that run the real-time show in a real X server.
# Starts Xvfb (or Xorg, see below) on a free display, cleans up on exit, and offers:
#   fail WHAT              counts a failure
#   now / elapsed A B      wall time in seconds since the epoch / B − A
#   xwindow ARGS...        the libX11 helper x11_window.py
#   poll_window ARGS...    its poll, at a higher priority where it may
#   start_show NAME ARGS...  starts $show (argv[0] = NAME) and waits for its window: sets
#                          show_pid, window and started_at; stdout and stderr go to $work/out
#                          and $work/err, unless closed_streams names them (closed_streams=1
#                          start_show ...: the show starts with descriptor 1 closed)
#   wait_place WANT [SECONDS]  the window comes to WANT ("X Y W H") within SECONDS (default 2)
#   await_show_end SECONDS WHY  the show ends within SECONDS, else fails with WHY; sets status
#   expect_exit STATUS WHAT [SECONDS]  the show ends within SECONDS (default 5: what closing
#                          the window and the sound may take on a loaded machine) with STATUS
#   start_window_manager   a light window manager (openbox) on the display, as on a desktop:
#                          it frames, places and focuses windows and does their fullscreen
# The caller sets show=$1 and build=$3 before sourcing.
set -m  # background jobs keep SIGINT, as they would when started from a terminal

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
xwindow() { python3 "$here/x11_window.py" "$@"; }
# poll_window ARGS...: xwindow poll, ahead of the show and of whatever else loads the machine
# where the system allows it (root): a first grab that waits behind them misses the flash that
# opens the show, on screen for less than a second.
poll_window() {
  if [ "$(id -u)" = 0 ]; then nice -n -10 python3 "$here/x11_window.py" poll "$@"; else xwindow poll "$@"; fi
}

work="$(mktemp -d)"
xvfb_pid=""
show_pid=""
helper_pids=()
cleanup() {
  [ -n "$show_pid" ] && kill -KILL "$show_pid" 2>/dev/null
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# A screen of known size (1280x1024 unless the script sets QF_SCREEN_WIDTH and
# QF_SCREEN_HEIGHT) on a free display number, chosen by the server itself. A script that
# sets QF_XORG_CONFIG gets Xorg with that configuration instead (the dummy driver's monitors,
# which RandR reports one by one, where Xvfb has one per screen). The server never resets: by
# default it does each time its last client leaves, and a client that connects meanwhile (the
# next show, a window poller) is refused.
SCREEN_WIDTH=${QF_SCREEN_WIDTH:-1280}
SCREEN_HEIGHT=${QF_SCREEN_HEIGHT:-1024}
if [ -n "${QF_XORG_CONFIG:-}" ]; then
  Xorg -displayfd 9 -config "$QF_XORG_CONFIG" -noreset -nolisten tcp -novtswitch -sharevts \
    -logfile "$work/xorg.log" 9>"$work/display" >"$work/xvfb.log" 2>&1 &
else
  Xvfb -displayfd 9 -screen 0 ${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24 -nolisten tcp -noreset \
    9>"$work/display" 2>"$work/xvfb.log" &
fi
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# In a sanitizer build: D-Bus and the GL driver SDL loads keep allocations until exit, the
# driver's under a module already unloaded, which no suppression can name. The show's own code
# is leak-checked by the unit tests; here AddressSanitizer still checks every access.
export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A session's runtime directory, so that SDL's look for a Wayland display fails quietly.
export XDG_RUNTIME_DIR="$work"
if [ -n "${QF_XORG_CONFIG:-}" ]; then
  echo "Xorg on $DISPLAY with $(basename "$QF_XORG_CONFIG")"
else
  echo "Xvfb on $DISPLAY, ${SCREEN_WIDTH}x${SCREEN_HEIGHT}"
fi

start_window_manager() {
  # Its own configuration only: nothing from the machine's user.
  XDG_CONFIG_HOME="$work/config" HOME="$work" openbox >"$work/wm.log" 2>&1 &
  helper_pids+=($!)
  local _
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  cat "$work/wm.log"
  echo "FAIL: the window manager did not start"
  exit 1
}

start_show() {
  local name=$1
  shift
  started_at=$(now)
  (
    exec >"$work/out" 2>"$work/err"
    for fd in ${closed_streams:-}; do eval "exec $fd>&-"; done
    exec -a "$name" "$show" "$@"
  ) &
  show_pid=$!
  window=""
  # The precalculation comes first; give it two minutes however slow the build.
  local deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name '^quarterframe$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$show_pid" 2>/dev/null || break
    sleep 0.02
  done
  if [ -z "$window" ]; then
    fail "no window appeared"
    cat "$work/err"
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb is gone:"; cat "$work/xvfb.log"; }
    return 1
  fi
  echo "window after $(elapsed "$started_at" "$(now)") s"
}

# wait_place WANT [SECONDS]: the window's place and size become WANT ("X Y W H") within
# SECONDS (two unless given); when they do not, prints the last place seen.
wait_place() {
  local place="" _
  for _ in $(seq $((${2:-2} * 20))); do
    place=$(xwindow place "$window")
    [ "$place" = "$1" ] && return 0
    sleep 0.05
  done
  echo "$place"
  return 1
}

# await_show_end SECONDS WHY: the show ends within SECONDS, or it is a failure (WHY) and the
# show is killed; sets status.
await_show_end() {
  local _
  for _ in $(seq $(($1 * 20))); do kill -0 "$show_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$show_pid" 2>/dev/null; then
    fail "$2"
    kill -KILL "$show_pid"
  fi
  wait "$show_pid"
  status=$?
  show_pid=""
}

expect_exit() {
  local want=$1 what=$2 seconds=${3:-5} status
  await_show_end "$seconds" "$what: still running $seconds s later"
  [ "$status" -eq "$want" ] || { fail "$what: exit status $status, expected $want"; cat "$work/err"; }
  if xdotool search --name '^quarterframe$' >/dev/null 2>&1; then fail "$what: the window is still there"; fi
}
