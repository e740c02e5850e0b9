#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the reference host (vorn-demo --gui) under Xvfb, through Wine's X11 driver, and saves
# screenshots of its window, with its frame and title bar, at 96 and at 144 DPI: before a
# purchase, during the installation after Buy was pressed (the slow-store scenario), and
# with "Try again" offered after an installation stopped (install-fails-at-40). The
# window runs in a Wine virtual desktop, whose window manager draws the frame (Xvfb has
# none).
#   screenshot.sh BUILD_DIR OUTPUT_DIR
# writes OUTPUT_DIR/reference-host-{96,144}-{offer,installing,stopped}.png.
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

for dpi in 96 144; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null
  wineserver -w
  run_host() {  # run_host SCENARIO: the host in its own desktop, with the Buy pressed
    VORN_SIMULATOR_SCENARIO="$(scenario "$1")" \
      wine explorer /desktop=vorn-shot,1000x800 "$build/bin/vorn-demo.exe" --gui >/dev/null 2>&1 &
    demo=$!
    sleep "${SCREENSHOT_DELAY:-3}"
  }
  press_buy() {  # in the host's own desktop, where its window is seen
    wine explorer /desktop=vorn-shot,1000x800 "$build/bin/press_button.exe" VornReferenceHost Buy
  }
  end_host() {  # the window stays until the user closes it: this prefix is the script's own
    wineserver -k 2>/dev/null || true
    wait "$demo" 2>/dev/null || true
  }
  run_host slow-store
  shoot "$output/reference-host-$dpi-offer.png"
  press_buy
  sleep 3.2  # the scenario's 2 s purchase, then the first of its 0.7 s steps
  shoot "$output/reference-host-$dpi-installing.png"
  end_host
  run_host install-fails-at-40
  press_buy
  sleep 4  # four steps of 0.1 s, then the 2 s a stop must hold before "Try again"
  shoot "$output/reference-host-$dpi-stopped.png"
  end_host
  echo "screenshots: $output/reference-host-$dpi-{offer,installing,stopped}.png"
done
