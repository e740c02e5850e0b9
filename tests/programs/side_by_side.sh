#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two programs run by hand side by side: a host started with scripts/run keeps running,
# and receives the event, when a notifier started the same way has come and gone.
#   side_by_side.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export VORN_BUILD_DIR=$1
work=$(mktemp -d)
trap 'kill "$demo" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "side_by_side: $*" >&2; echo "--- the host printed:" >&2; cat "$work/demo.out" >&2; exit 1; }

# Until `what` holds, at most `seconds`: a bound that only a hang crosses.
wait_for() {
  local seconds=$1; shift
  for ((i = 0; i < seconds * 10; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

"$here/scripts/run" vorn-reference-host >"$work/demo.out" 2>&1 &
runner=$!
# The host's own process: the program that scripts/run's wine-run.sh started.
host_pid() { pgrep -P "$(pgrep -P "$runner" -f wine-run.sh)" 2>/dev/null | head -n 1; }
wait_for 60 host_pid >/dev/null || fail "the host did not start"
demo=$(host_pid)
stored() { "$here/scripts/run" vorn-notify --show 2>/dev/null | grep -q 'a live window'; }
wait_for 60 stored || fail "the host stored no live window"

"$here/scripts/run" vorn-notify 7 || fail "vorn-notify 7 failed"
received() { grep -q 'upgrade event 7' "$work/demo.out"; }
wait_for 60 received || fail "the host did not receive event 7"
# The notifier has ended: the host still has its window stored, and runs.
stored || fail "the host's window went when the notifier ended"
kill -0 "$demo" 2>/dev/null || fail "the host ended when the notifier did"
echo "side_by_side: the host ran on and received the event"
