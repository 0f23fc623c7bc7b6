# output_checks.bash: sourced by the e2e scripts that try the capture's outputs. The caller
# sets capture and work (its scratch folder, the current directory) before sourcing. Offers:
#   fail WHAT                 counts a failure
#   kept FILE                 FILE is the older file ($PRECIOUS), byte for byte
#   run_job STATUS MESSAGE CMD...  runs a capture to its end; its status must be STATUS and its
#                             error stream must hold MESSAGE (an extended regular expression,
#                             "" for anything)
#   no_temporaries DIR [WHAT] nothing half made is left below DIR
#   make_fake NAME BODY       a fake ffmpeg: a small script that writes its pid where the test
#                             finds it ($work/encoder.pid), $out its output file, then BODY
#   with_fake NAME CMD...     CMD with that fake first on PATH
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
PRECIOUS="an older file, kept byte for byte"
echo "$PRECIOUS" >"$work/precious.ref"
kept() { cmp -s "$work/precious.ref" "$1"; }

run_job() {
  local want=$1 message=$2
  shift 2
  "$@" >job.out 2>job.err
  local status=$?
  [ "$status" = "$want" ] || fail "$*: exit status $status, expected $want ($(head -c 600 job.err))"
  [ -z "$message" ] || grep -qE -e "$message" job.err || fail "$*: no '$message' in: $(head -c 600 job.err)"
}

no_temporaries() {
  local left
  left=$(find "$1" -name '*.partial-*' | head -3)
  [ -z "$left" ] || fail "${2:+$2: }temporary files left: $left"
}

make_fake() {
  mkdir -p "$work/fake-$1"
  cat >"$work/fake-$1/ffmpeg" <<FAKE
#!/bin/sh
echo \$\$ > "$work/encoder.pid"
for a; do out="\$a"; done
out="\${out#file:}"
$2
FAKE
  chmod +x "$work/fake-$1/ffmpeg"
}
with_fake() { env PATH="$work/fake-$1:/usr/bin:/bin" "${@:2}"; }
