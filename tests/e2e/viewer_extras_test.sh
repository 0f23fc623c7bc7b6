#!/usr/bin/env bash
# The viewer's extras on a desktop: Print Screen saves the picture where xdg-user-dir says
# pictures go (and does not end the show); -part starts the show at a part, which the picture
# then shows; -loop starts the show again at its end, and a key still ends it.
# $1 quarterframe, $2 quarterframe-capture, $3 the build directory.
set -uo pipefail

show=$1
capture=$2
export QF_SCREEN_WIDTH=640 QF_SCREEN_HEIGHT=480
source "$(dirname "$0")/x_session.bash"
check() { python3 "$here/screenshot_check.py" "$@"; }

# A home of its own: nothing of the machine's user is read or written.
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR
mkdir -p "$HOME/.config" "$work/cwd"
cd "$work/cwd" || exit 1

"$capture" sheet "$work/sheet.png" >/dev/null || fail "the capture's contact sheet failed"
# The silent show's passes on the capture's clock, 70 a second, into the last part's 43rd s.
TIMELINE_PASSES=12000
"$capture" frames "$work/timeline" --passes $TIMELINE_PASSES:$TIMELINE_PASSES >/dev/null ||
  fail "the capture's frames job failed"

# When each part's screen on the sheet comes, in seconds after the part began (its music time
# past the part's first position, at 4 ticks a row and 70 ticks a second).
moment() {
  case $1 in
    7) echo 7.31 ;;   # position 28, row 0; from position 26
    8) echo 15.54 ;;  # position 39, row 16; from position 35
  esac
}

# check_part SHOT PART: SHOT looks like PART's screen at the moment its name says (the show's
# time since the window opened, where -part began the part), more than like any other part's.
# A loaded machine takes the shot later than asked, and the picture changes within a second:
# the screen it is held against is the capture's of the same moment, not the sheet's.
check_part() {
  local seconds start pass said
  [[ $(basename "$1") =~ ^quarterframe-([0-9]+)m([0-9]{2}\.[0-9]{3})s ]] ||
    { fail "part $2: no show time in the name $1"; return; }
  seconds=$(awk -v m="${BASH_REMATCH[1]}" -v s="${BASH_REMATCH[2]}" 'BEGIN { print m * 60 + s }')
  start=$(awk -v i=$(($2 - 1)) '$4 == i && $5 == 0 { print $2; exit }' "$work/timeline/timeline.txt")
  pass=$(awk -v t="$start" -v s="$seconds" '$2 >= t + s * 70 { print $1; exit }' \
    "$work/timeline/timeline.txt")
  if [ -z "$pass" ]; then
    fail "part $2: the shot at $seconds s into it comes after the capture's $TIMELINE_PASSES passes"
    return
  fi
  rm -rf "$work/moment"
  "$capture" frames "$work/moment" --passes "$pass:$pass" >/dev/null ||
    { fail "part $2: the capture's frames job failed at pass $pass"; return; }
  echo "the shot at $seconds s into part $2 against the capture's pass $pass"
  said=$(check "$1" "$work/sheet.png" "$2" "$work/moment/screen-$(printf %06d "$pass").png")
  local status=$?
  echo "$said"
  [ "$status" -eq 0 ] || fail "part $2's screenshot at $seconds s: $(grep FAIL <<<"$said")"
}

# at SECONDS: sleeps until SECONDS after the window appeared.
at() { sleep "$(awk -v t="$1" -v a="$window_at" -v n="$(now)" 'BEGIN { d = a + t - n; print (d > 0 ? d : 0) }')"; }

# How long a saved picture may take to appear: compressing 1280x960 on a loaded machine.
SAVE_SECONDS=20

# screenshot WHERE: Print Screen; a new PNG appears in WHERE within SAVE_SECONDS, the show says
# where in one line and goes on. Sets shot.
screenshot() {
  local before
  before=$(grep -c '^screenshot ' "$work/out")
  xdotool key Print
  shot=""
  for _ in $(seq $((SAVE_SECONDS * 20))); do
    shot=$(find "$1" -maxdepth 1 -name 'quarterframe-*.png' 2>/dev/null | sort | tail -1)
    [ -n "$shot" ] && [ "$(grep -c '^screenshot ' "$work/out")" -gt "$before" ] && break
    sleep 0.05
  done
  if [ -z "$shot" ]; then
    fail "Print Screen: no screenshot in $1 ($(cat "$work/out" "$work/err" | tr '\r' '\n' | tail -2))"
    return 1
  fi
  echo "saved $shot"
  grep -qxF "screenshot $shot" "$work/out" || fail "Print Screen: the show did not say where ($(grep screenshot "$work/out"))"
  [[ $(basename "$shot") =~ ^quarterframe-[0-9]+m[0-5][0-9]\.[0-9]{3}s\.png$ ]] || fail "the name $shot"
  sleep 0.3
  kill -0 "$show_pid" 2>/dev/null || fail "Print Screen ended the show"
}

