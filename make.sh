#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's commands, on a machine that has nothing but bash and apt-get:
#   ./make.sh demo    build everything and run the sample host against the simulator Vorn.dll
#   ./make.sh test    build everything and run every test under Wine
#   ./make.sh bench   build everything and print the benchmarks' table
#   ./make.sh stress  build everything and run every test round after round on a loaded machine
# It installs what is missing (make among it), then runs the make target of that name.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
VORN_DEPS_CHECKED=1 exec make "$@"
