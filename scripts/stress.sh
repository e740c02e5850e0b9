#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the whole suite again and again on a loaded machine, and stops at the first failure:
#   stress.sh                 (VORN_PRESET: the test preset; VORN_BUILD_DIR: its build folder)
# Setting a: ctest pinned to two cores (-j4) that two busy loops also load, as on a
# two-core build server. Setting b: ctest at -j<cores> beside two busy loops per core.
# STRESS_ROUNDS (default 10) rounds of each; STRESS_SETTINGS (default "a b") picks them.
# Each round's time is printed; a failure names the round and the failed tests, and the
# script exits 1. Before a release, and after touching a test that waits.
set -euo pipefail
preset=${VORN_PRESET:-mingw32-wine}
build=${VORN_BUILD_DIR:-build}
rounds=${STRESS_ROUNDS:-10}
settings=${STRESS_SETTINGS:-a b}
cores=$(nproc)

busy=()
stop_busy() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
  [ ${#busy[@]} -eq 0 ] || wait "${busy[@]}" 2>/dev/null || true
  busy=()
}
trap stop_busy EXIT

# start_busy COUNT [CPUS]: COUNT shell loops that spin until stopped, on CPUS if given.
start_busy() {
  local pin=()
  [ -z "${2:-}" ] || pin=(taskset -c "$2")
  for ((i = 0; i < $1; i++)); do
    "${pin[@]}" bash -c 'while :; do :; done' &
    busy+=($!)
  done
}

# run_rounds NAME JOBS [PREFIX...]: the rounds of one setting, ctest run behind PREFIX.
run_rounds() {
  local name=$1 jobs=$2
  shift 2
  local log="$build/stress-$name.log"
  for ((round = 1; round <= rounds; round++)); do
    local start=$SECONDS
    if ! "$@" ctest --preset "$preset" -j "$jobs" >"$log" 2>&1; then
      echo "stress: setting $name, round $round of $rounds FAILED after $((SECONDS - start)) s:"
      sed -n '/The following tests FAILED/,$p' "$log" | grep -v '^Errors while running' || tail -20 "$log"
      echo "stress: the whole output is in $log"
      exit 1
    fi
    echo "stress: setting $name, round $round of $rounds passed in $((SECONDS - start)) s"
  done
}

for setting in $settings; do
  case $setting in
    a)
      echo "stress: setting a, ctest -j4 on cores 0 and 1 beside two busy loops there"
      start_busy 2 0,1
      run_rounds a 4 taskset -c 0,1
      ;;
    b)
      echo "stress: setting b, ctest -j$cores beside $((2 * cores)) busy loops"
      start_busy $((2 * cores))
      run_rounds b "$cores"
      ;;
    *)
      echo "stress: no setting '$setting' (a or b)" >&2
      exit 2
      ;;
  esac
  stop_busy
done
echo "stress: every round passed"
