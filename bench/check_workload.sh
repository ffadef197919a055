#!/usr/bin/env bash
# Times bench_workload as a whole process (median of RUNS runs, peak memory
# by /usr/bin/time) for 600, 6,000 and 60,000 rows and checks each PDF the
# way the benchmark workload prescribes: the page count (pdfinfo) and the
# word multiset (pdftotext). Build first: cmake --build --preset linux-release
# --target bench_workload.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${BENCH_WORKLOAD:-$here/build/linux-release/bench/bench_workload}
runs=${RUNS:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

declare -A pages=([600]=13 [6000]=125 [60000]=1250)
declare -A words=([600]=ec9320d39b84c6acedc9f1ef98f149bf [6000]=35bdcdf6b599e1879d8b02a6d9d247ad
                  [60000]=c9cbdf1eed340d65e5911337ecb2d920)
status=0
for n in 600 6000 60000; do
  times=()
  peak=0
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$out/time" "$bin" "$n" "$out/w.pdf"
    read -r t m < "$out/time"
    times+=("$t")
    ((m > peak)) && peak=$m
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  got_pages=$(pdfinfo "$out/w.pdf" | awk '/^Pages:/ {print $2}')
  got_words=$(pdftotext -raw "$out/w.pdf" - | tr -s ' \n' '\n' | sort | md5sum | cut -d' ' -f1)
  verdict=ok
  if [[ $got_pages != "${pages[$n]}" || $got_words != "${words[$n]}" ]]; then
    verdict="WRONG (pages $got_pages, words $got_words)"
    status=1
  fi
  printf '%6d rows: median %s s of %s, peak %d KiB, %s bytes, %s\n' "$n" "$median" \
    "$(echo "${times[@]}")" "$peak" "$(stat -c %s "$out/w.pdf")" "$verdict"
done
exit $status
