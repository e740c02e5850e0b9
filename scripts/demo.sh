#!/usr/bin/env bash
# The demo run: the sample host against the stand-in Vorn.dll and its sample catalog,
# headless, with the notifier started three times while it installs.
#   demo.sh [vorn-demo options...]       (VORN_BUILD_DIR: the build folder)
set -euo pipefail
source "$(dirname "$0")/wine-setup.sh"
if [ $# -eq 0 ]; then
  set -- --key edition --key size --key released \
         --run-notifier "3 5 7" --run-notifier "--unsupported" --run-notifier "--show"
fi
vorn_run vorn-demo "$@"
