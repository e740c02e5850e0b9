#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make dist: the release archive dist/VornService-<version>-win32.zip (VORN_DIST_DIR names
# another folder for it), from the build folder (VORN_BUILD_DIR, default build/) that make
# has just built with the preset VORN_PRESET (default mingw32-wine; a mingw32-wine-debug or
# -relwithdebinfo build gives VornService-<version>-win32-debug.zip or -relwithdebinfo.zip):
#   - a second clean build at the same path (the first is moved aside meanwhile) must give
#     the same VornService.dll with its symbols (the PDB where the build makes one),
#     vorn-notify.exe, vorn-reference-host.exe and simulator, byte for byte (unsigned,
#     before any signing);
#   - what dist-layout.sh lays out: bin/ (VornService.dll, vorn-notify.exe and
#     vorn-reference-host.exe, each with its
#     symbols beside it, DWARF in .debug and a PDB), symbols/ (both images and their PDBs in
#     a symbol store), include/, lib/ (the MSVC import library,
#     the .def, the mingw import libraries), the CMake package, the store simulator, doc/,
#     README.md for the archive, CHANGELOG.md, LICENSE and THIRD-PARTY-NOTICES.txt;
#   - with SIGN_CERT and SIGN_KEY (PEM), the DLL, the notifier and the simulator signed
#     (scripts/sign.sh; SIGN_TIMESTAMP_URL optional), else a note that it is unsigned;
#   - the symbol store's images the shipped ones, byte for byte (signed where they are);
#   - SHA256SUMS of every file, taken last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_BUILD_DIR:-$root/build}
preset=${VORN_PRESET:-mingw32-wine}
case $preset in
  mingw32-wine | mingw32-wine-debug | mingw32-wine-relwithdebinfo) ;;
  *)
    echo "dist: the archive is built with mingw32-wine, mingw32-wine-debug or" \
         "mingw32-wine-relwithdebinfo; '$preset' is none of them" >&2
    exit 1
    ;;
esac
version=$(sed -n 's/^#define VORN_SERVICE_VERSION_STRING "\(.*\)"$/\1/p' "$root/include/VornService.h")
name=VornService-$version-win32${preset#mingw32-wine}
# The images that ship with symbols (beside them, and in the symbol store), then the rest.
images=(VornService.dll vorn-notify.exe vorn-reference-host.exe)
shipped=("${images[@]}" Vorn.dll)

# A release keeps the promise of its major version: its export table is frozen in abi/.
minor=${version%.*}
if [ ! -f "$root/abi/$minor.txt" ]; then
  echo "dist: $version has no frozen export table abi/$minor.txt: freeze it before a release" >&2
  exit 1
fi

work=$(mktemp -d)
# The build folder, moved aside while the second build takes its place.
first=$build.dist-first
restore() {
  if [ -d "$first" ]; then
    rm -rf "$build"
    mv "$first" "$build"
  fi
  rm -rf "$work"
}
trap restore EXIT

# At the same path: the PDB holds the paths of the build, and its GUID is a hash of it.
echo "dist: a second clean build at the same path, to compare"
[ -e "$first" ] && { echo "dist: $first is in the way: remove it" >&2; exit 1; }
mv "$build" "$first"
# The same preset and the same shipped options as the first build.
options=()
for option in VORN_PDB VORN_SHARED_RUNTIME; do
  value=$(sed -n "s/^$option:BOOL=//p" "$first/CMakeCache.txt")
  [ -z "$value" ] || options+=("-D$option=$value")
done
cmake --preset "$preset" -S "$root" -B "$build" -DVORN_BUILD_TESTS=OFF "${options[@]}" >/dev/null
cmake --build "$build" --target VornService vorn-notify vorn-reference-host vorn_simulator >/dev/null
compared=("${shipped[@]}")
for image in "${images[@]}"; do
  compared+=("$image.debug")
  [ -f "$first/bin/${image%.*}.pdb" ] && compared+=("${image%.*}.pdb")
done
for file in "${compared[@]}"; do
  if ! cmp -s "$first/bin/$file" "$build/bin/$file"; then
    echo "dist: $file differs between two clean builds: the build is not reproducible" >&2
    exit 1
  fi
done
rm -rf "$build"
mv "$first" "$build"
echo "dist: ${compared[*]} are the same, byte for byte, in both builds"

stage=$work/stage/$name
"$root/scripts/dist-layout.sh" "$build" "$stage"

if [ -n "${SIGN_CERT:-}" ] && [ -n "${SIGN_KEY:-}" ]; then
  "$root/scripts/sign.sh" "${images[@]/#/$stage/bin/}" "$stage/share/VornService/simulator/Vorn.dll"
  echo "dist: signed ${images[*]} and the simulator's Vorn.dll"
  # The store holds the images that ship, signed: under the same keys, since signing
  # changes neither an image's stamp nor its size.
  for image in "${images[@]}"; do
    pdb=$stage/bin/${image%.*}.pdb
    [ -f "$pdb" ] && "$root/scripts/symbol-store.sh" "$stage/bin/$image" "$pdb" "$stage/symbols"
  done
else
  echo "dist: the archive is unsigned (give SIGN_CERT and SIGN_KEY, PEM files, to sign it)"
fi
for image in "${images[@]}"; do
  [ -d "$stage/symbols/$image" ] || continue
  stored=$(find "$stage/symbols/$image" -name "$image" -type f)
  if [ "$(wc -l <<<"$stored")" -ne 1 ] || ! cmp -s "$stored" "$stage/bin/$image"; then
    echo "dist: the symbol store's $image is not the one that ships" >&2
    exit 1
  fi
  echo "dist: the symbol store holds the $image that ships, byte for byte"
done

# Every file stamped alike and listed in one order, so that the archive depends only on
# what it holds.
find "$stage" -exec touch -h -d @0 {} +
(cd "$stage" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
   xargs sha256sum >SHA256SUMS)
touch -d @0 "$stage/SHA256SUMS" "$stage"
dist=${VORN_DIST_DIR:-$root/dist}
mkdir -p "$dist"
rm -f "$dist/$name.zip"
(cd "$work/stage" && find "$name" -print | LC_ALL=C sort | zip -X -q -@ "$dist/$name.zip")
echo "dist: $dist/$name.zip"
