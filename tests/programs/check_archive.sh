#!/usr/bin/env bash
# The release archive as a reader who has only it finds it: lays out its contents from this
# build (make dist's layout step, without the second clean build) and checks that every
# relative link of its Markdown and every path or file that its Markdown names exists in
# the archive, and that every header it ships names only headers it ships (or the system's).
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
    elif [[ "$name" =~ \.(h|dll|exe|lib|a|def|json|png|txt|md|c|cmake|sh|debug)$ ]]; then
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

[ $problems -eq 0 ] && echo "check_archive: every link, path and header named is in the archive"
[ $problems -eq 0 ]
