# Shared by the driver tests that play against the game server on loopback: a work
# folder removed on exit (stopping the server), the check helper, and start_server.
# Source it after setting `game` and `server`.
work="$(mktemp -d)"
server_pid=""
cleanup() {
    if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check LABEL ACTUAL EXPECTED
    if [[ "$2" == "$3" ]]; then echo "ok: $1"; else echo "FAIL: $1: got '$2', expected '$3'"; failures=$((failures + 1)); fi
}

# start_server [extra server arguments...]: listens on a free loopback port with
# $work/config.json and sets `port` and `url`, or ends the test when it does not start.
start_server() {
    "$server" --listen 127.0.0.1:0 --data-dir "$work/server" --config "$work/config.json" "$@" \
        > "$work/server.out" 2> "$work/server.log" &
    server_pid=$!
    port=""
    for _ in $(seq 200); do
        port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")"
        [[ -n "$port" ]] && break
        sleep 0.05
    done
    [[ -n "$port" ]] || { echo "FAIL: the server did not start"; cat "$work/server.log"; exit 1; }
    url="http://127.0.0.1:$port"
}
