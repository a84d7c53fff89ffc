#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [preset]   (release by default; asan and tsan run the same suite)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
scripts/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
# One display server for the whole run: tests labelled "gui" need it, the rest ignore it.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest --preset "$preset" -j "$(nproc)"
else
  ctest --preset "$preset" -j "$(nproc)"
fi
