#!/usr/bin/env bash
# Installs the Debian packages Tarvik needs to build, test and run, if any are missing.
set -euo pipefail
pakete=(
  cmake ninja-build g++ clang libclang-rt-14-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev
  qt6-translations-l10n libgl-dev fonts-liberation2 libqt6sql6-sqlite
  gstreamer1.0-plugins-base
  xvfb openbox
  dpkg-dev file
  chromium
)
fehlend=()
for p in "${pakete[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
done
[ ${#fehlend[@]} -eq 0 ] && exit 0
echo "Installiere: ${fehlend[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${fehlend[@]}"
