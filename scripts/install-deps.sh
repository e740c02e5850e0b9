#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the project needs on a Debian 12 machine: make, CMake, Ninja, the i686
# mingw-w64 cross compiler, Wine with its 32-bit part, clang, lld and llvm (llvm-dlltool),
# the GoogleTest and nlohmann-json sources, cppcheck, for `make dist` osslsigncode,
# openssl and zip, and for the bindings' tests Free Pascal with its sources (its cross
# compiler is built from them), Mono's C# compiler and runtime, and curl (node.exe and koffi
# come from the npm registry). Does nothing (and needs no network) when everything is present.
# Where there is no apt-get and dpkg, it only checks that the tools are there.
# As root it installs at once; otherwise through sudo, and without sudo it says what to
# run as root and installs nothing. It prints one line per step; the package manager's
# own output goes to a log file, named when a step fails.
set -euo pipefail

packages=(
  make cmake ninja-build
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386
  clang lld llvm osslsigncode openssl zip
  googletest nlohmann-json3-dev cppcheck
  fp-compiler fpc-source mono-mcs mono-runtime curl ca-certificates
  ${EXTRA_PACKAGES:-}
)

# Without Debian's package tools (an MSYS2 shell, another distribution) nothing is
# installed: the tools the build and the tests run are checked by name, and any that are
# missing are named. The MSYS2 build runs its programs directly and needs no Wine.
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  case "$(uname -s)" in
    MINGW* | MSYS*) tools=(cmake make g++ cppcheck llvm-dlltool) ;;
    *) tools=(cmake make ninja i686-w64-mingw32-g++-posix i686-w64-mingw32-gcc-posix wine cppcheck llvm-dlltool) ;;
  esac
  absent=()
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || absent+=("$tool")
  done
  if [ ${#absent[@]} -gt 0 ]; then
    echo "install-deps: no apt-get and dpkg here to install with, and these are missing: ${absent[*]}" >&2
    echo "install-deps: install them with this system's package manager, then run the same command again" >&2
    exit 1
  fi
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    here=$(cd "$(dirname "$0")" && pwd)
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: there is no sudo here; as root, run: bash $here/install-deps.sh" >&2
    exit 1
  fi
  as_root=(sudo)
fi

log=${VORN_INSTALL_LOG:-${TMPDIR:-/tmp}/vorn-install-deps.log}
: >"$log"
step() {
  local what=$1
  shift
  echo "install-deps: $what"
  if ! "$@" >>"$log" 2>&1; then
    echo "install-deps: failed while $what; the full log is $log" >&2
    tail -n 5 "$log" >&2
    exit 1
  fi
}

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  step "adding the i386 architecture (for wine32)" "${as_root[@]}" dpkg --add-architecture i386
fi
step "updating the package lists" "${as_root[@]}" apt-get update -q
step "installing ${#missing[@]} packages (a few minutes on a fresh machine)" \
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "install-deps: done"
