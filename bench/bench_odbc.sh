#!/usr/bin/env bash
# The ODBC driver against psql on the same PostgreSQL server (started here,
# on loopback, in a temporary folder, and stopped at the end), straight and
# through a latency relay that holds every chunk it forwards a set time each
# way (DELAYS, microseconds one way, default "0 250": tc netem is not
# available here).
#
# Per delay, medians of RUNS whole processes (connect, work, exit) and of
# the work alone, and the round trips the driver counted:
# - fetch: ROWS rows of six columns (integer, two decimals, text, timestamp,
#   short text) opened through the driver into the layer's rows, beside
#   psql's \copy of the same SELECT to /dev/null;
# - write: the legend's scratch lists, PER_CHAMBER rows rewritten for each
#   of CHAMBERS chambers (12 x 7,083: 85,000 rows, as the demo day writes
#   them), one statement per row (run once: it takes a round trip a row), as
#   parameter arrays per chamber, and once per run (the rewrites that write
#   the same rows send nothing), beside psql's \copy of the same 85,000 rows
#   into the table.
# PostgreSQL's ODBC driver executes a parameter array one set at a time, so
# there the relay shows arrays cost per row; Oracle's driver sends one in a
# round trip. The counts are the driver's.
#
# Build first: cmake --build --preset linux-release --target bench_odbc latency_relay
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${R10_BENCH_ODBC:-$here/build/linux-release/bench/bench_odbc}
relay=${R10_LATENCY_RELAY:-$here/build/linux-release/tools/relay/latency_relay}
pgbin=${R10_PG_BIN:-/usr/lib/postgresql/15/bin}
server=$here/tests/db/odbc/postgres-server
runs=${RUNS:-5}
rows=${ROWS:-100000}
chambers=${CHAMBERS:-12}
per_chamber=${PER_CHAMBER:-7083}
delays=${DELAYS:-"0 250"}
work=$(mktemp -d)
relay_pid=
stop_relay() {
  if [ -n "$relay_pid" ]; then
    kill "$relay_pid" 2>/dev/null || true
    wait "$relay_pid" 2>/dev/null || true
    relay_pid=
  fi
}
trap 'stop_relay; "$server" stop "$work/state" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

"$server" start "$work/state"
# shellcheck disable=SC1091
. "$work/state/server.env"
export PGPASSWORD=$R10_PG_APP_PASSWORD
psql_on() {
  local port=$1
  shift
  "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U r10app -d r10plant "$@"
}
psql_on "$R10_PG_PORT" -c "CREATE TABLE bench_rows AS SELECT i AS id,
  CAST(i % 100000 AS numeric(8,0)) AS code, CAST(i / 7.0 AS numeric(12,2)) AS amount,
  CAST('Meia carcaça ' || i AS varchar(40)) AS label,
  TIMESTAMP '2024-10-07 06:00:00' + i * INTERVAL '1 second' AS stamp,
  CAST(CASE WHEN i % 10 = 0 THEN NULL ELSE 'UE' END AS varchar(3)) AS market
  FROM generate_series(1, $rows) i; ANALYZE bench_rows;
  CREATE TABLE clausula_in (chave integer NOT NULL, caracter varchar(30), numero numeric,
  data timestamp);"
# The rows the write modes send, for psql's \copy: the same codes in the same order.
awk -v chambers="$chambers" -v per="$per_chamber" 'BEGIN {
  split("MI UE ARA CHN RUS E01 E07 E12", code, " ");
  for (c = 0; c < chambers; c++)
    for (i = 0; i < per; i++) {
      reason = i % 4 == 3;
      printf "%d\t%s\t1\n", reason ? 6 : 5, code[(reason ? 6 : 1) + i % (reason ? 3 : 5)];
    }
}' >"$work/list.tsv"
total_rows=$((chambers * per_chamber))

printf '[R10 PostgreSQL]\nDriver=%s\n' "$(find /usr/lib -name psqlodbcw.so | head -n 1)" \
  >"$work/odbcinst.ini"
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini R10_BENCH_PASSWORD=$R10_PG_APP_PASSWORD

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f\n", a - b}'; }
field() { sed -n "s/.*$1=\\([0-9.]*\\).*/\\1/p"; }

