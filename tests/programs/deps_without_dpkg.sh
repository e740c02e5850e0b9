#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dependency check where Debian's package tools are not there: with every tool present
# it goes on (exit 0, asking for nothing); with one missing it names it and stops.
#   deps_without_dpkg.sh
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$bin" "$out"' EXIT

# A PATH that holds this machine's programs that the check may ask for (every name in its
# tool lists, and uname), without dpkg, dpkg-query and apt-get and without the tools
# named as arguments.
wanted="uname $(sed -n 's/.*tools=(\(.*\)).*/\1/p' "$here/scripts/install-deps.sh" | tr '\n' ' ')"
fake_path() {
  rm -f "$bin"/*
  for name in $wanted; do
    case " $* " in *" $name "*) continue ;; esac
    tool=$(command -v "$name") && ln -sf "$tool" "$bin/$name"
  done
}

fake_path
PATH=$bin "$BASH" "$here/scripts/install-deps.sh" >"$out" 2>&1 || {
  echo "deps_without_dpkg: the check failed with every tool present:" >&2; cat "$out" >&2; exit 1; }

fake_path cppcheck
if PATH=$bin "$BASH" "$here/scripts/install-deps.sh" >"$out" 2>&1; then
  echo "deps_without_dpkg: the check passed without cppcheck" >&2; exit 1
fi
grep -q "missing: cppcheck" "$out" || {
  echo "deps_without_dpkg: the missing tool was not named:" >&2; cat "$out" >&2; exit 1; }
echo "deps_without_dpkg: goes on with every tool, names a missing one"
