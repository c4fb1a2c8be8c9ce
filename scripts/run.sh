#!/usr/bin/env bash
# Builds Virtak and runs it under Wine on this machine's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build build/windows --parallel "$(nproc)" --target Virtak

if [ -z "${DISPLAY:-}" ]; then
  echo "Built build/windows/bin/Virtak.exe, but there is no display to show it on (DISPLAY is not set)." >&2
  echo "Virtak is a Windows desktop program: run this command in a graphical session." >&2
  exit 1
fi

. "$root/scripts/lib/wine.sh"
prepare_prefix "${VIRTAK_WINEPREFIX:-$HOME/.local/share/virtak/wineprefix}"
mkdir -p "$WINEPREFIX/drive_c/virtak"
cp build/windows/bin/Virtak.exe "$WINEPREFIX/drive_c/virtak/Virtak.exe"
echo "Virtak runs in the notification area: click its tray icon to show the search bar (Ctrl+Space works only"
echo "while a Wine window has the keyboard focus). Quit it from the icon's menu or with:"
echo "  WINEPREFIX=$WINEPREFIX $wine_dir/wine64 'C:\\virtak\\Virtak.exe' --quit"
exec "$wine_dir/wine64" 'C:\virtak\Virtak.exe' "$@"
