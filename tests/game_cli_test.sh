#!/usr/bin/env bash
# Drives the game binary headless: flags, the prefs command, a scripted play of the
# demo scene with a screenshot, and progress surviving a restart.
set -u
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
passed=0

check() {  # check NAME COMMAND...: the command must succeed
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

exit_code() { "$@" >"$dir/out" 2>"$dir/err"; echo $?; }

# Flags: help, unknown flags and bad values.
check "help exits 0" test "$(exit_code "$game" --help)" = 0
check "help documents --headless" grep -q -- "--headless" "$dir/out"
for bad in "--frobnicate" "--seed x" "--now tomorrow" "--scale 99" "--log-level loud" "--data-dir" \
           "--now 2300-01-01T00:00:00" "--now 2026-12-23T08:30:00Z" "--now=2026-12-23T08:30:00junk" "--headless=1"; do
  # shellcheck disable=SC2086
  check "bad flag '$bad' exits 2" test "$(exit_code "$game" $bad)" = 2
  check "bad flag '$bad' says one line" test "$(wc -l <"$dir/err")" = 1
done
check "missing script exits 2" test "$(exit_code "$game" --headless --script "$dir/nope.txt")" = 2

# The prefs support command.
data="$dir/data"
check "prefs set" test "$(exit_code "$game" prefs set Diamond 120 --data-dir "$data")" = 0
check "prefs get" test "$("$game" prefs get Diamond --data-dir "$data")" = 120
check "prefs set keeps the type" test "$(exit_code "$game" prefs set Diamond lots --data-dir "$data")" = 2
check "prefs get missing key" test "$(exit_code "$game" prefs get Nope --data-dir "$data")" = 1

# A scripted play: tap, check, screenshot; stdout holds one JSON line per command.
cat >"$dir/play.rq" <<'SCRIPT'
# comments and blank lines are skipped
wait 0.5

tap Demo/BtTap
expect Demo/TextCount text Taps: 1
find Demo/BtTap
screenshot SHOT
prefs
SCRIPT
sed -i "s|SHOT|$dir/shot.png|" "$dir/play.rq"
check "script runs" test "$(exit_code "$game" --headless --scene Demo --data-dir "$data" --script "$dir/play.rq")" = 0
check "one JSON line per command" test "$(wc -l <"$dir/out")" = 6
check "every line is ok JSON" python3 -c "
import json,sys
lines=open('$dir/out').read().splitlines()
assert all(json.loads(l)['ok'] for l in lines), lines
assert json.loads(lines[3])['node']['path']=='Demo/BtTap'
assert json.loads(lines[5])['prefs']['DemoTaps']==1
"
check "screenshot is a 720x1280 PNG" python3 -c "
import struct
b=open('$dir/shot.png','rb').read(24)
assert b[:8]==b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', b[16:24])==(720,1280)
"

# Progress survives a restart; a failing command stops the script with its line.
printf 'expect Demo/TextCount text Taps: 1\ntap Demo/Nowhere\ntap Demo/BtTap\n' >"$dir/again.rq"
check "failing script exits 1" test "$(exit_code "$game" --headless --scene Demo --data-dir "$data" --script "$dir/again.rq")" = 1
check "progress kept and failure line reported" python3 -c "
import json
lines=[json.loads(l) for l in open('$dir/out').read().splitlines()]
assert lines[0]['ok'] and not lines[1]['ok'] and lines[1]['line']==2 and len(lines)==2, lines
"
check "the tap after the failure never ran" test "$("$game" prefs get DemoTaps --data-dir "$data")" = 1

# Automation from standard input.
check "automation over stdin" test "$(printf 'wait 0.1\nquit\nwait 1\n' | "$game" --headless --scene Demo --data-dir "$data" 2>/dev/null | wc -l)" = 2

# --flag=value works as --flag value does; --version names the project version.
check "--version" grep -q "^reelquiz [0-9]*\.[0-9]*\.[0-9]*$" <("$game" --version)
check "--flag=value" test "$(printf 'expect Demo/TextCount text Taps: 1\n' | "$game" --headless --scene=Demo --data-dir="$data" --now=2026-12-23T08:30:00 2>/dev/null)" = '{"ok":true}'

# SIGTERM and SIGINT end a driven run cleanly: exit 0, the store kept, the reason logged.
stop_with() {  # stop_with SIGNAL: a headless run in the middle of a day-long wait
  local pid
  printf 'tap Demo/BtTap\nwait 86400\n' >"$dir/long.rq"
  "$game" --headless --scene Demo --data-dir "$data" --script "$dir/long.rq" >"$dir/out" 2>"$dir/err" &
  pid=$!
  # A loaded machine can take seconds to start; the signal must land in the long wait.
  for _ in $(seq 600); do grep -q '"ok":true' "$dir/out" 2>/dev/null && break; sleep 0.05; done
  kill -s "$1" "$pid"
  wait "$pid"
}
taps=$("$game" prefs get DemoTaps --data-dir "$data")
check "SIGTERM exits 0" test "$(stop_with TERM; echo $?)" = 0
check "SIGTERM is logged" grep -q "stopped by signal 15" "$dir/err"
check "SIGINT exits 0" test "$(stop_with INT; echo $?)" = 0
check "the taps before the signals are kept" test "$("$game" prefs get DemoTaps --data-dir "$data")" = $((taps + 2))
stdin_stop() {  # a run waiting for its next command on standard input, held open by a writer
  local pid
  mkfifo "$dir/commands"
  sleep 30 >"$dir/commands" &
  local writer=$!
  "$game" --headless --scene Demo --data-dir "$data" <"$dir/commands" >/dev/null 2>"$dir/stdin-err" &
  pid=$!
  # The engine's first log line comes after the stop handlers are in place.
  for _ in $(seq 600); do grep -q "data folder" "$dir/stdin-err" 2>/dev/null && break; sleep 0.05; done
  kill -TERM "$pid"
  wait "$pid"
  local code=$?
  kill "$writer" 2>/dev/null
  return $code
}
check "automation over stdin ends on SIGTERM" stdin_stop

# The first home visit of a run: the dialogs built with the home screen have their words.
cat >"$dir/first.rq" <<'SCRIPT'
wait 3.2
# The first day's sign-in, then the task list it hands over to.
key Escape
wait 0.8
key Escape
key Escape
wait 0.8
dump
key Escape
wait 0.8
tap Start/GameHead/Container/BtShop
wait 0.8
dump
SCRIPT
check "first home visit runs" test "$(exit_code "$game" --headless --data-dir "$dir/first" --script "$dir/first.rq")" = 0
check "quit dialog and shop have their words on the first visit" python3 -c "
import json
lines=[json.loads(l) for l in open('$dir/out').read().splitlines()]
for dump, dialog in ((lines[6], 'Start/QuitDialog/'), (lines[11], 'Start/ShopDialog/')):
    texts=[n['text'] for n in dump['nodes'] if n['path'].startswith(dialog) and n['visible'] and n.get('text')]
    assert texts, dialog + ' shows no text'
    assert not any('????' in t for t in texts), texts
"

# The lucky wheel: a free spin stops on its prize, which collect pays once.
cat >"$dir/wheel.rq" <<'SCRIPT'
wait 3.3
# The day's sign-in and the task list come first.
key Escape
wait 0.5
key Escape
tap Start/HomePart/WheelButton/BtWheel
wait 8.6
expect Start/LuckyWheelDialog/BackImage/CollectButton visible true
tap Start/LuckyWheelDialog/BackImage/CollectButton
wait 1.5
expect Start/LuckyWheelDialog visible false
prefs
SCRIPT
check "wheel spin runs" test "$(exit_code "$game" --headless --data-dir "$dir/wheel" --script "$dir/wheel.rq")" = 0
check "the spin is spent and its prize paid" python3 -c "
import json
prefs=json.loads(open('$dir/out').read().splitlines()[-1])['prefs']
assert prefs['lunckywheelstate']==1, prefs.get('lunckywheelstate')
gained=prefs.get('Diamond',500)-500 + prefs.get('PropHint',1)-1 + prefs.get('PropTime',1)-1 + prefs.get('PropDeleteAnswer',1)-1
assert gained>0, gained
"

# The collection in chapter 4: chapter 1's answered questions, and gift 0 paid once.
for pref in "EnglishCurrentChapter 4" "EnglishCurrentLevel 2" "EnglishCurrentOrder 1"; do
  # shellcheck disable=SC2086
  "$game" prefs set $pref --data-dir "$dir/collect" >/dev/null
done
collect=Start/CollectDialog
cat >"$dir/collect.rq" <<SCRIPT
wait 3.3
key Escape
wait 0.5
key Escape
tap Start/HomePart/CollectButton/BtCollect
wait 0.8
tap $collect/BackImage/CollectList/Content/Collect0
wait 0.8
expect $collect/CollectQuestionPanel/BackImage/QuestionList/Content/CollectQuestionItem12 visible true
tap $collect/CollectQuestionPanel/BackImage/BtClose
tap $collect/BackImage/CollectList/Content/Gift0
wait 1
tap $collect/RewardDialog/BackImage/BtOK
wait 1.5
expect $collect/BackImage/CollectList/Content/Gift0 visible false
tap $collect/BackImage/CollectList/Content/Collect3
wait 0.8
expect $collect/CollectQuestionPanel/BackImage/QuestionList/Content/CollectQuestionItem4 visible true
expect $collect/CollectQuestionPanel/BackImage/QuestionList/Content/CollectQuestionItem5 visible false
prefs
SCRIPT
check "collection runs" test "$(exit_code "$game" --headless --data-dir "$dir/collect" --script "$dir/collect.rq")" = 0
check "the chapter gift is paid once and stays opened" python3 -c "
import json
prefs=json.loads(open('$dir/out').read().splitlines()[-1])['prefs']
assert prefs['collectgift0state']==1 and prefs['Diamond']==603, (prefs.get('collectgift0state'), prefs.get('Diamond'))
"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
