#!/usr/bin/env bash
# Two devices of one player against the game server on loopback, played through the
# automation driver: device A logs in (a new account, the login gift), device B logs
# in to the same account and chooses to load A's progress ("yes") or keep its own
# ("no"). Usage: cloud_two_devices_test.sh GAME SERVER
set -euo pipefail
game="$1"
server="$2"
source "$(dirname "$0")/loopback_server.sh"

echo '{"APP_CFG_DB_OPEN": true, "APP_CFG_DATA_SAVE": true, "APP_CFG_EVENT_OPEN": true}' > "$work/config.json"
start_server

diamonds() {  # a store that never had a balance holds the starting 500
    "$game" prefs get Diamond --data-dir "$1" 2>/dev/null || echo 500
}

# A script that logs in with NAME and PASSWORD (create: the "New account" button).
login_script() {  # login_script NAME BUTTON
    # A fresh install opens the day's sign-in gift and the daily tasks first.
    cat <<SCRIPT
wait 4
tap Start/DialyRewardDialog/BackImage/BtClose
wait 1
tap Start/TaskDialog/BackImage/BtClose
wait 1
tap Start/HomePart/CloudLogin/BtLogin
wait 1
tap Start/FacebookDialog/BackImage/FirstLogin/BtLogin
wait 1
tap Start/SocialLoginDialog/BackImage/NameField
type $1
tap Start/SocialLoginDialog/BackImage/PasswordField
type popcorn-and-films
tap Start/SocialLoginDialog/BackImage/$2
wait 60
SCRIPT
}

run_device() {  # run_device DATA_DIR SCRIPT_FILE
    "$game" --headless --mute --data-dir "$1" --cloud-url "$url" --now 2026-12-24T10:00:00 --script "$2" \
        > "$2.out" 2> "$2.log" || { echo "FAIL: $2 stopped"; cat "$2.out"; failures=$((failures + 1)); }
    if grep -q '"ok":false' "$2.out"; then echo "FAIL: $2:"; grep '"ok":false' "$2.out"; failures=$((failures + 1)); fi
}

for choice in yes no; do
    name="reelfan-$choice"
    # Device A: a new account; the login gift lands on its 500 diamonds, and is saved.
    login_script "$name" BtCreate > "$work/a-$choice.txt"
    echo "expect Start/HomePart/CloudLogin/BtLogin/Text text Log out" >> "$work/a-$choice.txt"
    run_device "$work/A-$choice" "$work/a-$choice.txt"
    check "$choice: device A got the login gift" "$(diamonds "$work/A-$choice")" 1000

    # Device B: the same account is A's; it is asked which progress to keep.
    login_script "$name" BtLogin > "$work/b-$choice.txt"
    button=BtYes; [[ "$choice" == no ]] && button=BtNo
    cat >> "$work/b-$choice.txt" <<SCRIPT
expect Start/FacebookDialog/BackImage/Overwrite visible true
tap Start/FacebookDialog/BackImage/Overwrite/$button
wait 60
expect Start/FacebookDialog visible false
expect Start/LoadingDialog visible false
SCRIPT
    run_device "$work/B-$choice" "$work/b-$choice.txt"
    expected=1000; [[ "$choice" == no ]] && expected=500
    check "$choice: device B's diamonds" "$(diamonds "$work/B-$choice")" "$expected"
    if grep -q 'popcorn-and-films' "$work"/*.log "$work/server.log" "$work/B-$choice"/* 2>/dev/null; then
        echo "FAIL: the password was written down"; failures=$((failures + 1))
    fi
done

echo "$((4 - failures < 0 ? 0 : 4 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
