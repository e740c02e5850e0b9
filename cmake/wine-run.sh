#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one Windows program under Wine in the given prefix:
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# Exits with the program's exit code. Wine reports a DLL that cannot be found only as
# exit code 53, so in that case the program is run again with module errors shown.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=${1:?usage: wine-run.sh PREFIX PROGRAM [ARGS...]}
shift
"$here/wine-prefix.sh" init "$prefix" || exit 1
export WINEPREFIX=$(cd "$prefix" && pwd) WINEARCH=win32
export WINEDEBUG=${VORN_WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# The null graphics driver is set in the prefix; a display is used only when asked for.
[ -n "${VORN_WINE_DISPLAY:-}" ] && export DISPLAY=$VORN_WINE_DISPLAY || unset DISPLAY

wine "$@"
rc=$?
if [ "$rc" -eq 53 ]; then
  echo "wine-run: $1 could not start (exit 53); the loader says:" >&2
  WINEDEBUG=err+module wine "$@" 2>&1 >/dev/null </dev/null | grep -i 'err:module' >&2
fi
exit "$rc"
