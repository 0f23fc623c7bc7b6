#!/usr/bin/env bash
# The real-time show when things go wrong around it: no sound output at all, one that is found
# but will not open, a signal during the show with sound, the window closed during the show
# with sound, a console nobody reads, a GL context refused and an X server that goes away.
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
  grep -v '^CRITICAL:' "$work/err" | grep . >/dev/null && fail "$1: stderr was: $(cat "$work/err")"
}

echo "--- no sound output: the show runs on \"No Sound\", on the player's timing"
# The poller is ready before the show starts: the first part's flash comes with the window.
poll_window name:quarterframe 0.03 "$work/polls" &
helper_pids+=($!)
if SDL_AUDIODRIVER=nonexistent start_show quarterframe; then
  xdotool windowsize --sync "$window" 320 240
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
  # The sound system starts just after the window opens, later on a loaded machine.
  for _ in $(seq 200); do grep -q '^quarterframe: ' "$work/err" && break; sleep 0.05; done
  sleep 0.5
  kill -0 "$show_pid" 2>/dev/null || fail "unopenable output: the show did not go on"
  said=$(grep -v '^CRITICAL:' "$work/err")
  want="quarterframe: cannot open the sound output 'SDL audio output': disk: Couldn't open $work/no-such-folder/audio.raw; playing without sound"
  [ "$said" = "$want" ] || fail "unopenable output: stderr was: $said"
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key, with an unopenable output"
fi

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/audio.raw"

# SIGALRM too: no stop of the show's own, somebody else's alarm, which ends a process.
for signal in TERM:143 INT:130 ALRM:142; do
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

unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE

