#!/usr/bin/env bash
# Gives a test run its own Wine prefix and virtual display inside a private
# mount and network namespace, runs a command in them, and ends exactly what
# it started (Xvfb by PID, wineserver -k for this prefix), also when the
# command fails.
#
#   scripts/wine-session.sh PREFIX_DIR COMMAND [ARGS...]
#
# In the namespace nothing outside the machine can be reached; the service
# host names of the build (VIRTAK_BUILD, by default the prefix's parent
# folder, holding service_hosts.txt) resolve to 127.0.0.1 and a test root
# made for this run is trusted, so tests/e2e/fake_services.py can stand in for
# the services. VIRTAK_TEST_ROUTE names the route's folder inside.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX_DIR COMMAND [ARGS...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(realpath -m "$1")
shift
. "$here/lib/test-route.sh"

if [ -z "${VIRTAK_TEST_ROUTE:-}" ]; then
  build=$(realpath -m "${VIRTAK_BUILD:-$(dirname "$prefix")}")
  if ! can_isolate; then
    echo "wine-session: cannot create a private mount and network namespace on this machine" >&2
    echo "wine-session: the Windows tests run only isolated from the network (as root: unshare --mount --net)" >&2
    exit 1
  fi
  route=$(make_test_route "$build") || exit 1
  exec env VIRTAK_TEST_ROUTE="$route" unshare --mount --net --propagation private "$here/wine-session.sh" "$prefix" "$@"
fi
enter_test_route "$VIRTAK_TEST_ROUTE" || exit 1

. "$here/lib/wine.sh"
export PATH=$wine_dir:$PATH

xvfb_pid=
fifo_dir=$(mktemp -d)
cleanup() {
  local rc=$?
  WINEPREFIX=$prefix "$wine_dir/wineserver" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$fifo_dir"
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display number of our own: Xvfb picks a free one and reports it.
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 30 display_no <"$fifo_dir/display" || { echo "wine-session: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_no

# One fresh prefix per run, shared by all tests of the run.
rm -rf "$prefix"
prepare_prefix "$prefix"
# Without a window manager, hiding a managed window waits about two seconds
# for X to withdraw it; unmanaged windows hide at once.
"$wine_dir/wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
"$wine_dir/wineserver" -w
# A persistent server keeps the many short test programs fast.
"$wine_dir/wineserver" -p
# Start the prefix's background services now, detached from our output:
# otherwise they inherit the first test's stdout and whoever reads that pipe
# waits for them forever.
"$wine_dir/wine64" wineboot </dev/null >/dev/null 2>&1 || true

"$@"
