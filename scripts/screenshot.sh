#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the reference host (vorn-demo --gui) under Xvfb, through Wine's X11 driver, and saves
# screenshots of its window, with its frame and title bar, at 96 and at 144 DPI: before a
# purchase, and during the installation after Buy was pressed (the slow-store scenario). The
# window runs in a Wine virtual desktop, whose window manager draws the frame (Xvfb has
# none).
#   screenshot.sh BUILD_DIR OUTPUT_DIR
# writes OUTPUT_DIR/reference-host-{96,144}-{offer,installing}.png.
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
export VORN_SIMULATOR_SCENARIO="$(winepath -w "$build/bin/scenarios/slow-store.json")"

shoot() {  # shoot FILE: the window alone (the desktop around it is one colour)
  import -window root "$1"
  convert "$1" -trim +repage "$1"
}

for dpi in 96 144; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null
  wineserver -w
  wine explorer /desktop=vorn-shot,1000x800 "$build/bin/vorn-demo.exe" --gui >/dev/null 2>&1 &
  demo=$!
  sleep "${SCREENSHOT_DELAY:-3}"
  shoot "$output/reference-host-$dpi-offer.png"
  # In the host's own desktop, where its window is seen.
  wine explorer /desktop=vorn-shot,1000x800 "$build/bin/press_button.exe" VornReferenceHost Buy
  sleep 3.2  # the scenario's 2 s purchase, then the first of its 0.7 s steps
  shoot "$output/reference-host-$dpi-installing.png"
  # The window stays until the user closes it: this prefix is the script's own.
  wineserver -k 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "screenshots: $output/reference-host-$dpi-{offer,installing}.png"
done
