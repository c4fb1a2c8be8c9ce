#!/usr/bin/env bash
# Runs one Windows program in the test run's Wine prefix (CTest's emulator).
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "wine-exec: no Wine session; run the tests through scripts/wine-session.sh" >&2
  exit 2
fi
exec /usr/lib/wine/wine64 "$@"
