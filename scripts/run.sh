#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the viewer on the given file, or on the
# bundled sample when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
viewer=build/release/src/app/kestrel
if [ ! -x "$viewer" ]; then
  echo "The viewer was not built (is libwxgtk3.2-dev installed?)."
  exit 1
fi
exec "$viewer" "${1:-resources/samples/sample.xer}"
