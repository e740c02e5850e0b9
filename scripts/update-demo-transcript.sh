#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the demo as `make demo` does and writes its output into docs/demo.md as the demo
# transcript, which the test demo.transcript then compares with each run.
#   update-demo-transcript.sh            (VORN_BUILD_DIR: the build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
bash "$root/scripts/demo.sh" >"$out"
cmake -DREADME="$root/docs/demo.md" -DUPDATE_FROM="$out" -P "$root/tests/programs/demo_transcript.cmake"
