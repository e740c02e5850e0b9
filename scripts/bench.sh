#!/usr/bin/env bash
# Runs the benchmarks and prints their table, with the machine they ran on.
#   bench.sh                              (VORN_BUILD_DIR: the build folder)
set -euo pipefail
source "$(dirname "$0")/wine-setup.sh"
case "$(uname -s)" in
  MINGW* | MSYS*) ;;
  *) echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), $(wine --version)" ;;
esac
vorn_run vorn_bench
