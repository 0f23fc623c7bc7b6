#!/usr/bin/env bash
# Tries dist/quarterframe-linux-x86_64.tar.gz (scripts/build-linux-portable.sh) where nothing
# of ours is installed: unpacked in fresh minimal Debian roots of bullseye and bookworm (or the
# suites given as arguments) with only an X server added (Xvfb), it checks in each that
#   - ldd finds every library of both programs, and those carried in lib/ come from there;
#   - quarterframe-capture content writes the same bytes as the native build's;
#   - the show opens its window (SDL's disk audio: the music is written to a file) and Esc,
#     pressed from outside the root through the X server, ends it with status 0.
# The native build is build/ (or $QF_BUILD_DIR) with the capture program. Needs root and
# debootstrap; the base roots are cached (scripts/debian-root.bash), the copies made anew.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/debian-root.bash
source "$repo/scripts/debian-root.bash"
name=quarterframe-linux-x86_64
tarball="${QF_PORTABLE_TARBALL:-$repo/dist/$name.tar.gz}"
native="${QF_BUILD_DIR:-$repo/build}/quarterframe-capture"
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(bullseye bookworm)
WINDOW_SECONDS=60  # the precalculation is under a second; a loaded machine may take longer
END_SECONDS=20

[ -f "$tarball" ] || { echo "$0: no $tarball (scripts/build-linux-portable.sh makes it)" >&2; exit 1; }
[ -x "$native" ] || { echo "$0: no native $native (scripts/build.sh makes it)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "$0: needs xdotool on this machine" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'leave_entered_roots; rm -rf "$scratch"' EXIT
"$native" content "$scratch/native" >/dev/null

failures=0
fail() { echo "FAIL ($suite): $*"; failures=$((failures + 1)); }

# The show's window on DISPLAY, once it is there: its id.
wait_for_window() {
  local deadline=$((SECONDS + WINDOW_SECONDS)) window
  while [ $SECONDS -lt $deadline ]; do
    window="$(xdotool search --onlyvisible --name '^quarterframe$' 2>/dev/null | head -1)" &&
      [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.2
  done
  return 1
}

try_suite() {
  local dir home log
  dir="$(copy_root "$suite" "portable-$suite")"
  enter_root "$dir"
  in_root "$dir" apt-get update -qq
  in_root "$dir" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends xvfb >"$dir/xvfb-install.log" 2>&1 ||
    { fail "Xvfb did not install: $(tail -n 5 "$dir/xvfb-install.log")"; return; }
  home=/root/$name
  tar -C "$dir/root" -xzf "$tarball"

  local program library found
  for program in quarterframe quarterframe-capture; do
    log="$(in_root "$dir" ldd "$home/$program" 2>&1)" || true
    if grep -q 'not found' <<<"$log"; then fail "ldd $program finds not every library:"$'\n'"$log"; fi
    # A library the tarball carries comes from lib/, not from anywhere else.
    while read -r library _ found _; do
      if [ -e "$dir$home/lib/$library" ] && [ "$found" != "$home/lib/$library" ]; then
        fail "ldd $program: $library from $found, not from lib/"
      fi
    done < <(grep ' => ' <<<"$log")
  done
  grep -q "libSDL2-2.0.so.0 => $home/lib/" <<<"$(in_root "$dir" ldd "$home/quarterframe")" ||
    fail "the show does not load the SDL in lib/"

  in_root "$dir" "$home/quarterframe-capture" content /tmp/content >/dev/null 2>"$scratch/content.err" ||
    fail "content failed: $(cat "$scratch/content.err")"
  diff -r "$scratch/native" "$dir/tmp/content" >"$scratch/content.diff" 2>&1 ||
    fail "content differs from the native build's: $(head -n 5 "$scratch/content.diff")"

  # The X server in the root, on a display number it picks itself; the host's xdotool reaches
  # it through its abstract socket.
  in_root "$dir" bash -c 'Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset \
    9>/tmp/display 2>/tmp/xvfb.log & echo $! >/tmp/xvfb.pid'
  local deadline=$((SECONDS + WINDOW_SECONDS))
  until [ -s "$dir/tmp/display" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
  [ -s "$dir/tmp/display" ] || { fail "Xvfb did not start: $(cat "$dir/tmp/xvfb.log")"; return; }
  DISPLAY=":$(head -1 "$dir/tmp/display")"
  export DISPLAY
  in_root "$dir" env DISPLAY="$DISPLAY" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/music.raw \
    "$home/quarterframe" >"$scratch/show.log" 2>&1 &
  local show=$! window status
  if ! window="$(wait_for_window)"; then
    fail "no window in $WINDOW_SECONDS s: $(tr '\r' '\n' <"$scratch/show.log" | tail -n 5)"
    kill "$show" 2>/dev/null || true
    return
  fi
  xdotool windowfocus --sync "$window" key Escape
  deadline=$((SECONDS + END_SECONDS))
  while kill -0 "$show" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  if kill -0 "$show" 2>/dev/null; then
    fail "Esc did not end the show in $END_SECONDS s"
    kill "$show" 2>/dev/null || true
  fi
  status=0
  wait "$show" || status=$?
  [ "$status" -eq 0 ] || fail "the show ended with $status: $(tr '\r' '\n' <"$scratch/show.log" | tail -n 5)"
  [ -s "$dir/tmp/music.raw" ] || fail "the show wrote no music to SDL's disk audio"
  kill "$(cat "$dir/tmp/xvfb.pid")" 2>/dev/null || true
  unset DISPLAY
  echo "$suite: window $window, Esc, status $status, $(stat -c %s "$dir/tmp/music.raw" 2>/dev/null || echo 0) bytes of music"
}

for suite in "${suites[@]}"; do
  echo "Trying $name in a fresh $suite root"
  try_suite
done
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "$name runs in: ${suites[*]}"
