#!/usr/bin/env bash
# Runs a test program on a real X server with two screens (1366 x 768 for the operator, 1920 x
# 1080 for the audience) and a window manager on the operator's screen.
#   mit_xvfb.sh PROGRAMM [ARGUMENTE...]
# The two screens are separate X screens: Qt 6.4 on Xvfb sees Xinerama halves as one screen.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb fehlt (Paket xvfb)" >&2; exit 1; }
ordner=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$ordner"' EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 1366x768x24 -screen 1 1920x1080x24 \
  3>"$ordner/anzeige" >"$ordner/xvfb.log" 2>&1 &
for _ in $(seq 100); do [ -s "$ordner/anzeige" ] && break; sleep 0.05; done
[ -s "$ordner/anzeige" ] || { cat "$ordner/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$ordner/anzeige")"
if command -v openbox >/dev/null; then
  openbox --config-file /dev/null >/dev/null 2>&1 &
  sleep 0.3
fi
export QT_QPA_PLATFORM=xcb QT_XCB_NO_XRANDR=1
"$@"
