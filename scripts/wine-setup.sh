# Sourced by the scripts that run the project's programs by hand: runs a program of the
# build folder under the same headless Wine set-up as the tests (the prefix inside the
# build folder, the null graphics driver, no crash dialog, one wineserver for the run),
# or directly in an MSYS2 shell.
#   VORN_BUILD_DIR   the build folder (default: build/ of this checkout)

vorn_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vorn_build=${VORN_BUILD_DIR:-$vorn_root/build}

# vorn_run PROGRAM [ARGS...]: PROGRAM is a name in the build's bin/ folder, with or without
# .exe; exits with the program's exit code.
vorn_run() {
  local program=${1:?a program name, such as vorn-demo}
  shift
  local exe=$vorn_build/bin/${program%.exe}.exe
  if [ ! -f "$exe" ]; then
    echo "run: no $exe; build first (./make.sh build, or make build)" >&2
    return 2
  fi
  case "$(uname -s)" in
    MINGW* | MSYS*) "$exe" "$@"; return ;;
  esac
  local prefix=$vorn_build/wineprefix
  # Started before any output is piped: Wine's background services inherit the pipes of
  # the command that starts them, and would hold them open.
  "$vorn_root/cmake/wine-prefix.sh" start "$prefix"
  local rc=0
  "$vorn_root/cmake/wine-run.sh" "$prefix" "$exe" "$@" || rc=$?
  "$vorn_root/cmake/wine-prefix.sh" stop "$prefix"
  return "$rc"
}
