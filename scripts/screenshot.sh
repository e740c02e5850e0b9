#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the reference host (vorn-reference-host) under Xvfb, through Wine's X11 driver, and
# saves screenshots of its window, with its frame and title bar, at 96 and at 144 DPI, in
# each of its states (the table below), driven by press_button as a user's clicks. The
# window runs in a Wine virtual desktop, whose window manager draws the frame (Xvfb has
# none).
#   screenshot.sh BUILD_DIR OUTPUT_DIR
# writes OUTPUT_DIR/reference-host-{96,144}-STATE.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: screenshot.sh BUILD_DIR OUTPUT_DIR}" && pwd)
output=${2:?usage: screenshot.sh BUILD_DIR OUTPUT_DIR}
mkdir -p "$output"
EXTRA_PACKAGES="xvfb imagemagick fonts-wine" bash "$here/scripts/install-deps.sh"

prefix=$build/wineprefix-gui
"$here/cmake/wine-prefix.sh" init "$prefix"
export WINEPREFIX=$(cd "$prefix" && pwd) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The frame's buttons draw their symbols with Wine's Marlett, which this Wine build finds
# only among the prefix's own fonts.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# This prefix draws on a display: the X11 driver instead of the null one.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1000x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wineserver -k 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display
scenario() { winepath -w "$build/bin/scenarios/$1.json"; }

shoot() {  # shoot FILE: the window alone (the desktop around it is one colour)
  import -window root "$1"
  convert "$1" -trim +repage "$1"
}

# Each state: its name | the scenario | what is done before the shot (b: Buy pressed, c: a
# close asked for, a: About chosen, w: the host started without Vorn.dll beside it) | the
# seconds waited before the shot.
states=(
  "checking|slow-catalog||0"
  "no-offer|no-offer||0"
  "store-unavailable|offer-and-install|w|0"
  "store-error|store-error||0"
  "offer|offer-and-install||0"
  "buying|slow-store|b|1"
  "store-said-no|declined|b|1"
  "installing|slow-store|b|3.2"
  "installed|offer-and-install|b|4"
  "stopped|install-fails-at-40|b|4"
  "close-asked|../test-scenarios/long-install|bc|2"
  "about|offer-and-install|a|1"
)

in_desktop() { wine explorer /desktop=vorn-shot,1000x800 "$@" >/dev/null 2>&1; }

for dpi in 96 144; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null
  wineserver -w
  for state in "${states[@]}"; do
    IFS='|' read -r name file actions wait <<<"$state"
    program=$build/bin/vorn-reference-host.exe
    [[ $actions == *w* ]] && program=$build/reference-host-without-store/vorn-reference-host.exe
    # The slow catalog outlasts the shot: the window is still checking.
    scale=1
    [ "$name" = checking ] && scale=40
    VORN_SIMULATOR_SCENARIO="$(scenario "$file")" VORN_SIMULATOR_TIME_SCALE=$scale \
      in_desktop "$program" &
    host=$!
    sleep "${SCREENSHOT_DELAY:-3}"
    [[ $actions == *b* ]] && in_desktop "$build/bin/press_button.exe" VornReferenceHost '&Buy'
    [[ $actions == *c* ]] && { sleep 1; in_desktop "$build/bin/press_button.exe" VornReferenceHost --close; }
    [[ $actions == *a* ]] && in_desktop "$build/bin/press_button.exe" VornReferenceHost --command 40002
    sleep "$wait"
    shoot "$output/reference-host-$dpi-$name.png"
    # The window stays until the user closes it: this prefix is the script's own.
    wineserver -k 2>/dev/null || true
    wait "$host" 2>/dev/null || true
  done
  echo "screenshots: $output/reference-host-$dpi-*.png"
done
