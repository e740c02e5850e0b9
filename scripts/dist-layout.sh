#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lays out the release archive's contents from a build folder, as make dist ships them:
# the install prefix, the symbols of the DLL, vorn-notify and the reference host beside them (DWARF for gdb,
# and the PDBs where the build made them, also in a symbol store under symbols/), the
# player teams' topics of docs/ in doc/, the licence, the notices
# and a README.md for people who have only the archive (docs/archive-README.md, with the
# repository README's "Integrating in six steps" as it is there).
#   dist-layout.sh BUILD_DIR STAGE_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: dist-layout.sh BUILD_DIR STAGE_DIR}
stage=${2:?usage: dist-layout.sh BUILD_DIR STAGE_DIR}
version=$(sed -n 's/^#define VORN_SERVICE_VERSION_STRING "\(.*\)"$/\1/p' "$root/include/VornService.h")

cmake --install "$build" --prefix "$stage" >/dev/null
for image in VornService.dll vorn-notify.exe vorn-reference-host.exe; do
  cp "$build/bin/$image.debug" "$stage/bin/"
  pdb=${image%.*}.pdb
  if [ -f "$build/bin/$pdb" ]; then
    cp "$build/bin/$pdb" "$stage/bin/"
    "$root/scripts/symbol-store.sh" "$stage/bin/$image" "$stage/bin/$pdb" "$stage/symbols"
  fi
done
# The topics a player team reads (the others are about this repository: building it,
# its benchmarks, its releases, its demo), the example catalog and the screenshots.
mkdir -p "$stage/doc/screenshots"
for topic in integration bindings simulator reference-host vorn-notify code-3-rule windows-paths troubleshooting; do
  cp "$root/docs/$topic.md" "$stage/doc/"
done
cp "$root/docs/catalog-example.json" "$stage/doc/"
# Their links and names of the repository's files, as the archive holds them.
to_archive() {
  sed -e 's#\](docs/#](doc/#g' \
      -e 's#\.\./examples/c-host/offer\.c#../share/VornService/examples/offer.c#g' \
      -e 's#\.\./examples/[a-z]*-host/#../share/VornService/examples/#g' \
      -e 's#\.\./bindings/#../share/VornService/bindings/#g' \
      -e 's#`examples/c-host/offer\.c`#`share/VornService/examples/offer.c`#g' \
      -e 's#`examples/reference-host/`#`share/VornService/examples/reference-host/`#g' \
      -e 's#`bindings/`#`share/VornService/bindings/`#g' "$@"
}
for page in "$stage/doc/"*.md; do
  to_archive -i "$page"
done
cp "$root/docs/screenshots/"*.png "$stage/doc/screenshots/"
cp "$root/CHANGELOG.md" "$root/LICENSE" "$build/THIRD-PARTY-NOTICES.txt" "$stage/"

# The six steps: from their heading up to the comment that ends them.
steps=$(awk '/^## Integrating in six steps$/ {on = 1} /^<!-- The six steps end here/ {on = 0} on' \
          "$root/README.md")
[ -n "$steps" ] || { echo "dist-layout: README.md has no six steps" >&2; exit 1; }
# Through the environment: awk would read backslashes in -v values as escapes.
VORN_VERSION=$version VORN_SIX_STEPS=$steps awk \
    '{ gsub(/@VERSION@/, ENVIRON["VORN_VERSION"]) }
     /^@SIX_STEPS@$/ { print ENVIRON["VORN_SIX_STEPS"]; next } { print }' \
    "$root/docs/archive-README.md" | to_archive >"$stage/README.md"
