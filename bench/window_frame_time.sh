#!/bin/sh
# Frame time of the level screen in a real window drawn by SDL's software renderer, under
# a virtual X server: plays about 30 s (an answer every 6 s) and prints the game's
# "[FrameTime]" log lines, one per 10 s of play. Needs xvfb-run (Debian package xvfb).
#   bench/window_frame_time.sh [BUILD_DIR]     (default: build)
set -eu
build=${1:-build}
game="$build/reelquiz"
[ -x "$game" ] || { echo "no game at $game: build first" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/reel-frametime-XXXXXX")
trap 'rm -rf "$work"' EXIT
{
    echo "wait 2"
    for _ in 1 2 3 4 5; do
        echo "key 1"
        echo "wait 6"
    done
    echo "quit"
} > "$work/play.txt"
SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$game" --data-dir "$work/data" --scale 1 --scene Main --mute --log-level debug \
    --script "$work/play.txt" >/dev/null 2>"$work/log.txt" || { cat "$work/log.txt" >&2; exit 1; }
grep -F "[FrameTime]" "$work/log.txt"
