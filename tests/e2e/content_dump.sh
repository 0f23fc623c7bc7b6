#!/usr/bin/env bash
# quarterframe-capture content: the files it writes, its help, and its failures.
set -euo pipefail
capture="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$capture" content "$work/dump" || fail "the content job failed"
declare -A sizes=(
  [sin-table.bin]=256 [cos-table.bin]=256 [reciprocal-table.bin]=2048
  [perspective-table.bin]=1280 [tunnel-angle-map.bin]=16384 [tunnel-distance-map.bin]=16384
  [blend-table.bin]=68608 [palette.bin]=768 [texture-bank.bin]=65536
  [texture-a.bin]=16384 [texture-b.bin]=16384 [image-bank.bin]=147456
)
for f in "${!sizes[@]}"; do
  [ "$(stat -c %s "$work/dump/$f")" = "${sizes[$f]}" ] || fail "$f is not ${sizes[$f]} bytes"
done
for f in texture-{0,1,2,3} cube-face-{0,1,2,3,4,5} image-a image-b font; do
  [ "$(head -c 8 "$work/dump/$f.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] \
    || fail "$f.png is not a PNG"
done

# Little-endian tables: ReciprocalTable[2] = 32768, PerspectiveTable[0] = 46341; SinTable[64] = 62.
[ "$(od -An -t d4 -j 8 -N 4 --endian=little "$work/dump/reciprocal-table.bin" | tr -d ' ')" = 32768 ] \
  || fail "reciprocal-table.bin"
[ "$(od -An -t d4 -N 4 --endian=little "$work/dump/perspective-table.bin" | tr -d ' ')" = 46341 ] \
  || fail "perspective-table.bin"
[ "$(od -An -t d1 -j 64 -N 1 "$work/dump/sin-table.bin" | tr -d ' ')" = 62 ] || fail "sin-table.bin"
cmp -s <(head -c 16384 "$work/dump/texture-bank.bin") "$work/dump/texture-a.bin" \
  || fail "textureA is not a copy of the first slot"

expected="$(printf '\n0/100\r'; for p in $(seq 1 99); do printf '%d/100\r' "$p"; done)"
[ "$(cat "$work/dump/progress.txt")" = "$expected" ] || fail "progress.txt"
grep -Eq '^[0-9]+ [0-9]+$' "$work/dump/rng.txt" || fail "rng.txt: $(cat "$work/dump/rng.txt")"
draws="$(cut -d' ' -f2 "$work/dump/rng.txt")"
[ "$draws" -gt 393256 ] || fail "fewer draws than the textures alone make: $draws"

# Two runs write the same bytes.
"$capture" content "$work/again" || fail "second run"
for f in texture-bank.bin image-bank.bin rng.txt; do
  cmp -s "$work/dump/$f" "$work/again/$f" || fail "$f differs between runs"
done

"$capture" content --help | grep 'usage: quarterframe-capture content \[OPTIONS\] DIR' >/dev/null || fail "--help"
for args in "" "a b" "--bogus"; do
  set +e
  # shellcheck disable=SC2086
  "$capture" content $args 2>"$work/err"; status=$?
  set -e
  [ "$status" = 2 ] || fail "'content $args' exited $status, not 2"
  grep -q '^usage:' "$work/err" || fail "'content $args' gave no usage line"
done

touch "$work/plain-file"
set +e
"$capture" content "$work/plain-file/dump" 2>"$work/err"; status=$?
set -e
[ "$status" = 1 ] || fail "an unusable directory exited $status, not 1"
grep -q "plain-file/dump" "$work/err" || fail "the error does not name the directory"
echo "ok"
