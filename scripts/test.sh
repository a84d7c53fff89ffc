#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [preset]   (release by default; asan and tsan run the same suite)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
scripts/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
# One display server for the whole run: tests labelled "gui" need it, the rest ignore it. Given
# it, a gui test that cannot reach it fails instead of skipping.
status=0
if command -v xvfb-run >/dev/null; then
  KESTREL_REQUIRE_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24" \
    ctest --preset "$preset" -j "$(nproc)" || status=$?
else
  ctest --preset "$preset" -j "$(nproc)" || status=$?
fi
# Tests that skipped for a reason of their own (a tool missing, a race they could not set up):
# inside a gui program they are told in its output only, so the log says how many and which.
log="build/$preset/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
  # No line matches when nothing skipped: grep's status then is no failure of the run.
  skipped=$({ grep -E '^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$' "$log" || true; } |
    sed -E 's/^\[  SKIPPED \] ([^ ]+) .*/\1/' | sort -u)
  echo "Tests that skipped: $(printf '%s' "$skipped" | grep -c . || true)"
  [ -z "$skipped" ] || printf '  %s\n' $skipped
fi
exit "$status"
