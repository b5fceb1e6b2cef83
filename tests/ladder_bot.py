#!/usr/bin/env python3
"""Plays the whole main ladder as a player would, from a fresh install to the
all-cleared dialog: the built game runs headless under automation, the bot reads
the screen, answers each question right from the authored catalogue and presses
through the tutorial and the result dialogs.

    ladder_bot.py GAME_BINARY CONTENT_MAIN_DIR
"""
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

CLEARED_KEYS = ("nolevel_1", "nolevel_3")  # the all-cleared dialog's words in content/config/texts.json
STALL_LIMIT = 60          # steps without progress before the bot gives up


def home_dialogs(usable):
    """Close buttons of the dialogs open over the home screen."""
    return sorted(p for p in usable if p.startswith("Start/") and p.endswith("Dialog/BackImage/BtClose"))


def cleared_texts(main_dir):
    """Every language's text for the all-cleared dialog."""
    with open(os.path.join(main_dir, "..", "config", "texts.json"), encoding="utf-8") as f:
        found = []

        def walk(node):
            if isinstance(node, dict):
                if node.get("Key") in CLEARED_KEYS and "Text" in node:
                    found.append(node["Text"])
                for v in node.values():
                    walk(v)
            elif isinstance(node, list):
                for v in node:
                    walk(v)

        walk(json.load(f))
        return found


def load_answers(main_dir):
    """Tip -> right answers (a tip shared by two questions maps to both)."""
    answers, count = {}, 0
    for path in sorted(glob.glob(os.path.join(main_dir, "chapter*.json"))):
        with open(path, encoding="utf-8") as f:
            for record in json.load(f)["LevelList"]:
                answers.setdefault(record["Tips"], set()).add(record["Answer"][0])
                count += 1
    return answers, count


class Game:
    def __init__(self, binary, data_dir):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen([binary, "--headless", "--data-dir", data_dir], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True,
                                     encoding="utf-8")

    def run(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()
        if not reply:
            raise RuntimeError("the game ended on: " + line)
        return json.loads(reply)

    def close(self):
        try:
            self.run("quit")
        except (RuntimeError, BrokenPipeError):
            pass
        self.proc.wait(timeout=30)


def main():
    binary, main_dir = sys.argv[1], sys.argv[2]
    answers, questions = load_answers(main_dir)
    data_dir = tempfile.mkdtemp(prefix="rq-ladder-")
    game = Game(binary, data_dir)
    answered, stalls, last_tip = 0, 0, None
    try:
        game.run("wait 3")
        while True:
            reply = game.run("dump")
            nodes = {n["path"]: n for n in reply["nodes"] if n["visible"]}
            usable = {p for p, n in nodes.items() if n.get("interactable")}

            def has(path):
                return path in nodes

            def tap(path, wait):
                # A tap that something covers is no progress.
                pressed = game.run("tap " + path).get("ok", False)
                game.run("wait %s" % wait)
                return pressed

            if has("Main/NoLevelDialog"):
                text = nodes.get("Main/NoLevelDialog/BackImage/TipsText", {}).get("text")
                if text not in cleared_texts(main_dir):
                    print("all-cleared dialog shows %r" % text)
                    return 1
                break
            progressed = True
            if has("TestInterstitial") and "TestInterstitial/BtClose" in usable:
                tap("TestInterstitial/BtClose", 0.5)
            elif has("Main/LevelResults/ChapterRewardDialog"):
                if "Main/LevelResults/ChapterRewardDialog/BackImage/BtNo" in usable:
                    tap("Main/LevelResults/ChapterRewardDialog/BackImage/BtNo", 1.2)
                else:
                    game.run("wait 0.5")
            elif has("Main/LevelResults/ShareDialog"):
                # After a chapter: the share puzzle; the bot goes on without it.
                if "Main/LevelResults/ShareDialog/BackImage/BtClose" in usable:
                    tap("Main/LevelResults/ShareDialog/BackImage/BtClose", 1)
                else:
                    game.run("wait 0.5")
            elif has("Main/LevelResults/LevelCompleteDialog"):
                if "Main/LevelResults/LevelCompleteDialog/BackImage/BtNext" in usable:
                    tap("Main/LevelResults/LevelCompleteDialog/BackImage/BtNext", 1)
                else:
                    game.run("wait 0.5")
            elif has("Main/GuideManager/Step8") and "Main/PropButtons/BtPropHint" in usable:
                tap("Main/PropButtons/BtPropHint", 1.5)  # the hint lesson answers for the player
                answered += 1
            elif has("Main/GuideManager/Normal") and not has("Main/GuideManager/Hand"):
                tap("Main/GuideManager/Normal", 0.3)
            elif reply["scene"] == "Start" and home_dialogs(usable):
                # The home screen greets a new player with its dialogs (the day's gift, the tasks).
                progressed = tap(home_dialogs(usable)[0], 1)
            elif reply["scene"] == "Start" and "Start/HomePart/PlayGroup/BtPlay" in usable:
                progressed = tap("Start/HomePart/PlayGroup/BtPlay", 1.5)
            elif reply["scene"] == "Main" and has("Main/AnswerBoard"):
                # A picture question shows its tip under the picture, a text question in the board.
                tip = (nodes.get("Main/QuestionBoard/TipsImage/TextTips2", {}).get("text")
                       or nodes.get("Main/QuestionBoard/TextTips", {}).get("text"))
                right = answers.get(tip)
                if not tip:
                    right = set()  # the board is still filling in
                elif right is None:
                    print("a question not in the catalogue: %r" % tip)
                    return 1
                button = None
                for i in range(1, 5):
                    item = "Main/AnswerBoard/AnswerItem%d/BtSelf" % i
                    if item in usable and nodes.get(item + "/TextAnswer", {}).get("text") in right:
                        button = item
                if button is None or tip == last_tip:
                    progressed = False  # a question still moving in, or the last one still leaving
                    game.run("wait 0.3")
                else:
                    tap(button, 1.5)
                    answered += 1
                    last_tip = tip
            else:
                progressed = False
                game.run("wait 0.5")
            stalls = 0 if progressed else stalls + 1
            if stalls > STALL_LIMIT:
                print("stuck after %d answers on %s; can press: %s" % (answered, reply["scene"], sorted(usable)))
                return 1
        prefs = game.run("prefs")["prefs"]
        print("ladder cleared: %d of %d questions answered, now at chapter %s"
              % (answered, questions, prefs.get("EnglishCurrentChapter")))
        if answered != questions:
            print("expected every question to be answered once")
            return 1
        return 0
    finally:
        game.close()
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
