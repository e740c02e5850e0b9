# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the project's programs by hand: runs a program of the
# build folder under the same headless Wine set-up as the tests (a prefix inside the build
# folder, the null graphics driver, no crash dialog), or directly in an MSYS2 shell.
# Programs run this way may run side by side, and beside `make test`.
#   VORN_BUILD_DIR    the build folder (default: build/ of this checkout)
#   VORN_RUN_PREFIX   the Wine prefix (default: wineprefix-run in the build folder)

vorn_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vorn_build=${VORN_BUILD_DIR:-$vorn_root/build}

# A program run by hand buys from the shipped scenario that approves (the sample catalog
# and installation) unless VORN_SIMULATOR_SCENARIO names another: without any scenario the
# simulator would ask in a dialog that the headless set-up never shows.
vorn_sample_scenario() {
  local scenario=$vorn_build/bin/scenarios/offer-and-install.json
  case "$(uname -s)" in
    MINGW* | MSYS*) cygpath -w "$scenario" ;;
    *) echo "Z:$scenario" ;;  # Wine's drive for the Unix root
  esac
}
export VORN_SIMULATOR_SCENARIO=${VORN_SIMULATOR_SCENARIO:-$(vorn_sample_scenario)}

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
  # A prefix of its own, never the tests': named objects and the server are per prefix.
  # The server is never stopped here, which would end every program of the prefix, the
  # ones other runs started among them; it lingers a few seconds after its last program.
  local prefix=${VORN_RUN_PREFIX:-$vorn_build/wineprefix-run}
  "$vorn_root/cmake/wine-prefix.sh" warm "$prefix"
  "$vorn_root/cmake/wine-run.sh" "$prefix" "$exe" "$@"
}
