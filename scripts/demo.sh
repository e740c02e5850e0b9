#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo run: the sample host against the simulator Vorn.dll and its shipped scenario
# offer-and-install (the sample catalog and installation), headless, with the notifier
# started three times while it installs. Without options it
# takes those of examples/console-demo/demo.args, which the transcript of docs/demo.md shows.
#   demo.sh [vorn-demo options...]       (VORN_BUILD_DIR: the build folder)
set -euo pipefail
source "$(dirname "$0")/wine-setup.sh"
if [ $# -eq 0 ]; then
  mapfile -t args <"$vorn_root/examples/console-demo/demo.args"
  set -- "${args[@]}"
fi
# wine-setup.sh names the shipped scenario of the sample: the demo runs as a host developer
# runs theirs.
vorn_run vorn-demo "$@"
