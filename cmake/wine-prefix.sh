#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Manages the Wine prefix that the tests and the demo run in.
#   wine-prefix.sh init  PREFIX [WINDOWS]   create it once (safe to call from parallel
#                                 jobs), reporting Windows version WINDOWS (win10, say)
#                                 instead of Wine's default
#   wine-prefix.sh start PREFIX [WINDOWS]   init, then keep a wineserver running for it
#   wine-prefix.sh stop  PREFIX   stop that wineserver
#   wine-prefix.sh warm  PREFIX   init, then make sure a wineserver runs that lingers a few
#                                 seconds after its last program (for programs run by hand)
set -euo pipefail
cmd=${1:?usage: wine-prefix.sh init|start|stop|warm PREFIX}
prefix=${2:?usage: wine-prefix.sh init|start|stop|warm PREFIX}
windows=${3:-}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
# No Mono or Gecko: their installers would open dialogs that nobody can answer.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

create() {
  wine wineboot -i >/dev/null 2>&1
  # The null driver needs no display; without the crash dialog a crash ends the
  # program with an error instead of waiting for a click.
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
  [ -z "$windows" ] || wine winecfg -v "$windows" >/dev/null 2>&1
  # Nothing else runs in a prefix that is being created: ending its server at once saves
  # the registry and spares the wait for an idle server.
  wineserver -k 2>/dev/null || true
  touch "$prefix/.ready"
}

# Parallel callers wait for one of them to create the prefix. The lock's descriptor is
# kept from the Wine processes, which would otherwise hold the lock as long as they live.
init() {
  [ -f "$prefix/.ready" ] && return 0
  (
    flock 9
    [ -f "$prefix/.ready" ] || create 9>&-
  ) 9>"$prefix.lock"
}

# init, then a wineserver with the persistence `$1` (wineserver -p: empty for ever, else
# seconds after its last program); one that runs already keeps its own. The server and
# Wine's own background processes (services.exe and the like) live as long as the server
# does, so they are started here without the caller's pipes: no test's output stays open
# behind them, and ctest does not wait for it.
serve() {
  init
  wineserver "-p$1" </dev/null >/dev/null 2>&1 || true
  wine reg query 'HKCU\Software\Wine\Drivers' </dev/null >/dev/null 2>&1
}

case $cmd in
  init) init ;;
  start) serve "" ;;
  stop) wineserver -k 2>/dev/null || true ;;
  warm) serve 5 ;;
  *) echo "wine-prefix.sh: unknown command '$cmd'" >&2; exit 2 ;;
esac