# measure NAME TIMES COMMAND...: whole-process seconds to NAME.wall, the
# program's own line to NAME.out.
measure() {
  local name=$1 times=$2 start end i
  shift 2
  : >"$work/$name.wall"
  : >"$work/$name.out"
  for ((i = 0; i < times; i++)); do
    start=$(now)
    "$@" >>"$work/$name.out"
    end=$(now)
    minus "$end" "$start" >>"$work/$name.wall"
  done
}

report() {
  local name=$1 label=$2 wall own trips
  wall=$(median <"$work/$name.wall")
  own=$(field seconds <"$work/$name.out" | median)
  trips=$(tail -n 1 "$work/$name.out" | field round_trips)
  printf '  %-44s %8.3f s  (work %7.3f s, %s round trips)\n' "$label" "$wall" "$own" "$trips"
}

report_psql() {
  printf '  %-44s %8.3f s\n' "$2" "$(median <"$work/$1.wall")"
}

printf 'fetch: %s rows of 6 columns; write: %s chambers x %s rows = %s rows; median of %s runs\n' \
  "$rows" "$chambers" "$per_chamber" "$total_rows" "$runs"
for delay in $delays; do
  "$relay" 127.0.0.1 "$R10_PG_PORT" "$delay" >"$work/relay.out" &
  relay_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^port=' "$work/relay.out" && break
    sleep 0.05
  done
  port=$(sed -n 's/^port=//p' "$work/relay.out")
  [ -n "$port" ] || { echo "bench_odbc: the relay did not start" >&2; exit 1; }
  # Rows from a server cursor, a thousand a block, as Oracle fetches; text
  # columns as varchar, as Oracle's VARCHAR2.
  printf '[bench]\nDriver=R10 PostgreSQL\nServername=127.0.0.1\nPort=%s\nDatabase=r10plant\n' \
    "$port" >"$work/odbc.ini"
  printf 'UseDeclareFetch=1\nFetch=1000\nTextAsLongVarchar=0\n' >>"$work/odbc.ini"

  measure fetch "$runs" "$bin" fetch bench r10app bench_rows
  grep -q "rows=$rows columns=6" "$work/fetch.out" ||
    { echo "bench_odbc: unexpected $(cat "$work/fetch.out")" >&2; exit 1; }
  measure psql_out "$runs" psql_on "$port" -c "\\copy (SELECT * FROM bench_rows) TO '/dev/null'"
  measure one_by_one 1 "$bin" write bench r10app clausula_in one-by-one "$chambers" "$per_chamber"
  measure batches "$runs" "$bin" write bench r10app clausula_in batches "$chambers" "$per_chamber"
  measure once "$runs" "$bin" write bench r10app clausula_in once-per-run "$chambers" \
    "$per_chamber"
  psql_on "$R10_PG_PORT" -c "SELECT count(*) FROM clausula_in" -t | grep -q "$per_chamber" ||
    { echo "bench_odbc: the list does not hold one chamber's rows" >&2; exit 1; }
  measure psql_in "$runs" psql_on "$port" -c "TRUNCATE clausula_in" \
    -c "\\copy clausula_in (chave, caracter, numero) FROM '$work/list.tsv'"
  stop_relay
  chunks=$(sed -n 's/^chunks=\([0-9/]*\).*/\1/p' "$work/relay.out")

  printf '%s us each way (the relay forwarded %s chunks client/server in all):\n' "$delay" "$chunks"
  report fetch "fetch, bench_odbc"
  report_psql psql_out "fetch, psql \\copy to /dev/null"
  awk -v a="$(median <"$work/fetch.wall")" -v b="$(median <"$work/psql_out.wall")" \
    'BEGIN {printf "  %-44s %8.2f\n", "fetch, ratio bench_odbc / psql", a / b}'
  report one_by_one "write, one statement a row (1 run)"
  report batches "write, parameter arrays per chamber"
  report once "write, once per run"
  report_psql psql_in "write, psql \\copy of the same rows"
done
