#!/usr/bin/env bash
# Installs what is missing, builds Tarvik with its companions (tarvikfinal, tarvik-maschinensim)
# and starts it. The program works in the current directory: "Finaldat.int" and "Finaldat.cnf"
# are kept there.
set -euo pipefail
quelle="$(cd "$(dirname "$0")" && pwd)"
"$quelle/scripts/setup.sh"
if [ ! -f "$quelle/build/build.ninja" ]; then
  cmake -S "$quelle" -B "$quelle/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$quelle/build" -j "$(nproc)" --target tarvik tarvikfinal tarvik-maschinensim
exec "$quelle/build/src/app/tarvik" "$@"
