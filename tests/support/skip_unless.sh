#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test's command only where what it needs was built: otherwise it says why in one
# line and exits 77, which the test takes as "skipped".
#   skip_unless.sh FILE REASON_FILE COMMAND [ARGS...]
file=${1:?usage: skip_unless.sh FILE REASON_FILE COMMAND [ARGS...]}
reason_file=${2:?usage: skip_unless.sh FILE REASON_FILE COMMAND [ARGS...]}
shift 2
if [ ! -e "$file" ]; then
  echo "skipped: $(cat "$reason_file" 2>/dev/null || echo "$file was not built")"
  exit 77
fi
exec "$@"
