#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12 and fetches
# the Dear ImGui sources. Safe to run again: it only does what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  sudo_cmd=(sudo)
fi

packages=(
  cmake ninja-build g++ make pkg-config python3
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine64 libgnutls30 xvfb xdotool imagemagick xclip x11-utils
  fonts-nanum fonts-dejavu-core
  nlohmann-json3-dev libgtest-dev googletest libstb-dev
  # The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
  unicode-data libicu-dev xz-utils ca-certificates
  # The Windows tests' private network with fake HTTPS services.
  openssl iproute2 util-linux
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Dear ImGui 1.90.1 is only packaged (as source) in trixie.
src_list=/etc/apt/sources.list.d/virtak-trixie-src.sources
need_update=0
if [ ! -f "$src_list" ]; then
  uri=http://deb.debian.org/debian
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  for f in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    u=$(awk '/^URIs:/{print $2; exit}' "$f")
    if [ -n "$u" ] && [[ "$u" == *debian* ]] && [[ "$u" != *security* ]]; then
      uri=$u
      k=$(awk '/^Signed-By:/{print $2; exit}' "$f")
      [ -n "$k" ] && keyring=$k
      break
    fi
  done
  printf 'Types: deb-src\nURIs: %s\nSuites: trixie\nComponents: main\nSigned-By: %s\n' "$uri" "$keyring" \
    | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  echo "setup: installing ${missing[*]:-nothing (refreshing package lists)}"
  "${sudo_cmd[@]}" apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

imgui_dir=$root/third_party/imgui-1.90.1
if [ ! -f "$imgui_dir/imgui.cpp" ]; then
  echo "setup: fetching the Dear ImGui 1.90.1 sources"
  dl=$(mktemp -d)
  trap 'rm -rf "$dl"' EXIT
  (cd "$dl" && apt-get source --download-only imgui/trixie >/dev/null 2>&1) || {
    "${sudo_cmd[@]}" apt-get update -qq
    (cd "$dl" && apt-get source --download-only imgui/trixie >/dev/null)
  }
  mkdir -p "$root/third_party"
  rm -rf "$imgui_dir.tmp" && mkdir -p "$imgui_dir.tmp"
  tar -xJf "$dl"/imgui_1.90.1+ds.orig.tar.xz -C "$imgui_dir.tmp" --strip-components=1
  rm -rf "$imgui_dir" && mv "$imgui_dir.tmp" "$imgui_dir"
fi
