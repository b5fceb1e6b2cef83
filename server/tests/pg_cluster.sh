#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL cluster of the server tests.
#   pg_cluster.sh start STATE_DIR   initdb in a new temp folder, start it on a unix
#                                   socket only, write STATE_DIR/conninfo
#   pg_cluster.sh stop STATE_DIR    stop it and remove the folder
# The tests' cluster skips fsync (nothing in it outlives the run); a third
# argument "durable" keeps it, for benchmarks.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state folder}
durability="-c fsync=off"
if [ "${3:-}" = durable ]; then durability=""; fi

bindir=""
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then bindir=$dir; break; fi
done
if [ -z "$bindir" ] && command -v initdb >/dev/null 2>&1; then bindir=$(dirname "$(command -v initdb)"); fi

# PostgreSQL refuses to run as root: then the cluster belongs to "postgres".
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_cluster() {
  [ -f "$state/cluster" ] || return 0
  local dir
  dir=$(cat "$state/cluster")
  if [ -n "$bindir" ] && [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf -- "$dir"
  rm -f "$state/cluster" "$state/conninfo"
}

case "$action" in
  start)
    mkdir -p "$state"
    stop_cluster
    if [ -z "$bindir" ]; then
      echo "PostgreSQL server binaries not found (install the Debian package postgresql):" \
           "the PostgreSQL storage tests cannot run" >&2
      exit 1
    fi
    dir=$(mktemp -d /tmp/reelquiz-pg.XXXXXX)
    echo "$dir" >"$state/cluster"
    if [ "$(id -u)" = 0 ]; then chown postgres "$dir"; fi
    as_owner "$bindir/initdb" -D "$dir/data" -A trust -U postgres --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    port=$((20000 + RANDOM % 30000))
    # No TCP at all: the port only names the socket file in our own folder.
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
      -o "-k $dir -p $port -c listen_addresses='' $durability -c max_connections=200" start >/dev/null ||
      { cat "$dir/log" >&2; exit 1; }
    echo "host=$dir port=$port user=postgres dbname=postgres" >"$state/conninfo"
    echo "PostgreSQL test cluster up: $(cat "$state/conninfo")"
    ;;
  stop)
    stop_cluster
    echo "PostgreSQL test cluster stopped"
    ;;
  *)
    echo "unknown action $action" >&2
    exit 2
    ;;
esac
