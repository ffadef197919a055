#!/usr/bin/env bash
# Times `r10 report` as a whole process on two generated plant days, the demo
# day (3,000 carcasses, 6,000 half carcasses) and a large one (30,000
# carcasses, 60,000 half carcasses), beside the benchmark document of the
# same number of rows (`bench_workload N`, bench-workload.md) in the same
# run: the two alternate, so a machine shared with other work slows both
# alike. Prints, per day, the median wall time of RUNS runs of each (to the
# millisecond), their ratio taken pair by pair (median, lowest and highest)
# and of the medians, the peak memory of each (/usr/bin/time), and the
# tool's own split of
# its median run: session, database while laying out, layout, PDF, and the
# statements the database was sent. Checks each PDF's page count with
# pdfinfo, and each day against its targets (time ratio, peak memory).
#
# Builds both programs first (preset linux-release); BUILD=0 skips that.
# R10_BUILD_LOCK names a lock file that the build waits for (flock), on
# machines whose builds take turns.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${RUNS:-5}
if [ "${BUILD:-1}" != 0 ]; then
  build=(cmake --build --preset linux-release --target r10_tool bench_workload)
  if [ -n "${R10_BUILD_LOCK:-}" ]; then build=(flock "$R10_BUILD_LOCK" "${build[@]}"); fi
  (cd "$here" && "${build[@]}" >/dev/null)
fi
bin=${R10_TOOL:-$here/build/linux-release/tools/r10/r10}
workload=${R10_WORKLOAD:-$here/build/linux-release/bench/bench_workload}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Passwords for these throwaway databases only, readable by their owner.
secret() {
  printf 'B%s' "$(LC_ALL=C tr -dc 'A-Z0-9' </dev/urandom | head -c 20 || true)"
}
password=$(secret)
(umask 077 && printf 'KARVO_USER_ROLE_PASSWORD=%s\nDEMO_USER_PASSWORD=%s\n' \
  "$(secret)" "$password" >"$out/r10.conf")
# The tool reads r10.conf beside itself; a copy keeps the build's own untouched.
cp "$bin" "$out/r10"
bin=$out/r10

declare -A carcasses=([demo-day]=3000 [large-day]=30000)
declare -A rows=([demo-day]=6000 [large-day]=60000)
declare -A expected_pages=([demo-day]=247 [large-day]=3361)
# Targets: report time at most this many times the benchmark document's,
# peak memory under this many MiB.
declare -A max_ratio=([demo-day]=4 [large-day]=3)
declare -A max_mib=([demo-day]=16 [large-day]=32)

# median FILE: the middle line of "seconds index" lines.
median() {
  sort -n "$1" | sed -n "$((($(wc -l <"$1") + 1) / 2))p"
}

# timed FILE COMMAND...: runs COMMAND and writes "wall-seconds peak-KiB" to
# FILE; the wall time from the shell's clock in microseconds (/usr/bin/time
# gives hundredths, a seventh of the demo day's benchmark document).
now() {
  local t=$EPOCHREALTIME
  printf '%s' "${t/,/.}"
}
timed() {
  local file=$1
  shift
  local start end
  start=$(now)
  /usr/bin/time -f "%M" -o "$file.peak" "$@"
  end=$(now)
  printf '%s %s\n' "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')" \
    "$(tail -n 1 "$file.peak")" >"$file"
}

status=0
for day in demo-day large-day; do
  db=$out/$day.db
  "$bin" demo-db "$db" --carcasses "${carcasses[$day]}" >/dev/null
  (umask 077 && printf 'SERVER NAME=%s\r\nUSER NAME=KARVO\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
    "$db" "$password" >"$out/settings.txt")
  : >"$out/report.times"
  : >"$out/workload.times"
  : >"$out/ratios"
  report_peak=0
  workload_peak=0
  for ((i = 0; i < runs; i++)); do
    timed "$out/time" "$bin" report "$out/$day.pdf" --settings "$out/settings.txt" --line 1 \
      --date 07/10/2024 >"$out/report.$i"
    read -r t m <"$out/time"
    echo "$t $i" >>"$out/report.times"
    ((m > report_peak)) && report_peak=$m
    timed "$out/time" "$workload" "${rows[$day]}" "$out/workload.pdf" >/dev/null
    read -r w m <"$out/time"
    echo "$w $i" >>"$out/workload.times"
    ((m > workload_peak)) && workload_peak=$m
    awk -v r="$t" -v w="$w" 'BEGIN {printf "%.4f\n", r / w}' >>"$out/ratios"
  done
  read -r report_median index < <(median "$out/report.times")
  read -r workload_median _ < <(median "$out/workload.times")
  pages=$(pdfinfo "$out/$day.pdf" | awk '/^Pages:/ {print $2}')
  verdict=ok
  if [ "$pages" != "${expected_pages[$day]}" ]; then
    verdict="expected ${expected_pages[$day]} pages"
    status=1
  fi
  of_medians=$(awk -v r="$report_median" -v w="$workload_median" 'BEGIN {printf "%.2f", r / w}')
  ratio=$(median "$out/ratios" | awk '{printf "%.2f", $1}')
  lowest=$(sort -n "$out/ratios" | head -n 1 | awk '{printf "%.2f", $1}')
  highest=$(sort -n "$out/ratios" | tail -n 1 | awk '{printf "%.2f", $1}')
  report_mib=$(awk -v k="$report_peak" 'BEGIN {printf "%.1f", k / 1024}')
  workload_mib=$(awk -v k="$workload_peak" 'BEGIN {printf "%.1f", k / 1024}')
  time_met=$(awk -v r="$ratio" -v m="${max_ratio[$day]}" 'BEGIN {print (r <= m) ? "met" : "not met"}')
  memory_met=$(awk -v k="$report_peak" -v m="${max_mib[$day]}" \
    'BEGIN {print (k < m * 1024) ? "met" : "not met"}')
  printf '%s: r10 report median %s s, peak %s MiB, %s pages (%s); bench_workload %s: median %s s, peak %s MiB (%d runs each)\n' \
    "$day" "$report_median" "$report_mib" "$pages" "$verdict" "${rows[$day]}" \
    "$workload_median" "$workload_mib" "$runs"
  printf '  ratio report/workload pair by pair %s (%s to %s), of the medians %s (target at most %s: %s); peak memory target under %s MiB: %s\n' \
    "$ratio" "$lowest" "$highest" "$of_medians" "${max_ratio[$day]}" "$time_met" \
    "${max_mib[$day]}" "$memory_met"
  sed -n '2,4p' "$out/report.$index" | sed 's/^/  /'
done
exit $status
