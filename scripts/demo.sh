#!/usr/bin/env bash
# The demo run: the sample host against the stand-in Vorn.dll and its sample catalog,
# headless under Wine, with the notifier started three times while it installs.
#   demo.sh BUILD_DIR [vorn-demo options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: demo.sh BUILD_DIR [OPTIONS...]}
shift
prefix=$build/wineprefix
run=("$build/bin/vorn-demo.exe")
if [[ "$(uname -s)" != MINGW* && "$(uname -s)" != MSYS* ]]; then
  "$here/cmake/wine-prefix.sh" start "$prefix"
  trap '"$here/cmake/wine-prefix.sh" stop "$prefix"' EXIT
  run=("$here/cmake/wine-run.sh" "$prefix" "${run[@]}")
fi
if [ $# -eq 0 ]; then
  set -- --key edition --key size --key released \
         --run-notifier "3 5 7" --run-notifier "--unsupported" --run-notifier "--show"
fi
"${run[@]}" "$@"
