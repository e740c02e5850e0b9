#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Pascal binding from the installed package: the table's check program and the example
# host compiled against it by the Free Pascal cross compiler (warnings are errors), beside
# the package's VornService.dll and simulator; then the check program run.
#   pascal.sh PACKAGE WORK FPC_TOOLCHAIN CHECK_SOURCE RUNNER...
# Skipped (exit 77, the reason in WORK/skipped) when the cross compiler could not be made.
set -uo pipefail
package=$1 work=$2 fpc=$3 check=$4
shift 4
. "$(dirname "$0")/skip.sh"
fresh_work_or_skip "$work" "$fpc" "the Pascal binding"
mkdir -p "$work/units"
compile() {
  "$fpc/ppcross386" -Twin32 -Pi386 -n -vewn -Sew -Fu"$fpc/rtl" \
    -Fu"$package/share/VornService/bindings" -FU"$work/units" -FE"$work" "$1" ||
    { echo "pascal.sh: $1 does not compile"; exit 1; }
}
compile "$check"
compile "$package/share/VornService/examples/offer.pas"
cp "$package/bin/VornService.dll" "$package/share/VornService/simulator/Vorn.dll" "$work/"
"$@" "$work/check_signatures.exe"
