#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The C# binding from the installed package: compiled by Mono's mcs (warnings are errors)
# as a library and with the example host, for x86; then its DllImport and marshalling
# metadata read by a reflection program under Mono and held to the table. No runtime here
# can call the 32-bit DLL itself.
#   csharp.sh PACKAGE WORK CHECK_SOURCE
# Skipped (exit 77) without mcs and mono.
set -uo pipefail
package=$1 work=$2 check=$3
for tool in mcs mono; do
  command -v $tool >/dev/null || {
    echo "skipped: the C# binding is not tested: no $tool (install mono-mcs and mono-runtime)"
    exit 77
  }
done
rm -rf "$work"
mkdir -p "$work"
bindings=$package/share/VornService/bindings
mcs -nologo -warnaserror -platform:x86 -target:library -out:"$work/VornService.Binding.dll" \
    "$bindings/VornService.cs" || exit 1
mcs -nologo -warnaserror -platform:x86 -out:"$work/Offer.exe" \
    "$package/share/VornService/examples/Offer.cs" "$bindings/VornService.cs" || exit 1
mcs -nologo -warnaserror -out:"$work/check_metadata.exe" "$check" || exit 1
mono "$work/check_metadata.exe" "$work/VornService.Binding.dll" "$bindings/signatures.txt"
