#!/usr/bin/env bash
# Runs the sample host with --gui under Xvfb, through Wine's X11 driver, and saves a
# screenshot of its window, with its frame and title bar, mid-installation. The window
# runs in a Wine virtual desktop, whose window manager draws the frame (Xvfb has none).
#   screenshot.sh BUILD_DIR OUTPUT.png
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: screenshot.sh BUILD_DIR OUTPUT.png}
output=${2:?usage: screenshot.sh BUILD_DIR OUTPUT.png}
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
Xvfb "$display" -screen 0 640x360x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wineserver -k 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display
wine explorer /desktop=vorn-shot,640x360 "$build/bin/vorn-demo.exe" --gui --key edition \
  --run-notifier 3 >/dev/null 2>&1 &
demo=$!
sleep "${SCREENSHOT_DELAY:-1.6}"
import -window root "$output"
# Only the window: the desktop around it is one colour.
convert "$output" -trim +repage "$output"
wait "$demo" || true
echo "screenshot: $output"
