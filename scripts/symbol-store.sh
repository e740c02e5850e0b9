#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Files an image (a DLL or a program) and its PDB in a symbol store, the layout that Windows
# debuggers and symbol servers read (a folder given as srv*FOLDER in the symbol path):
#   FOLDER/VornService.pdb/<GUID><age>/VornService.pdb
#   FOLDER/VornService.dll/<TimeDateStamp><SizeOfImage>/VornService.dll
# The GUID as 32 hex digits, its first three fields in the order a GUID is written, the age
# in hex; the image's stamp as 8 hex digits and its size in hex: the keys a debugger
# derives from the image it has.
#   symbol-store.sh DLL PDB FOLDER
set -euo pipefail
dll=${1:?usage: symbol-store.sh DLL PDB FOLDER}
pdb=${2:?usage: symbol-store.sh DLL PDB FOLDER}
store=${3:?usage: symbol-store.sh DLL PDB FOLDER}
pdbutil=$(command -v llvm-pdbutil || command -v llvm-pdbutil-14) ||
  { echo "symbol-store: llvm-pdbutil is missing (Debian: apt-get install llvm)" >&2; exit 1; }
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14) ||
  { echo "symbol-store: llvm-readobj is missing (Debian: apt-get install llvm)" >&2; exit 1; }

summary=$("$pdbutil" dump --summary "$pdb")
guid=$(sed -n 's/^ *GUID: {\(.*\)}$/\1/p' <<<"$summary" | tr -d '-' | tr 'a-f' 'A-F')
age=$(sed -n 's/^ *Age: \([0-9]*\)$/\1/p' <<<"$summary")
# The stamp as a number: a program linked without one (GNU ld's --no-insert-timestamp) has 0.
headers=$("$readobj" --file-headers "$dll")
stamp=$(sed -n 's/^ *TimeDateStamp: .*(0x\([0-9A-Fa-f]*\))$/\1/p' <<<"$headers" | head -n 1)
size=$(sed -n 's/^ *SizeOfImage: \([0-9]*\)$/\1/p' <<<"$headers")
if [ ${#guid} -ne 32 ] || [ -z "$age" ] || [ -z "$stamp" ] || [ -z "$size" ]; then
  echo "symbol-store: cannot read the keys of $dll and $pdb" >&2
  exit 1
fi
pdb_key=$guid$(printf '%X' "$age")
dll_key=$(printf '%08X%x' "$((16#$stamp))" "$size")
mkdir -p "$store/$(basename "$pdb")/$pdb_key" "$store/$(basename "$dll")/$dll_key"
cp "$pdb" "$store/$(basename "$pdb")/$pdb_key/"
cp "$dll" "$store/$(basename "$dll")/$dll_key/"
