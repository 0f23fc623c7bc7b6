#!/usr/bin/env bash
# The README's test command on a machine that has nothing yet: a fresh minimal Debian root
# (debootstrap --variant=minbase, bookworm unless QF_FRESH_SUITE says otherwise), a clean clone
# of this checkout's commit in it, and scripts/test.sh run there as a new user would, from the
# installing to the page's tests. Arguments go to scripts/test.sh (ctest). Needs root and
# debootstrap; the base root is cached (scripts/debian-root.bash), the copy made anew each time
# and left in the cache for a look afterwards (its mounts are not).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/debian-root.bash
source "$repo/scripts/debian-root.bash"
suite="${QF_FRESH_SUITE:-bookworm}"


dir="$(copy_root "$suite" "fresh-$suite")"
commit="$(git -C "$repo" rev-parse HEAD)"
git -C "$repo" diff --quiet HEAD || echo "Uncommitted changes are not tried: the clone is of $commit"
git clone --quiet --no-checkout "$repo" "$dir/root/quarterframe"
git -C "$dir/root/quarterframe" checkout --quiet --detach "$commit"

enter_root "$dir"
started=$SECONDS
echo "Running scripts/test.sh in a fresh $suite root ($dir)"
status=0
in_root "$dir" /root/quarterframe/scripts/test.sh "$@" || status=$?
echo "scripts/test.sh in the fresh $suite root: status $status after $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
exit "$status"
