#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Node module from the installed package, laid out as an application does it: WORK/app
# holds the example host, the package's VornService.dll and simulator, and node_modules
# with vorn-service and koffi. Then, under the 32-bit node.exe, the module is held to the
# table, and a call against a DLL that lacks the exports must name the one it misses.
#   node.sh PACKAGE WORK NODE_TOOLCHAIN CHECK_SCRIPT RUNNER...
# Skipped (exit 77, the reason in WORK/skipped) when node.exe and koffi could not be had.
set -uo pipefail
package=$1 work=$2 node=$3 check=$4
shift 4
. "$(dirname "$0")/skip.sh"
fresh_work_or_skip "$work" "$node" "the Node module"
mkdir -p "$work/app/node_modules"
app=$work/app
cp "$node/node.exe" "$work/"
cp -r "$node/node_modules/koffi" "$package/share/VornService/bindings/vorn-service" "$app/node_modules/"
cp "$package/share/VornService/examples/offer.js" "$check" "$package/bin/VornService.dll" \
   "$package/share/VornService/simulator/Vorn.dll" "$app/"
table=$package/share/VornService/bindings/signatures.txt

# node.exe's stdout on a Unix pipe fails under Wine: each run writes to a file.
run() {
  local output=$1
  shift
  "$@"
  local rc=$?
  cat "$output" 2>/dev/null
  return $rc
}
run "$work/table.txt" "$@" "$work/node.exe" "$app/check_module.js" "$table" "$work/table.txt" || exit 1
run "$work/missing.txt" "$@" "$work/node.exe" "$app/check_module.js" --missing version.dll "$work/missing.txt"
