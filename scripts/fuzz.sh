#!/usr/bin/env bash
# Builds every libFuzzer target with clang (the "fuzz" preset) and runs each for SECONDS (20 by
# default) on its corpus. What a run finds (a crash, a leak, an input that runs too long or takes
# too much memory) fails the script and is left in build/fuzz/findings/ to replay:
#   build/fuzz/tests/fuzz/<target> build/fuzz/findings/<target>/<input>
# New inputs a run makes stay under build/fuzz/; the committed corpus is only read.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
scripts/deps.sh clang libclang-rt-dev
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"
# Target and the folder of tests/fuzz/corpus/ it starts from.
targets=(fuzz_node_text:node_text fuzz_xer_text:xer fuzz_xer:xer fuzz_layouts:layouts
         fuzz_xls:xls fuzz_workbook:workbook fuzz_update_workbook:update_workbook)
failed=()
for entry in "${targets[@]}"; do
  target="${entry%%:*}"
  corpus="${entry#*:}"
  grown="build/fuzz/grown/$target"
  findings="build/fuzz/findings/$target"
  mkdir -p "$grown" "$findings"
  echo "== $target: ${seconds} s on tests/fuzz/corpus/$corpus"
  # One input may take 10 s and 2 GB at most: beyond that it counts as a hang or a leak of its own.
  if ! "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$grown" "tests/fuzz/corpus/$corpus" \
       2>"build/fuzz/$target.log"; then
    tail -n 40 "build/fuzz/$target.log"
    # A crash inside the reading library itself is its fault: the program meets it only in the
    # child process it reads workbooks in, where it fails that one read. Shown, not counted.
    # The fault's stack is read from its top for the first frame that is either the library's or
    # ours (our sources, or the fuzz entry): the sanitizer's and the C library's own frames, as
    # its allocator or a memcpy the library called, say nothing of whose the fault is.
    if grep -E '^ +#[0-9]+ ' "build/fuzz/$target.log" |
       grep -m1 -E ' in kestrel::|LLVMFuzzerTestOneInput|\.(cpp|h|hpp):[0-9]+|libfreexl\.so' |
       grep -q 'libfreexl\.so'; then
      echo "== $target: the crash above is inside libfreexl (read in a child by the program)"
    else
      failed+=("$target")
    fi
  fi
  grep -E '^stat::number_of_executed_units|^Done' "build/fuzz/$target.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in build/fuzz/findings/)"
  exit 1
fi
