#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays the installed game from another
# folder: it must find its packaged assets and content network and show a chapter-2
# picture (not "No connection"). Also checks the desktop files that come with it.
set -u
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefix="$dir/prefix"
failures=0
passed=0

check() {  # check NAME COMMAND...: the command must succeed
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

if ! cmake --install "$build" --prefix "$prefix" >"$dir/install.log" 2>&1; then
  cat "$dir/install.log"
  echo "FAILED: cmake --install"
  exit 1
fi
for file in bin/reelquiz bin/reelquiz-content share/reelquiz/assets/fonts/Roboto-Regular.ttf \
            share/reelquiz/content share/applications/com.reelquiz.game.desktop \
            share/icons/hicolor/scalable/apps/reelquiz.svg share/metainfo/com.reelquiz.game.metainfo.xml \
            share/man/man6/reelquiz.6 share/doc/reelquiz/LICENSE share/doc/reelquiz/FONTS.txt; do
  check "installed $file" test -e "$prefix/$file"
done
if command -v desktop-file-validate >/dev/null; then
  check "desktop entry validates" desktop-file-validate "$prefix/share/applications/com.reelquiz.game.desktop"
fi
if command -v appstream-util >/dev/null; then
  check "metainfo validates" appstream-util validate-relax --nonet "$prefix/share/metainfo/com.reelquiz.game.metainfo.xml"
fi

game="$prefix/bin/reelquiz"
version=$(grep -m1 -o 'project(ReelQuiz[^)]*VERSION [0-9.]*' "$(dirname "$0")/../CMakeLists.txt" | grep -o '[0-9.]*$')
check "--version prints the project version" test "$("$game" --version)" = "reelquiz $version"

# From an unrelated folder, with nothing but the installed tree: chapter 2, level 1.
mkdir -p "$dir/elsewhere"
cd "$dir/elsewhere" || exit 1
data="$dir/data"
check "prefs set chapter" "$game" prefs set EnglishCurrentChapter 2 --data-dir "$data"
# The picture is read on a worker thread in real time while headless frames race ahead,
# so this asks the running game (over its automation input) until the picture shows
# with no "No connection" over it, for up to 10 s.
shows_picture() {  # shows_picture [EXTRA FLAGS...]
  local image=Main/QuestionBoard/BtBigImage/ImageFrame/ImageTips net=Main/QuestionBoard/BtBigImage/ImageFrame/TextNet
  local reply1 reply2 shown=1
  coproc GAME { "$game" --headless --scene Main --data-dir "$data" "$@" 2>>"$dir/err"; }
  echo "wait 3" >&"${GAME[1]}"; read -r reply1 <&"${GAME[0]}"
  for _ in $(seq 40); do
    printf 'wait 0.1\nfind %s\nfind %s\n' "$image" "$net" >&"${GAME[1]}"
    read -r reply1 <&"${GAME[0]}"; read -r reply1 <&"${GAME[0]}"; read -r reply2 <&"${GAME[0]}"
    if python3 -c "
import json,sys
image=json.loads(sys.argv[1])['node']; net=json.loads(sys.argv[2])['node']
sys.exit(0 if image['visible'] and image['image'].startswith('levelimage/') and not net['visible'] else 1)
" "$reply1" "$reply2"; then shown=0; break; fi
    sleep 0.25
  done
  echo quit >&"${GAME[1]}"
  wait "$GAME_PID"
  return $shown
}
check "installed game shows a chapter-2 picture, not 'No connection'" shows_picture
[ "$failures" = 0 ] || tail -20 "$dir/err"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
