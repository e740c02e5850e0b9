#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lays out the release archive's contents from a build folder, as make dist ships them:
# the install prefix, the DLL's symbols beside it (DWARF for gdb, and the PDB where the build
# made one, also in a symbol store under symbols/), the documents, the licence, the notices
# and a README.md for people who have only the archive (docs/archive-README.md, with the
# repository README's "Integrating in six steps" as it is there).
#   dist-layout.sh BUILD_DIR STAGE_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: dist-layout.sh BUILD_DIR STAGE_DIR}
stage=${2:?usage: dist-layout.sh BUILD_DIR STAGE_DIR}
version=$(sed -n 's/^#define VORN_SERVICE_VERSION_STRING "\(.*\)"$/\1/p' "$root/include/VornService.h")

cmake --install "$build" --prefix "$stage" >/dev/null
cp "$build/bin/VornService.dll.debug" "$stage/bin/"
if [ -f "$build/bin/VornService.pdb" ]; then
  cp "$build/bin/VornService.pdb" "$stage/bin/"
  "$root/scripts/symbol-store.sh" "$stage/bin/VornService.dll" "$stage/bin/VornService.pdb" \
    "$stage/symbols"
fi
mkdir -p "$stage/doc"
find "$root/docs" -maxdepth 1 -type f ! -name archive-README.md -exec cp {} "$stage/doc/" \;
cp "$root/CHANGELOG.md" "$root/LICENSE" "$build/THIRD-PARTY-NOTICES.txt" "$stage/"

# The six steps: from their heading up to the comment that ends them.
steps=$(awk '/^## Integrating in six steps$/ {on = 1} /^<!-- The six steps end here/ {on = 0} on' \
          "$root/README.md")
[ -n "$steps" ] || { echo "dist-layout: README.md has no six steps" >&2; exit 1; }
# Through the environment: awk would read backslashes in -v values as escapes.
VORN_VERSION=$version VORN_SIX_STEPS=$steps awk \
    '{ gsub(/@VERSION@/, ENVIRON["VORN_VERSION"]) }
     /^@SIX_STEPS@$/ { print ENVIRON["VORN_SIX_STEPS"]; next } { print }' \
    "$root/docs/archive-README.md" >"$stage/README.md"
