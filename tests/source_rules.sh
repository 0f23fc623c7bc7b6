#!/usr/bin/env bash
# House rules the compiler cannot check: SDL and libxmp stay inside platform/ (tests may use
# libxmp as a second, independent S3M reader), and nothing is built with fast-math.
set -u
root="$1"
cd "$root" || exit 1
status=0
hits=$(grep -rnE '#\s*include\s*[<"](SDL2?/|SDL\.h|SDL_|xmp\.h)' \
  core display content raster scenes music tools 2>/dev/null)
if [ -n "$hits" ]; then
  echo "SDL or libxmp outside platform/:"
  echo "$hits"
  status=1
fi
hits=$(grep -rnE 'ffast-math|Ofast|ffp-contract=fast' --include=CMakeLists.txt --include=*.cmake . 2>/dev/null)
if [ -n "$hits" ]; then
  echo "fast-math in the build (the tables depend on exact double arithmetic):"
  echo "$hits"
  status=1
fi
[ $status -eq 0 ] && echo "source rules: 2 passed, 0 failed"
exit $status
