#!/usr/bin/env bash
# Both programs started with a standard stream closed, as a careless launcher or `>&-` leaves
# them: the number must not go to the next file or socket they open (the X connection, a WAV),
# or their console lines end up inside it. The show with its output closed still takes a
# screenshot and goes on; with its error stream closed it runs; the capture's audio is the same
# WAV whether its error stream is open or not.
# $1 quarterframe, $2 quarterframe-capture, $3 the build directory.
set -uo pipefail

show=$1
capture=$2
source "$(dirname "$0")/x_session.bash"

export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR
mkdir -p "$HOME/Pictures"

# Each case: the stream closed | the show's arguments | whether to press Print Screen.
while IFS='|' read -r closed arguments print; do
  what="quarterframe $arguments with descriptor $closed closed"
  echo "--- $what"
  # shellcheck disable=SC2086  # the arguments are words
  if closed_streams=$closed start_show quarterframe $arguments; then
    if [ "$print" = print ]; then
      xdotool key Print
      for _ in $(seq 100); do
        [ -n "$(find "$HOME/Pictures" -name 'quarterframe-*.png')" ] && break
        sleep 0.05
      done
      shots=$(find "$HOME/Pictures" -name 'quarterframe-*.png' | wc -l)
      [ "$shots" -eq 1 ] || fail "$what: $shots screenshots in ~/Pictures after Print Screen"
      sleep 0.5
      kill -0 "$show_pid" 2>/dev/null || fail "$what: the show ended after Print Screen"
      rm -f "$HOME/Pictures"/quarterframe-*.png
    fi
    sleep 0.5
    xdotool key Escape
    expect_exit 0 "$what: Esc"
    [ -s "$work/err" ] && fail "$what: error output: $(cat "$work/err")"
  fi
done <<'CASES'
1|-nosound -part 8|print
2|-nosound|
CASES

echo "--- quarterframe-capture audio --to 1 with descriptor 2 closed: the same WAV"
"$capture" audio "$work/open.wav" --to 1 2>"$work/capture-err" || fail "audio with stderr open: $(cat "$work/capture-err")"
"$capture" audio "$work/closed.wav" --to 1 2>&-
status=$?
[ "$status" -eq 0 ] || fail "audio with stderr closed: exit status $status"
if grep -a -o 'quarterframe[^%]*%' "$work/closed.wav" | head -1 | grep .; then
  fail "audio with stderr closed: the WAV holds the capture's own words"
fi
cmp "$work/open.wav" "$work/closed.wav" ||
  fail "audio with stderr closed: a WAV of $(stat -c %s "$work/closed.wav") bytes, not the $(stat -c %s "$work/open.wav") of the one with it open"

[ "$failures" -eq 0 ] && echo "all closed stream checks passed"
[ "$failures" -eq 0 ]
