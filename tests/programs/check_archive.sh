#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release archive as a reader who has only it finds it: lays out its contents from this
# build (make dist's layout step, without the second clean build) and checks that every
# relative link of its Markdown and every path or file that its Markdown names exists in
# the archive, that every header it ships names only headers it ships (or the system's), and
# that its symbol store files each image and its PDB under the keys of the image.
#   check_archive.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: check_archive.sh BUILD_DIR}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
"$root/scripts/dist-layout.sh" "$build" "$stage" || exit 1
cd "$stage" || exit 1
problems=0
complain() { echo "check_archive: $*" >&2; problems=$((problems + 1)); }

# Markdown outside its code blocks.
prose() { awk '/^```/ { code = !code; next } !code' "$1"; }

for md in $(find . -name '*.md' | sort); do
  folder=$(dirname "$md")
  for link in $(prose "$md" | grep -o '](\([^)#][^)]*\))' | sed 's/^](//; s/)$//'); do
    case "$link" in http*|mailto:*) continue ;; esac
    [ -e "$folder/${link%%#*}" ] || complain "$md links to $link, which the archive does not hold"
  done
  for name in $(prose "$md" | grep -o '`[^` ]*`' | tr -d '`' | sort -u); do
    case "$name" in /*|*'<'*|*'='*|*'('*|*'\'*|http*|-*|.*) continue ;; esac
    if [[ "$name" == */* ]]; then
      [ -e "./${name%/}" ] || complain "$md names $name, which the archive does not hold"
    elif [[ "$name" =~ \.(h|dll|exe|lib|a|def|json|png|txt|md|c|cmake|sh|debug|pdb|cs|pas|js)$ ]]; then
      [ -n "$(find . -name "$name" -print -quit)" ] ||
        complain "$md names $name, which the archive does not hold"
    fi
  done
done

system_headers=" windows.h winuser.h winver.h stddef.h stdint.h stdbool.h stdio.h "
for header in $(find . -name '*.h' | sort); do
  for named in $(grep -o '\b[A-Za-z_][A-Za-z0-9_]*\.h\b' "$header" | sort -u); do
    [[ "$system_headers" == *" $named "* ]] && continue
    [ -n "$(find . -name "$named" -print -quit)" ] ||
      complain "$header names $named, which the archive does not ship"
  done
done

# The symbol store holds each image and its PDB under the keys a debugger derives from the
# image: read here from its headers by llvm-readobj, apart from how the store was made.
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
for image in VornService.dll vorn-notify.exe vorn-reference-host.exe; do
  pdb=${image%.*}.pdb
  [ -f "bin/$pdb" ] || continue
  headers=$("$readobj" --file-headers --coff-debug-directory "bin/$image")
  stamp=$(sed -n 's/^ *TimeDateStamp: .*(0x\([0-9A-F]*\))$/\1/p' <<<"$headers" | head -n 1)
  size=$(sed -n 's/^ *SizeOfImage: \([0-9]*\)$/\1/p' <<<"$headers")
  read -r -a b <<<"$(sed -n 's/^ *PDBGUID: (\(.*\))$/\1/p' <<<"$headers")"
  age=$(sed -n 's/^ *PDBAge: \([0-9]*\)$/\1/p' <<<"$headers")
  guid=${b[3]}${b[2]}${b[1]}${b[0]}${b[5]}${b[4]}${b[7]}${b[6]}$(IFS=; echo "${b[*]:8}")
  image_entry=symbols/$image/$(printf '%08X%x' "$((16#${stamp:-0}))" "$size")/$image
  pdb_entry=symbols/$pdb/$guid$(printf '%X' "$age")/$pdb
  cmp -s "$image_entry" "bin/$image" || complain "the symbol store has no $image_entry"
  cmp -s "$pdb_entry" "bin/$pdb" || complain "the symbol store has no $pdb_entry"
done

[ $problems -eq 0 ] && echo "check_archive: every link, path and header named is in the archive"
[ $problems -eq 0 ]
