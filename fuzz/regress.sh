#!/usr/bin/env bash
# A fuzz target's regression run: its seed corpus, then a fixed number of
# mutations from a fixed seed. New inputs go to OUT/found, never into the
# repository's corpus. A crash, leak, time-out or broken property fails the
# run and leaves the input beside the log in OUT.
# Usage: regress.sh TARGET CORPUS OUT RUNS
set -uo pipefail
target=$1 corpus=$2 out=$3 runs=$4
name=$(basename "$target")
rm -rf "$out"
mkdir -p "$out/found"
log=$out/$name.log
"$target" -seed=1 -runs="$runs" -max_total_time=90 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/found" "$corpus" >"$log" 2>&1
status=$?
stats=$(sed -nE 's/^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb): +([0-9]+)/\1=\2/p' "$log" |
  paste -sd ' ')
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "$name: failed (exit $status); log and input in $out:"
  ls "$out" | grep -vx -e found -e "$name.log" | sed "s|^|  $out/|"
  exit 1
fi
echo "$name: $stats" | tee "$out/summary"
