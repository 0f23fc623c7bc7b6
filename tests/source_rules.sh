#!/usr/bin/env bash
# House rules the compiler cannot check:
#  - the folders are layers, each including only the layers below it (so no circles):
#      base < content < raster < scenes < display < music < show
#        < platform/common < platform/{offline,sdl,web} (never each other)
#        < capture < tools,   and bench, fuzz, tests on top of everything;
#    capture/ has rooms of its own, ranked the same way:
#      capture/io < capture/picture < capture/run < capture/cli < capture/jobs < capture/
#    the embedded data headers the build generates belong to the layer that embeds them;
#  - SDL, Emscripten's APIs and libxmp stay inside platform/ (tests may use libxmp as a
#    second, independent S3M reader), libopenmpt inside music/;
#  - each long option of the capture is named once in capture/;
#  - nothing is built with fast-math;
#  - every source follows .clang-format.
set -u
root="$1"
cd "$root" || exit 1
status=0
passed=0
failed=0
result() {  # result NAME OUTPUT
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    failed=$((failed + 1))
    status=1
  else
    passed=$((passed + 1))
  fi
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  sources=$(git ls-files '*.cpp' '*.h')
else
  sources=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi

# The layer of a file or an include, as a rank; equal ranks in different folders may not meet.
layers=$(echo "$sources" | xargs grep -Hn '^\s*#\s*include\s*"' | awk '
function folder(path,   parts, n) {
  n = split(path, parts, "/")
  if (n == 1) return ""
  if ((parts[1] == "platform" || parts[1] == "capture") && n > 2) return parts[1] "/" parts[2]
  return parts[1]
}
function rank(f) {
  if (f == "base") return 0
  if (f == "content") return 1
  if (f == "raster") return 2
  if (f == "scenes") return 3
  if (f == "display") return 4
  if (f == "music") return 5
  if (f == "show") return 6
  if (f == "platform/common") return 7
  if (f ~ /^platform\//) return 8
  if (f == "capture/io") return 9.1
  if (f == "capture/picture") return 9.2
  if (f == "capture/run") return 9.3
  if (f == "capture/cli") return 9.4
  if (f == "capture/jobs") return 9.5
  if (f == "capture") return 9.6
  if (f == "tools") return 10
  if (f == "bench" || f == "fuzz" || f == "tests") return 11
  return -1
}
{
  split($0, colon, ":")
  file = colon[1]
  match($0, /"[^"]+"/)
  target = substr($0, RSTART + 1, RLENGTH - 2)
  from = folder(file)
  if (target !~ /\//) {
    if (target ~ /^(PACKED_|TABLE_TEXTURE)/) to = "content"
    else if (target ~ /^MODULE_IMAGE/) to = "music"
    else next  # a file beside it
  } else {
    to = folder(target)
  }
  if (rank(from) < 0 || rank(to) < 0) {
    printf "%s:%s: includes %s, which is in no layer\n", file, colon[2], target
  } else if (rank(to) > rank(from) || (rank(to) == rank(from) && to != from && rank(from) < 11)) {
    printf "%s:%s: %s includes %s, from the layer above it\n", file, colon[2], from, to
  }
}')
result "includes that run up a layer" "$layers"

outside=$(echo "$sources" | grep -v '^platform/\|^tests/' | xargs grep -nE \
  '#\s*include\s*[<"](SDL2?/|SDL\.h|SDL_|xmp\.h|emscripten)' 2>/dev/null)
result "SDL, Emscripten or libxmp outside platform/" "$outside"

# The player is the music's: everything else asks music/ (tests may read a song with it).
player=$(echo "$sources" | grep -v '^music/\|^tests/' | xargs grep -nE \
  '#\s*include\s*[<"]libopenmpt' 2>/dev/null)
result "libopenmpt outside music/" "$player"

# The page's platform reads the show only through the seam, as the others do: its main alone
# runs the show.
web_seam=$(echo "$sources" | grep '^platform/web/' | grep -v '^platform/web/main/' |
  xargs grep -nE '#\s*include\s*"(show|music)/' 2>/dev/null)
result "platform/web outside its main includes the show (use the seam of base/)" "$web_seam"

fast=$(grep -rnE 'ffast-math|Ofast|ffp-contract=fast' --include=CMakeLists.txt --include=*.cmake \
  . 2>/dev/null | grep -v '^\./build')
result "fast-math in the build (the tables depend on exact double arithmetic)" "$fast"

# Each long option of the capture is named once in capture/: where the option table declares it
# (or in a named constant the table and the messages share); the checks read what the
# declaration binds, and every message names it through the constant.
capture_code=$(echo "$sources" | grep '^capture/' | xargs sed -E 's@(^|[[:space:]])//.*$@@')
declared=$(echo "$capture_code" | grep -oE '^[[:space:]]*\{"(-[a-z],)?--[a-z][a-z0-9-]*"|\[\] = "--[a-z][a-z0-9-]*"' |
  grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
named=$(echo "$capture_code" | grep -oE '"([^"\\]|\\.)*"' | grep -oE -- '--[a-z][a-z0-9-]*')
twice=$(for name in $declared; do
  count=$(echo "$named" | grep -cx -- "$name")
  [ "$count" -eq 1 ] || echo "$name is written $count times"
done)
result "a capture option's name written more than once in capture/ (name it through its constant)" "$twice"

format=$(command -v clang-format-14 || command -v clang-format)
if [ -z "$format" ]; then
  result "clang-format" "clang-format is not installed (scripts/setup.sh installs it)"
else
  unformatted=$(echo "$sources" | xargs "$format" --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*' | \
    sort -u -t: -k1,1)
  result "not formatted as .clang-format says (run clang-format -i on these)" "$unformatted"
fi

echo "source rules: $passed passed, $failed failed"
exit $status
