# Debian roots made with debootstrap, for the scripts that build or try the show on a machine
# other than this one (sourced, not run). The roots are big and slow to make: each suite's
# minimal base is made once into the cache, outside the clone, and copied for each use.
#
#   base_root SUITE          the cached minbase root of SUITE (made on first use); prints it
#   copy_root SUITE NAME     a fresh copy of it named NAME in the cache; prints its path
#   enter_root DIR           mounts /proc, /sys, /dev, /dev/shm and /tmp in DIR; they and any
#                            process still running in DIR go when the calling script exits
#                            (a script with an EXIT trap of its own calls leave_entered_roots)
#   in_root DIR COMMAND...   runs COMMAND as root in DIR, in a clean environment
#
# The environment may set QF_ROOTS_DIR (instead of ~/.cache/quarterframe/roots) and
# QF_DEBIAN_MIRROR (instead of the mirror this system's apt uses).
# Needs root (chroot, mount) and debootstrap.

[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root (it makes chroots)" >&2; exit 1; }
command -v debootstrap >/dev/null ||
  { echo "$0: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

roots_dir="${QF_ROOTS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quarterframe/roots}"
entered_roots=()
trap leave_entered_roots EXIT

# The Debian archive this machine's apt reads, so that a closed network that reaches only it
# still works.
debian_mirror() {
  if [ -n "${QF_DEBIAN_MIRROR:-}" ]; then echo "$QF_DEBIAN_MIRROR"; return; fi
  local mirror
  mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
      /etc/apt/sources.list.d/*.list 2>/dev/null |
    grep -oE 'https?://[^ ]*/debian/?( |$)' | grep -v security | head -1 | tr -d ' ')"
  echo "${mirror:-http://deb.debian.org/debian}"
}

base_root() {
  local suite="$1" dir="$roots_dir/$1-base"
  if [ ! -f "$dir/.complete" ]; then
    mkdir -p "$roots_dir"
    rm -rf "$dir.partial"
    echo "Making a minimal Debian $suite root in $dir (a minute or two, once)" >&2
    debootstrap --variant=minbase "$suite" "$dir.partial" "$(debian_mirror)" \
      >"$roots_dir/$suite-base.log" 2>&1 ||
      { tail -n 20 "$roots_dir/$suite-base.log" >&2; return 1; }
    touch "$dir.partial/.complete"
    rm -rf "$dir"
    mv "$dir.partial" "$dir"
  fi
  echo "$dir"
}

copy_root() {
  local base dir="$roots_dir/$2"
  base="$(base_root "$1")"
  leave_root "$dir"
  rm -rf "$dir"
  cp -a --reflink=auto "$base" "$dir"
  rm -f "$dir/.complete"
  echo "$dir"
}

# The processes whose root is DIR (a show or a server a test left running), by id.
processes_in_root() {
  local dir link
  dir="$(realpath "$1")"
  for link in /proc/[0-9]*/root; do
    [ "$(readlink "$link" 2>/dev/null)" = "$dir" ] && { link="${link#/proc/}"; echo "${link%/root}"; }
  done
  return 0
}

leave_root() {
  local dir="$1" mount pids
  [ -d "$dir" ] || return 0
  pids="$(processes_in_root "$dir")"
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086 # one id a word
    kill -TERM $pids 2>/dev/null || true
    sleep 1
    pids="$(processes_in_root "$dir")"
    # shellcheck disable=SC2086
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  fi
  # Innermost first: the mounts under DIR as the kernel lists them, in reverse.
  dir="$(realpath "$dir")"
  for mount in $(awk -v d="$dir" '$2 == d || index($2, d "/") == 1 { print $2 }' \
      /proc/self/mounts | tac); do
    umount "$mount" 2>/dev/null || umount -l "$mount"
  done
}

leave_entered_roots() {
  local dir
  for dir in "${entered_roots[@]}"; do leave_root "$dir"; done
}

enter_root() {
  local dir="$1"
  entered_roots+=("$dir")
  mount -t proc proc "$dir/proc"
  mount --rbind /sys "$dir/sys" && mount --make-rslave "$dir/sys"
  mount --rbind /dev "$dir/dev" && mount --make-rslave "$dir/dev"
  # Shared memory and temporary files of the root's own, as on a machine of its own.
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$dir/dev/shm"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$dir/tmp"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
}

in_root() {
  local dir="$1"
  shift
  chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    QF_BUILD_JOBS="${QF_BUILD_JOBS:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