echo "--- a console nobody reads any more (quarterframe | head -c 10): the show goes on"
mkfifo "$work/console"
head -c 10 "$work/console" >/dev/null &
helper_pids+=($!)
(exec -a quarterframe "$show" -nosound >"$work/console" 2>"$work/err") &
show_pid=$!
window=""
for _ in $(seq 6000); do
  window=$(xdotool search --onlyvisible --name '^quarterframe$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 0.02
done
if [ -n "$window" ]; then
  sleep 0.5
  xdotool windowfocus --sync "$window" key space
  expect_exit 0 "key, with the console's reader gone"
  [ -s "$work/err" ] && fail "with the console's reader gone: stderr was: $(cat "$work/err")"
else
  wait "$show_pid"
  fail "with the console's reader gone, no window appeared (exit status $?): $(cat "$work/err")"
  show_pid=""
fi

echo "--- GL context creation refused (X error under ulimit -v): exit 1 at once, not a hang"
(ulimit -v 204800 && exec -a quarterframe "$show" -nosound >"$work/out" 2>"$work/err") &
show_pid=$!
expect_exit_or_skip() {
  for _ in $(seq 200); do kill -0 "$show_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$show_pid" 2>/dev/null; then
    # Not every GL driver fails there: a window that opened is ended by a key.
    if window=$(xdotool search --onlyvisible --name '^quarterframe$' 2>/dev/null | head -1) &&
      [ -n "$window" ]; then
      echo "SKIP: the GL driver here works in 200 MB; the show is ended by a key"
      xdotool windowfocus --sync "$window" key space
    else
      fail "ulimit -v: the show still runs 10 s later (hung on the way out)"
      kill -KILL "$show_pid"
    fi
  fi
  wait "$show_pid"
  status=$?
  show_pid=""
  if grep -q Sanitizer "$work/err"; then
    echo "SKIP: a sanitizer build does not start in 200 MB"
  elif [ "$status" -eq 1 ]; then
    grep -q '^quarterframe: ' "$work/err" || fail "ulimit -v: exit 1 but no word why: $(cat "$work/err")"
  elif [ "$status" -ne 0 ]; then
    fail "ulimit -v: exit status $status: $(cat "$work/err")"
  fi
}
expect_exit_or_skip

echo "--- short of threads or memory: a stop signal ends the show within two seconds, or one line"
# The software GL driver may hang or crash making its renderer when it cannot start its own
# threads (a process limit, as for an ordinary user: the limit counts the user's processes, so
# the show runs as nobody) or its memory is short. Whatever it does, SIGTERM ends the show
# within two seconds with 143, or it ends by itself with 1 and a line of its own.
short_of() {  # short_of WHAT LIMITED-COMMAND...
  local what=$1
  shift
  ("$@" "$show" -nosound >"$work/out" 2>"$work/err") &
  show_pid=$!
  sleep 4
  kill -TERM "$show_pid" 2>/dev/null
  local signalled
  signalled=$(now)
  local status
  await_show_end 2 "$what: still running 2 s after SIGTERM"
  if grep -q Sanitizer "$work/err"; then
    echo "SKIP: $what: a sanitizer build does not start so limited"
  elif [ "$status" -eq 1 ]; then
    grep -q '^quarterframe: ' "$work/err" || fail "$what: exit 1 but no word why: $(cat "$work/err")"
    # The driver's refusal may come as an X error on its context's request: said as what it is.
    if grep -q 'X error' "$work/err" && ! grep -q 'short of memory' "$work/err"; then
      fail "$what: an X error that does not say the show is short of memory: $(cat "$work/err")"
    fi
  elif [ "$status" -ne 143 ]; then
    fail "$what: exit status $status, $(elapsed "$signalled" "$(now)") s after SIGTERM: $(tail -c 300 "$work/err")"
  fi
}
# A user id no account has, for this run alone: the limit counts only the show's threads,
# not those of another test that runs as nobody meanwhile.
own_user=$((1900000000 + $$))
as_own_user() { setpriv --reuid=$own_user --regid=$own_user --clear-groups "$@"; }
# A copy of the show that user can reach: the build may be where only root can (a clone in
# /root, the first thing a new user on a fresh root makes).
own_show="$work/quarterframe-for-own-user"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 0755 "$work"
  cp "$show" "$own_show"
  for n in 7 8 9 11 12; do
    show="$own_show" short_of "--nproc=$n" as_own_user prlimit --nproc=$n
  done
else
  echo "SKIP: a process limit for a user of its own needs root"
fi

echo "--- short of threads, and no stop asked for: one line naming what was refused, exit 1"
# The software GL driver wants a thread a core and, refused them, waits for good inside its
# first present; the show must not wait with it. As many of its threads as on a 15-core
# machine, so that the limits hit where they did there. The line with -nosound is the
# display's; with sound the silent output's thread is refused first.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  # Each case: the limit | the show's arguments | what its one line says after "quarterframe: ".
  while IFS='|' read -r n arguments want; do
    what="--nproc=$n $arguments"
    # shellcheck disable=SC2086  # the arguments are words
    (SDL_AUDIODRIVER=nonexistent LP_NUM_THREADS=15 as_own_user prlimit --nproc=$n \
      "$own_show" $arguments >"$work/out" 2>"$work/err") &
    show_pid=$!
    await_show_end 25 "$what: still running 25 s later, saying: $(cat "$work/err")"
    lines=$(grep -v Sanitizer "$work/err")
    if grep -q Sanitizer "$work/err"; then
      echo "SKIP: $what: a sanitizer build does not start so limited"
    elif [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$lines" | wc -l)" -ne 1 ] ||
      [[ $lines != "quarterframe: $want"* ]]; then
      fail "$what: exit status $status, stderr: $(cat "$work/err")"
    else
      echo "$what: $lines"
    fi
  done <<'CASES'
12|-nosound|the display showed no frame in
12||cannot start the thread of the sound output 'No Sound': Resource temporarily unavailable
14||cannot start the thread of the sound output 'No Sound': Resource temporarily unavailable
20||cannot start the thread of the sound output 'No Sound': Resource temporarily unavailable
CASES
else
  echo "SKIP: a process limit for a user of its own needs root"
fi
for k in 1 2 3 4; do
  short_of "ulimit -v 1200000 ($k)" bash -c 'ulimit -v 1200000 && exec "$0" "$@"'
done

# Last: the display goes with it.
echo "--- the X server goes away as the show starts: exit 1 at once, one line on stderr"
if start_show quarterframe -nosound; then
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  gone_at=$(now)
  await_show_end 3 "display gone: the show still runs 3 s later"
  echo "exited $(elapsed "$gone_at" "$(now)") s after the X server went"
  [ "$status" -eq 1 ] || fail "display gone: exit status $status, expected 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^quarterframe: the display failed' "$work/err" ||
    fail "display gone: stderr was: $(cat "$work/err")"
fi

[ "$failures" -eq 0 ] && echo "all fault checks passed"
[ "$failures" -eq 0 ]
