# cross_build.bash: sourced by the scripts that build for another system (web.sh,
# build-windows.sh, build-arm64.sh), which set root and jobs.
#   enable_sources           makes sure apt has deb-src entries for apt-get source: the system's
#                            own sources, as source entries (the security archive serves no
#                            sources), in a file of its own
#   build_native_tools DIR   the asset tools, which run on this machine during a cross build:
#                            built natively into DIR once, unless QF_NATIVE_TOOLS_DIR already
#                            names a native build that has them; sets QF_NATIVE_TOOLS_DIR

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

enable_sources() {
  local list=/etc/apt/sources.list.d/quarterframe-src.sources
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list
  then return 0; fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "Adding deb-src entries ($list)"
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/' /etc/apt/sources.list.d/debian.sources |
      sed 's/^Types: *deb$/Types: deb-src/' | as_root tee "$list" >/dev/null
  else
    # The one-line format of an older installation or of debootstrap.
    list=/etc/apt/sources.list.d/quarterframe-src.list
    echo "Adding deb-src entries ($list)"
    local file files=()
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      if [ -f "$file" ]; then files+=("$file"); fi
    done
    awk '/^deb / && !/security/ { sub(/^deb /, "deb-src "); print }' "${files[@]}" |
      as_root tee "$list" >/dev/null
  fi
  as_root apt-get update -qq
}

build_native_tools() {
  if [ -n "${QF_NATIVE_TOOLS_DIR:-}" ]; then return 0; fi
  QF_NATIVE_TOOLS_DIR="$1"
  cmake -S "$root" -B "$QF_NATIVE_TOOLS_DIR" -DCMAKE_BUILD_TYPE=Release -DQF_TESTS=OFF \
    -DQF_CAPTURE=OFF >/dev/null
  cmake --build "$QF_NATIVE_TOOLS_DIR" -j "$jobs" --target qf_host_tools
}
