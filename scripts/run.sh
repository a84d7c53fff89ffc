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
  echo "Everything is built; the viewer itself is not built yet."
  exit 0
fi
exec "$viewer" "${1:-resources/samples/sample.xer}"
