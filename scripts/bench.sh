#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the benchmarks and prints their table, which names the machine it ran on.
#   bench.sh                              (VORN_BUILD_DIR: the build folder)
set -euo pipefail
source "$(dirname "$0")/wine-setup.sh"
vorn_run vorn_bench
