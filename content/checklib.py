"""What the content check scripts share: the report they print, reading JSON files,
the code points a font has, and the brightness of a card colour."""

import json
import os
import shutil
import subprocess


class Report:
    """Groups of checks, each with its errors and notes, printed at the end."""

    def __init__(self, script):
        self.script = script
        self.groups = []
        self.current = None

    def start(self, name):
        self.current = {"name": name, "errors": [], "notes": []}
        self.groups.append(self.current)

    def error(self, msg):
        self.current["errors"].append(msg)

    def note(self, msg):
        self.current["notes"].append(msg)

    def finish(self):
        passed = failed = 0
        for g in self.groups:
            print("[%s] %s" % ("FAIL" if g["errors"] else "ok", g["name"]))
            for n in g["notes"]:
                print("      " + n)
            for e in g["errors"]:
                print("   !! " + e)
            failed += bool(g["errors"])
            passed += not g["errors"]
        print("%s: %d passed, %d failed" % (self.script, passed, failed))
        return failed == 0


CONTENT_DIR = os.path.dirname(os.path.abspath(__file__))


def rel(path):
    """A path as the project names it (content/...)."""
    return os.path.relpath(path, os.path.dirname(CONTENT_DIR))


def load_json(path, rep):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        rep.error("%s: file missing" % rel(path))
    except (json.JSONDecodeError, UnicodeDecodeError) as e:
        rep.error("%s: not valid UTF-8 JSON (%s)" % (rel(path), e))
    return None


def font_charset(path):
    """Code points of a font, from fc-query's charset ranges; None when unavailable."""
    if not shutil.which("fc-query") or not os.path.exists(path):
        return None
    out = subprocess.run(["fc-query", "--format=%{charset}\n", path],
                         capture_output=True, text=True, check=False).stdout
    points = set()
    for token in out.split():
        lo, _, hi = token.partition("-")
        points.update(range(int(lo, 16), int(hi or lo, 16) + 1))
    return points or None
