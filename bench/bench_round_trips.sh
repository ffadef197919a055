#!/usr/bin/env bash
# The report as it would run against a server over a network: `r10 report`
# on the demo day (6,000 half carcasses) and a large day (60,000), with
# --simulate-round-trip (ROUND_TRIP_MS, default 0.5): the embedded engine
# behind a driver that waits that long for every round trip it counts. A
# simulation, not a measurement against a server. Prints per day the round
# trips the run made, the median wall time of RUNS whole processes and the
# time waited, and checks them against the targets (round trips at most 300
# and 600, whole process within 0.6 s and 3 s).
#
# Builds the tool first (preset linux-release); BUILD=0 skips that.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${RUNS:-5}
round_trip=${ROUND_TRIP_MS:-0.5}
if [ "${BUILD:-1}" != 0 ]; then
  (cd "$here" && cmake --build --preset linux-release --target r10_tool >/dev/null)
fi
bin=${R10_TOOL:-$here/build/linux-release/tools/r10/r10}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

secret() { printf 'B%s' "$(LC_ALL=C tr -dc 'A-Z0-9' </dev/urandom | head -c 20 || true)"; }
password=$(secret)
(umask 077 && printf 'KARVO_USER_ROLE_PASSWORD=%s\nDEMO_USER_PASSWORD=%s\n' "$(secret)" \
  "$password" >"$out/r10.conf")
cp "$bin" "$out/r10"
bin=$out/r10

declare -A carcasses=([demo-day]=3000 [large-day]=30000)
declare -A max_trips=([demo-day]=300 [large-day]=600)
declare -A max_seconds=([demo-day]=0.6 [large-day]=3)
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

status=0
for day in demo-day large-day; do
  db=$out/$day.db
  "$bin" demo-db "$db" --carcasses "${carcasses[$day]}" >/dev/null
  (umask 077 && printf 'SERVER NAME=%s\r\nUSER NAME=KARVO\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
    "$db" "$password" >"$out/settings.txt")
  : >"$out/walls"
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    "$bin" report "$out/$day.pdf" --settings "$out/settings.txt" --line 1 --date 07/10/2024 \
      --simulate-round-trip "$round_trip" >"$out/run"
    end=$EPOCHREALTIME
    awk -v a="${start/,/.}" -v b="${end/,/.}" 'BEGIN {printf "%.4f\n", b - a}' >>"$out/walls"
  done
  wall=$(median <"$out/walls")
  trips=$(sed -n 's/^round trips: \([0-9]*\).*/\1/p' "$out/run")
  waited=$(sed -n 's/^simulated: .* \([0-9.]*\) s in all.*/\1/p' "$out/run")
  trips_met=$([ "$trips" -le "${max_trips[$day]}" ] && echo met || echo "not met")
  time_met=$(awk -v w="$wall" -v m="${max_seconds[$day]}" 'BEGIN {print (w <= m) ? "met" : "not met"}')
  [ "$trips_met" = met ] && [ "$time_met" = met ] || status=1
  printf '%s, simulated %s ms a round trip: %s round trips (target at most %s: %s); median %s s of %s runs, %s s of it waited (target within %s s: %s)\n' \
    "$day" "$round_trip" "$trips" "${max_trips[$day]}" "$trips_met" "$wall" "$runs" "$waited" \
    "${max_seconds[$day]}" "$time_met"
  sed -n '3,4p' "$out/run" | sed 's/^/  /'
done
exit $status
