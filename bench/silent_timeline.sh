#!/usr/bin/env bash
# The whole silent show (-nosound) in a private Xvfb, timed from outside as a viewer would:
# when each part began after the first (read off the window's white flashes, to a tick), and
# how long the show ran from its window to its own end. The silent clock's times beside them.
#   bench/silent_timeline.sh [QUARTERFRAME]   about three minutes
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
show=$(realpath "${1:-$root/build/quarterframe}")
source "$root/tests/e2e/x_session.bash"

# 256 ticks a position at 70 a second, from the first part's start.
PART_POSITIONS=(0 4 10 14 18 22 26 35)
END_POSITION=48
silent_seconds() { awk -v p="$1" 'BEGIN { printf "%.3f", p * 256 / 70 }'; }

poll_window name:quarterframe 0.03 "$work/polls" &
helper_pids+=($!)
start_show quarterframe -nosound || exit 1
await_show_end 240 "the silent show did not end within 240 s"
ran=$(elapsed "$started_at" "$(now)")
sleep 1.2  # the poller stops a second after the window has gone
mapfile -t starts < <(python3 "$here/show_timeline.py" flashes "$work/polls")
echo "exit status $status; from start to end $ran s (the silent clock: end $(silent_seconds $END_POSITION) s after part 0)"
for i in "${!starts[@]}"; do
  echo "part $i began $(elapsed "${starts[0]}" "${starts[$i]}") s after part 0 (silent clock: $(silent_seconds "${PART_POSITIONS[$i]:-0}") s)"
done
