#!/usr/bin/env bash
# The game's cloud notices against the game server on loopback, played through the
# automation driver: the optional update notice (its store page, its daily limit), a
# deep link the game was started with, the cross-promotion list, a pushed message
# fetched while running, and the forced update notice whose only ways out are the
# store page and leaving. Usage: cloud_notices_test.sh GAME SERVER [SHOTS_DIR]
set -euo pipefail
game="$1"
server="$2"
shots="${3:-}"
source "$(dirname "$0")/loopback_server.sh"
[[ -n "$shots" ]] || shots="$work/shots"
mkdir -p "$shots" "$work/files/spread"

# The services know the version in four parts ("0.1.0" is 0.1.0.0).
version="$("$game" --version | awk '{print $2}')"
while [[ "$(tr -cd . <<< "$version" | wc -c)" -lt 3 ]]; do version="$version.0"; done

# A small picture for the one cross-promotion entry, served from the file store.
python3 - "$work/files/spread/1.png" <<'PY'
import struct, sys, zlib
w = h = 64
rows = b"".join(b"\x00" + b"".join(bytes((40 + x * 3, 90 + y * 2, 200)) for x in range(w)) for y in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

write_config() {  # write_config UPDATE_JSON_TEXT
    python3 - "$work/config.json" "$1" "$port_hint" <<'PY'
import json, sys
path, update, port = sys.argv[1], sys.argv[2], sys.argv[3]
spread = {"version": 1, "spreaders": [{"ID": 1, "pngAddress": "http://127.0.0.1:%s/files/spread/1.png" % port,
                                         "homepage": "https://games.example/popcorn-puzzles"}]}
json.dump({"APP_CFG_DB_OPEN": True, "APP_CFG_DATA_SAVE": True, "APP_CFG_EVENT_OPEN": True,
           "APP_CFG_UPDATE": update, "APP_CFG_LINK_DOWNLOAD": "https://store.example/apps/reelquiz",
           "SpreadConf": json.dumps(spread)}, open(path + ".part", "w"))
import os; os.replace(path + ".part", path)
PY
}

port_hint=0
write_config '{"NeedUpdate": true, "IsForced": false, "DayLimited": 1}'
start_server --files "$work/files"
port_hint="$port"
write_config '{"NeedUpdate": true, "IsForced": false, "DayLimited": 1}'
sleep 1.2  # the server looks at its configuration again each second

run() {  # run NAME EXPECTED_EXIT [extra game arguments...] < script
    local name="$1" expected="$2"
    shift 2
    cat > "$work/$name.txt"
    local code=0
    "$game" --headless --mute --data-dir "$work/data" --cloud-url "$url" --now 2026-12-24T10:00:00 \
        --script "$work/$name.txt" "$@" > "$work/$name.out" 2> "$work/$name.log" || code=$?
    check "$name: exit code" "$code" "$expected"
    if grep -q '"ok":false' "$work/$name.out"; then
        echo "FAIL: $name:"; grep '"ok":false' "$work/$name.out"; failures=$((failures + 1))
    fi
}

# 1. A fresh start opened by a link: the optional notice over the day's first dialogs.
run first 0 'reelquiz://open?referrer=utm_source%3Dnewsletter%26utm_campaign%3Dwinter%2Bfilms' <<SCRIPT
wait 4
expect Start/UpdateDialog visible true
expect Start/UpdateDialog/BackImage/TextTile text Note
expect Start/UpdateDialog/BackImage/TextTips text The latest version is ready.
expect Start/UpdateDialog/BackImage/BtYes/TextGo text GO NOW
expect Start/UpdateDialog/BackImage/BtExit visible false
screenshot $shots/update-optional.png
tap Start/UpdateDialog/BackImage/BtYes
wait 0.5
expect-url https://store.example/apps/reelquiz
expect Start/UpdateDialog visible true
tap Start/UpdateDialog/BackImage/BtYes
wait 0.5
tap Start/UpdateDialog/BackImage/BtNo
wait 0.5
expect Start/UpdateDialog visible false
tap Start/DialyRewardDialog/BackImage/BtClose
wait 1
tap Start/TaskDialog/BackImage/BtClose
wait 1
expect Start/HomePart/SpreadButton/BtMoreGames visible true
screenshot $shots/home-more-games.png
tap Start/HomePart/SpreadButton/BtMoreGames
wait 1
expect Start/SpreadDialog visible true
expect Start/SpreadDialog/BackImage/Items/BtItem1/ImgItem image spread/1
screenshot $shots/more-games.png
tap Start/SpreadDialog/BackImage/Items/BtItem1
wait 0.3
expect-url https://games.example/popcorn-puzzles
key Escape
wait 0.5
expect Start/SpreadDialog visible false
tap Start/HomePart/SpreadButton/BtMoreGames
wait 1
tap Start/SpreadDialog/BackImage/Items/BtItem1
wait 0.3
expect-url https://games.example/popcorn-puzzles
SCRIPT
opened="$(grep -c '\[Host\] open https://games.example/popcorn-puzzles' "$work/first.log" || true)"
check "one opening per tap after two showings" "$opened" 2
check "the store page opened once per press" "$(grep -c '\[Host\] open https://store.example' "$work/first.log" || true)" 2
check "the link reached analytics with its referrer" \
    "$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("event") == "custom:fb:dylink":
        p = e["params"]; print(p.get("utm_source"), p.get("utm_campaign"))
' "$work/data/analytics-second.jsonl")" "newsletter winter+films"
grep -q 'Received dynamic link reelquiz://open?referrer=' "$work/first.log" || { echo "FAIL: the link was not logged"; failures=$((failures + 1)); }

# 2. The same day: the notice's daily limit is spent. A message pushed for this device
#    arrives while the game runs.
uid="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["uid"])' "$work/data/cloud-session.json")"
"$server" --data-dir "$work/server" --push "$uid" \
    --message '{"notification": {"title": "New pictures", "body": "Twelve new films to guess."}, "data": {"chapter": "7"}}' \
    2>> "$work/server.log"
run second 0 <<SCRIPT
wait 10
expect Start/UpdateDialog visible false
SCRIPT
grep -q '\[SdkManager OnMessageReceived\] title: New pictures' "$work/second.log" \
    && echo "ok: the pushed message was fetched and logged" \
    || { echo "FAIL: the pushed message did not arrive"; failures=$((failures + 1)); }
grep -q '\[SdkManager OnMessageReceived\] data: chapter: 7' "$work/second.log" \
    || { echo "FAIL: the message's data was not logged"; failures=$((failures + 1)); }

# 3. A forced notice for this version: Escape does not close it; exit leaves the game.
write_config "{\"NeedUpdate\": true, \"IsForced\": true, \"ForcedVer\": \"$version\", \"DayLimited\": 1}"
sleep 1.2
run forced 0 <<SCRIPT
wait 4
expect Start/UpdateDialog visible true
expect Start/UpdateDialog/BackImage/TextTile text Welcome Back
expect Start/UpdateDialog/BackImage/BtYes/TextGo text UPDATE
expect Start/UpdateDialog/BackImage/BtNo visible false
expect Start/UpdateDialog/BackImage/BtExit visible true
key Escape
wait 0.5
expect Start/UpdateDialog visible true
screenshot $shots/update-forced.png
tap Start/UpdateDialog/BackImage/BtExit
wait 1
expect Start/UpdateDialog visible false
SCRIPT
lines="$(wc -l < "$work/forced.out")"
check "the exit button ended the run before the last command" "$lines" 11

if (( failures > 0 )); then echo "$failures check(s) failed"; exit 1; fi
echo "all cloud notice checks passed"
