#!/usr/bin/env bash
# Runs the game binary against data folders it must not take over: one another game is
# using, and one whose store it cannot open. Either way it says why and exits, and
# what is in the folder stays as it was.
set -u
game=$1
dir=$(mktemp -d)
first=""
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
failures=0

fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# A game holds the folder (it waits for commands on a pipe that stays open).
data="$dir/data"
mkfifo "$dir/commands"
"$game" --headless --automation --data-dir "$data" <"$dir/commands" >"$dir/first.out" 2>"$dir/first.err" &
first=$!
exec 3>"$dir/commands"
echo "wait 0.1" >&3
for _ in $(seq 1 200); do
  grep -q '"ok":true' "$dir/first.out" 2>/dev/null && break
  sleep 0.05
done
grep -q '"ok":true' "$dir/first.out" || fail "the first game did not start"

# A second one on the same folder says so and exits without writing a thing.
before=$(cd "$data" && find . -type f -name 'prefs.db*' -exec md5sum {} + | sort)
"$game" --headless --script /dev/null --data-dir "$data" >"$dir/second.out" 2>"$dir/second.err"
code=$?
[ "$code" -ne 0 ] || fail "a second game on the folder exited $code"
grep -q "already running on the data folder $data" "$dir/second.err" || fail "the second game did not say why: $(cat "$dir/second.err")"
[ ! -s "$dir/second.out" ] || fail "the second game wrote replies"
after=$(cd "$data" && find . -type f -name 'prefs.db*' -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "the second game touched the store"

# Once the first has ended, the folder is free again.
echo "quit" >&3
exec 3>&-
wait "$first"
first=""
echo "quit" | "$game" --headless --automation --data-dir "$data" >/dev/null 2>"$dir/third.err" || fail "the folder stayed locked: $(cat "$dir/third.err")"

# A store the game cannot open (its write-ahead log is a folder) stops the game with
# the file named, and nothing is moved aside.
blocked="$dir/blocked"
echo "quit" | "$game" --headless --automation --data-dir "$blocked" >/dev/null 2>&1
rm -f "$blocked/prefs.db-wal" "$blocked/prefs.db-shm"
mkdir "$blocked/prefs.db-wal"
"$game" --headless --script /dev/null --data-dir "$blocked" >/dev/null 2>"$dir/blocked.err"
code=$?
[ "$code" -ne 0 ] || fail "a blocked store let the game start"
grep -q "cannot open the store $blocked/prefs.db" "$dir/blocked.err" || fail "no message names the store: $(cat "$dir/blocked.err")"
ls "$blocked" | grep -q damaged && fail "a healthy store was moved aside"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
