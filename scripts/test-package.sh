#!/usr/bin/env bash
# Builds the Debian package from this tree the way a distribution would
# (dpkg-buildpackage -b), checks it with lintian, installs it with apt, runs what it installed,
# validates its desktop entry and AppStream data, and removes it again. Everything is built in
# a temporary folder: the tree and its parent stay as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" test

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
work="$(mktemp -d)"
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    $SUDO apt-get remove --purge -y -qq quarterframe >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "--- building the package"
mkdir "$work/quarterframe"
# The tree as it stands, committed or not, without build folders or anything ignored.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$root" && tar --null -T - -cf -) | tar -C "$work/quarterframe" -xf -
else
  tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/quarterframe" -xf -
fi
jobs="${QF_BUILD_JOBS:-$(nproc)}"
if ! (cd "$work/quarterframe" &&
  DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1); then
  tail -n 40 "$work/build.log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi
deb=$(ls "$work"/quarterframe_*.deb)
echo "built $(basename "$deb")"

echo "--- lintian"
# Errors fail the build (lintian's own default); warnings and notes are shown.
lintian --info "$work"/quarterframe_*.changes 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error "$work"/quarterframe_*.changes >/dev/null 2>&1 || {
  echo "FAIL: lintian reports errors"
  exit 1
}

echo "--- installing, running and validating what the package installed"
failures=0
checks=1  # lintian, above
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { checks=$((checks + 1)); }
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; echo "FAIL: apt-get install"; exit 1; }
installed=yes
version=$(dpkg-query -W -f='${Version}' quarterframe)
check
[ "$(/usr/bin/quarterframe --version)" = "quarterframe $version" ] ||
  fail "quarterframe --version says '$(/usr/bin/quarterframe --version)', the package is $version"
check
[ "$(/usr/bin/quarterframe-capture --version)" = "quarterframe-capture $version" ] ||
  fail "quarterframe-capture --version says '$(/usr/bin/quarterframe-capture --version)'"
check
/usr/bin/quarterframe-capture content "$work/content" >"$work/content.log" 2>&1 ||
  fail "quarterframe-capture content: $(tail -n 5 "$work/content.log")"
[ -n "$(ls -A "$work/content" 2>/dev/null)" ] || fail "quarterframe-capture content wrote nothing"
check
desktop-file-validate /usr/share/applications/org.quarterframe.quarterframe.desktop ||
  fail "desktop-file-validate"
check
appstreamcli validate --no-net /usr/share/metainfo/org.quarterframe.quarterframe.metainfo.xml ||
  fail "appstreamcli validate"
check
for file in /usr/share/man/man6/quarterframe.6.gz /usr/share/man/man1/quarterframe-capture.1.gz \
  /usr/share/doc/quarterframe/copyright /usr/share/doc/quarterframe/LICENSE \
  /usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/quarterframe.png; do
  [ -s "$file" ] || fail "$file is missing"
done
echo "installed files:"
dpkg -L quarterframe | while read -r file; do [ -f "$file" ] && echo "  $file"; done | sort

echo "--- removing the package"
$SUDO apt-get remove --purge -y -qq quarterframe >/dev/null
installed=""
check
[ ! -e /usr/bin/quarterframe ] || fail "/usr/bin/quarterframe is still there after removal"

echo "package: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