echo "--- -part 7: part 7's screen; pictures where user-dirs.dirs says, before the environment"
cat >"$HOME/.config/user-dirs.dirs" <<'DIRS'
# as xdg-user-dirs-update writes it
XDG_PICTURES_DIR="$HOME/Bilder"
DIRS
if XDG_PICTURES_DIR="$work/env-pictures" start_show quarterframe -nosound -part 7; then
  window_at=$(now)
  at "$(moment 7)"
  screenshot "$HOME/Bilder" && check_part "$shot" 7
  xdotool key Escape
  expect_exit 0 "Esc after -part 7"
fi
rm "$HOME/.config/user-dirs.dirs"

echo "--- pictures from the environment; without it and ~/Pictures in the current folder"
if XDG_PICTURES_DIR="$work/env-pictures" start_show quarterframe -nosound; then
  if screenshot "$work/env-pictures"; then
    said=$(check "$shot") || fail "the screenshot into XDG_PICTURES_DIR: $said"
  fi
  xdotool key Escape
  expect_exit 0 "Esc after a screenshot into XDG_PICTURES_DIR"
fi
if start_show quarterframe -nosound; then
  # Twice at once: two files, the second with a name of its own.
  xdotool key Print Print
  for _ in $(seq $((SAVE_SECONDS * 20))); do
    [ "$(grep -c '^screenshot ' "$work/out")" -ge 2 ] && break
    sleep 0.05
  done
  [ "$(find "$work/cwd" -name 'quarterframe-*.png' | wc -l)" -eq 2 ] ||
    fail "two presses made $(find "$work/cwd" -name 'quarterframe-*.png' | wc -l) screenshots in the current folder"
  xdotool key Escape
  expect_exit 0 "Esc after screenshots into the current folder"
fi

mkdir -p "$HOME/Pictures"
echo "--- a pictures path past the system's limits (1 MB): nothing made of it, ~/Pictures"
awk -v base="$work/runaway" 'BEGIN { p = "/a"; while (length(p) < 1048576) p = p p
  printf "XDG_PICTURES_DIR=\"%s%s\"\n", base, p }' >"$HOME/.config/user-dirs.dirs"
if start_show quarterframe -nosound; then
  screenshot "$HOME/Pictures" && rm "$shot"
  [ -e "$work/runaway" ] &&
    fail "a 1 MB pictures path: $(find "$work/runaway" -type d | wc -l) folders made of it"
  xdotool key Escape
  expect_exit 0 "Esc after a screenshot with a 1 MB pictures path"
fi
rm "$HOME/.config/user-dirs.dirs"

echo "--- -loop -part greetings: part 8's screen in ~/Pictures; at the end the show fades out"
echo "    and starts again in the same window"
if start_show quarterframe -nosound -loop -part greetings; then
  window_at=$(now)
  poll_window "$window" 0.1 "$work/levels" &
  poll_pid=$!
  helper_pids+=($poll_pid)
  at "$(moment 8)"
  screenshot "$HOME/Pictures" && check_part "$shot" 8
  # The part lasts 13 positions of 256 ticks: 47.5 s, the fade-out in its last 3.7 s.
  at 52
  kill -0 "$show_pid" 2>/dev/null || fail "-loop: the show ended at the end"
  [ "$(xwindow place "$window" 2>/dev/null)" != "" ] || fail "-loop: the window is gone"
  # The grabs: dark at the end of the fade-out, then bright again as the part fades in anew
  # from white (its first ticks are brief; a loaded machine may grab none of them at white).
  awk -v a="$window_at" '$1 - a > 40 { print $1 - a, $3, $4 }' "$work/levels" > "$work/end"
  awk '$3 < 16 { dark = dark ? dark : $1 } dark && $3 > 128 { print dark, $1; exit }' "$work/end" \
    > "$work/again"
  if [ -s "$work/again" ]; then
    echo "-loop: dark at $(cut -d' ' -f1 "$work/again") s, bright again at $(cut -d' ' -f2 "$work/again") s"
  else
    fail "-loop: no fade to black and back to white after 40 s: $(tr '\n' ';' < "$work/end" | tail -c 400)"
  fi
  xdotool key Escape
  expect_exit 0 "Esc in the second run of -loop"
  wait "$poll_pid"  # it ends once the window is gone
fi

[ "$failures" -eq 0 ] && echo "all viewer extras checks passed"
[ "$failures" -eq 0 ]
