#!/usr/bin/env bash
# Checks the package scripts/paket.sh left in build/: every file of scripts/paketinhalt.txt is
# in it, its version is the one the programs print, it depends on what Qt loads at run time,
# the manual pages render without warnings, and lintian (when installed) finds no error.
set -euo pipefail
cd "$(dirname "$0")/.."
pakete=(build/tarvik_*.deb)
if [ ! -f "${pakete[0]}" ] || [ ${#pakete[@]} -ne 1 ]; then
  echo "paket: genau ein build/tarvik_*.deb erwartet, gefunden: ${pakete[*]}" >&2
  exit 1
fi
deb=${pakete[0]}
fehler=0
melde() { echo "paket: $*" >&2; fehler=1; }

inhalt=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||')
while read -r datei; do
  case $datei in ''|'#'*) continue ;; esac
  grep -qxF "$datei" <<<"$inhalt" || melde "fehlt: $datei"
done <scripts/paketinhalt.txt
# Files beyond the list are only told: a new file is fine once someone has looked at it.
liste=$(grep -vE '^(#|$)' scripts/paketinhalt.txt)
while read -r datei; do
  case $datei in */) continue ;; esac
  grep -qxF "$datei" <<<"$liste" || echo "paket: nicht in scripts/paketinhalt.txt: $datei" >&2
done <<<"$inhalt"

version=$(build/src/app/tarvik --version | awk '{print $2}')
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || melde "Version $(dpkg-deb -f "$deb" Version), Programm $version"
[ "$(basename "$deb")" = "tarvik_${version}_$(dpkg --print-architecture).deb" ] || melde "Dateiname $(basename "$deb")"
abhaengig=$(dpkg-deb -f "$deb" Depends)
for p in fonts-liberation2 qt6-translations-l10n libqt6multimedia6 libqt6serialport6 libqt6widgets6; do
  grep -qE "(^|, )$p( |,|$)" <<<"$abhaengig" || melde "Depends ohne $p"
done

auspacken=$(mktemp -d)
trap 'rm -rf "$auspacken"' EXIT
dpkg-deb -x "$deb" "$auspacken"
for seite in "$auspacken"/usr/share/man/man1/*.1.gz; do
  warnungen=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$seite" 2>&1 >/dev/null || true)
  [ -z "$warnungen" ] || melde "$(basename "$seite"): $warnungen"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$auspacken/usr/share/applications/tarvik.desktop" || melde "Desktop-Eintrag ungültig"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" 2>/dev/null || melde "lintian meldet Fehler"
else
  echo "paket: lintian ist nicht installiert (apt-get install lintian), übersprungen" >&2
fi

[ $fehler -eq 0 ] && echo "paket: $(basename "$deb") vollständig"
exit $fehler
