#!/usr/bin/env bash
# The ODBC driver against psql on the same rows: 100,000 rows of six columns
# (integer, two decimals, text, timestamp, short text) from a PostgreSQL
# server on loopback that this script starts in a temporary folder and stops.
# Per side the median of RUNS whole processes (connect, fetch, exit):
# bench_odbc opening "SELECT *" through the driver into the layer's rows,
# and psql's own \copy of the same SELECT to /dev/null; then the ratio.
# Build first: cmake --build --preset linux-release --target bench_odbc
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${R10_BENCH_ODBC:-$here/build/linux-release/bench/bench_odbc}
pgbin=${R10_PG_BIN:-/usr/lib/postgresql/15/bin}
server=$here/tests/db/odbc/postgres-server
runs=${RUNS:-7}
rows=${ROWS:-100000}
work=$(mktemp -d)
trap '"$server" stop "$work/state" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

"$server" start "$work/state"
# shellcheck disable=SC1091
. "$work/state/server.env"
export PGPASSWORD=$R10_PG_APP_PASSWORD
psql_app() { "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$R10_PG_PORT" -U r10app -d r10plant "$@"; }
psql_app -c "CREATE TABLE bench_rows AS SELECT i AS id, CAST(i % 100000 AS numeric(8,0)) AS code,
  CAST(i / 7.0 AS numeric(12,2)) AS amount, 'Meia carcaça ' || i AS label,
  TIMESTAMP '2024-10-07 06:00:00' + i * INTERVAL '1 second' AS stamp,
  CASE WHEN i % 10 = 0 THEN NULL ELSE 'UE' END AS market
  FROM generate_series(1, $rows) i; ANALYZE bench_rows;"

printf '[R10 PostgreSQL]\nDriver=%s\n' "$(find /usr/lib -name psqlodbcw.so | head -n 1)" >"$work/odbcinst.ini"
printf '[bench]\nDriver=R10 PostgreSQL\nServername=127.0.0.1\nPort=%s\nDatabase=r10plant\n' \
  "$R10_PG_PORT" >"$work/odbc.ini"
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini R10_BENCH_PASSWORD=$R10_PG_APP_PASSWORD

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f\n", a - b}'; }

: >"$work/odbc" && : >"$work/open" && : >"$work/psql"
for ((i = 0; i < runs; i++)); do
  start=$(now)
  out=$("$bin" bench r10app bench_rows)
  end=$(now)
  minus "$end" "$start" >>"$work/odbc"
  echo "$out" | sed -n 's/.*open_seconds=\([0-9.]*\).*/\1/p' >>"$work/open"
  start=$(now)
  psql_app -c "\\copy (SELECT * FROM bench_rows) TO '/dev/null'"
  end=$(now)
  minus "$end" "$start" >>"$work/psql"
done
echo "$out" | grep -q "rows=$rows columns=6" || { echo "bench_odbc: unexpected $out" >&2; exit 1; }
odbc=$(median <"$work/odbc")
open=$(median <"$work/open")
psql=$(median <"$work/psql")
printf 'rows: %s of 6 columns, median of %s runs\n' "$rows" "$runs"
printf "bench_odbc, the driver into the layer's rows: %7.3f s (the open alone: %.3f s)\n" \
  "$odbc" "$open"
printf 'psql \\copy to /dev/null:                      %7.3f s\n' "$psql"
awk -v a="$odbc" -v b="$psql" 'BEGIN {printf "ratio ODBC / psql: %.2f\n", a / b}'
