#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The doctor names the image of a live window's process wherever it lies: here a player (the
# reference host, which stores its window at start-up) in a folder whose path is longer
# than MAX_PATH. Wine's CreateProcessW starts no image past MAX_PATH, so the player is
# started the way Wine starts a program from a Unix path; the prefix is the test's own.
#   doctor_long_path.sh BUILD_DIR PLAYER     (BUILD_DIR/bin holds vorn-notify and press_button)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
player=$2
prefix=$build/wineprefix-long-path
"$here/cmake/wine-prefix.sh" init "$prefix" >/dev/null 2>&1 || exit 1
run() { "$here/cmake/wine-run.sh" "$prefix" "$@"; }

run "$player" >/dev/null 2>&1 &
runner=$!
# The player is closed as its user closes it (wine-run.sh would start a program that was
# killed again, to say why it ended).
end_player() { run "$build/bin/press_button.exe" VornReferenceHost --close >/dev/null 2>&1; wait "$runner"; }

# Until the doctor names the player's image, at most 60 s: a bound that only a hang crosses.
for ((i = 0; i < 600; i++)); do
  # Into a file: a Wine process that the first program of the prefix starts keeps that
  # program's output open, which a pipe would wait for.
  run "$build/bin/vorn-notify.exe" --doctor >"$prefix/doctor.txt" 2>&1
  output=$(<"$prefix/doctor.txt")
  [[ $output == *"vorn-reference-host.exe)"* ]] && break
  sleep 0.1
done
end_player
path=$(sed -n 's/.*live window of process [0-9]* (\(.*\))\r*$/\1/p' <<<"$output")
if [ ${#path} -le 260 ] || [[ $path != *'\vorn-reference-host.exe' ]]; then
  echo "doctor_long_path: the doctor did not name the player's image past MAX_PATH:" >&2
  echo "$output" >&2
  exit 1
fi
echo "doctor_long_path: the doctor named an image path of ${#path} units"
