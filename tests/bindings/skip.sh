#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sourced by the binding tests: a fresh WORK folder, then, unless the toolchain in TOOLCHAIN
# is ready, the reason in one line (also kept in WORK/skipped, for the tests that need what
# this one makes) and exit 77, which the test takes as "skipped".
#   fresh_work_or_skip WORK TOOLCHAIN WHAT
fresh_work_or_skip() {
  local work=$1 toolchain=$2 what=$3
  rm -rf "$work"
  mkdir -p "$work"
  if [ "$(cat "$toolchain/status" 2>/dev/null)" != ready ]; then
    echo "$what is not tested: $(cat "$toolchain/status" 2>/dev/null || echo "its toolchain was not made")" |
      tee "$work/skipped" | sed 's/^/skipped: /'
    exit 77
  fi
}
