#!/usr/bin/env bash
# The dependency check where Debian's package tools are not there: with every tool present
# it goes on (exit 0, asking for nothing); with one missing it names it and stops.
#   deps_without_dpkg.sh
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$bin" "$out"' EXIT

# A PATH of this machine's programs without dpkg, dpkg-query and apt-get, and without
# the tools named as arguments.
fake_path() {
  rm -f "$bin"/*
  for dir in ${PATH//:/ }; do
    for tool in "$dir"/*; do
      name=$(basename "$tool")
      case " dpkg dpkg-query apt-get $* " in *" $name "*) continue ;; esac
      [ -x "$tool" ] && [ ! -e "$bin/$name" ] && ln -s "$tool" "$bin/$name"
    done
  done
}

fake_path
PATH=$bin bash "$here/scripts/install-deps.sh" >"$out" 2>&1 || {
  echo "deps_without_dpkg: the check failed with every tool present:" >&2; cat "$out" >&2; exit 1; }

fake_path cppcheck
if PATH=$bin bash "$here/scripts/install-deps.sh" >"$out" 2>&1; then
  echo "deps_without_dpkg: the check passed without cppcheck" >&2; exit 1
fi
grep -q "missing: cppcheck" "$out" || {
  echo "deps_without_dpkg: the missing tool was not named:" >&2; cat "$out" >&2; exit 1; }
echo "deps_without_dpkg: goes on with every tool, names a missing one"
