#!/usr/bin/env bash
# Runs the benchmarks under Wine (natively in MSYS2) and prints their table, with the
# machine they ran on.
#   bench.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: bench.sh BUILD_DIR}
prefix=$build/wineprefix
run=("$build/bin/vorn_bench.exe")
if [[ "$(uname -s)" != MINGW* && "$(uname -s)" != MSYS* ]]; then
  "$here/cmake/wine-prefix.sh" start "$prefix"
  trap '"$here/cmake/wine-prefix.sh" stop "$prefix"' EXIT
  run=("$here/cmake/wine-run.sh" "$prefix" "${run[@]}")
  echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), $(wine --version)"
fi
"${run[@]}"
