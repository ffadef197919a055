#!/usr/bin/env bash
# Times `r10 report` as a whole process on two generated plant days: the demo
# day (3,000 carcasses, 6,000 half carcasses) and a large one (30,000
# carcasses, 60,000 half carcasses). Prints, per day, the median wall time of
# RUNS runs, the peak memory (/usr/bin/time), and the tool's own split of the
# median run: session, database while laying out, layout, PDF, and the
# statements the database was sent. Checks each PDF's page count with
# pdfinfo. Build first: cmake --build --preset linux-release --target r10_tool
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${R10_TOOL:-$here/build/linux-release/tools/r10/r10}
runs=${RUNS:-5}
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
declare -A expected_pages=([demo-day]=247 [large-day]=3361)
status=0
for day in demo-day large-day; do
  db=$out/$day.db
  "$bin" demo-db "$db" --carcasses "${carcasses[$day]}" >/dev/null
  (umask 077 && printf 'SERVER NAME=%s\r\nUSER NAME=KARVO\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
    "$db" "$password" >"$out/settings.txt")
  times=()
  peak=0
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$out/time.$i" \
      "$bin" report "$out/$day.pdf" --settings "$out/settings.txt" --line 1 \
      --date 07/10/2024 >"$out/report.$i"
    read -r t m <"$out/time.$i"
    times+=("$t $i")
    ((m > peak)) && peak=$m
  done
  read -r median index < <(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  pages=$(pdfinfo "$out/$day.pdf" | awk '/^Pages:/ {print $2}')
  verdict=ok
  if [ "$pages" != "${expected_pages[$day]}" ]; then
    verdict="expected ${expected_pages[$day]} pages"
    status=1
  fi
  printf '%s: median %s s of %d runs, peak %d MiB, %s pages (%s)\n' \
    "$day" "$median" "$runs" $((peak / 1024)) "$pages" "$verdict"
  sed -n '2,3p' "$out/report.$index" | sed 's/^/  /'
done
exit $status
