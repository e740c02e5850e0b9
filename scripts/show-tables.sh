#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints what a DLL exports and which DLLs and functions it imports.
set -euo pipefail
dll=${1:?usage: show-tables.sh DLL}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")
echo "== $dll"
"$objdump" -f "$dll" | sed -n 's/.*file format /format: /p'
echo
echo "== Exports"
printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed 1d
echo "== Imports"
printf '%s\n' "$dump" | awk '/DLL Name:/ {print; next} /^\t[0-9a-f]+\t/ {print "\t" $3}'
