#!/usr/bin/env python3
"""Validates the content of the other game modes: the challenge catalogue,
the infinite true-or-false bank and the generated-player name lists.

Run from anywhere:  python3 content/check_modes.py
Exit code 0 when every check passes, 1 otherwise. Each problem is printed with
the file and the record it belongs to, so a content editor can find it.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata

from checklib import Report, font_charset, load_json, rel

HERE = os.path.dirname(os.path.abspath(__file__))
CHALLENGE = os.path.join(HERE, "challenge", "challenge.json")
INFINITE = os.path.join(HERE, "infinite", "infinite.json")
NAMES_DIR = os.path.join(HERE, "names")
MAIN_DIR = os.path.join(HERE, "main")

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TEXT_FONT = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"

# Challenge question classes (the record's Level field).
#   1 warm-up: emoji picture, exactly 2 answers
#   2 picture: emoji picture, 3 or 4 answers
#   3 plot:    text only, 4 answers
#   4 star:    text only, 4 answers (the draw favours it every 9th/10th question)
PICTURE_CLASSES = {1, 2}
ANSWER_COUNTS = {1: (2, 2), 2: (3, 4), 3: (4, 4), 4: (4, 4)}
MIN_PER_CLASS = {1: 8, 2: 30, 3: 30, 4: 20}
MIN_CHALLENGE = 100
MAX_TITLE = 28
MAX_TIP_PICTURE = 90     # tip under a picture
MAX_TIP_TEXT = 110       # text-only question, shown alone in large type
CHALLENGE_KEYS = ["ID", "Chapter", "Level", "Order", "Tips", "Answer", "Diamond", "ImageTips"]

# Infinite bank: the first climb asks 5, 6, 6, 6 and 7 questions of difficulties 1..5,
# so that is the hard floor; our own floor keeps a long run from repeating early.
CLIMB_MIN = {1: 5, 2: 6, 3: 6, 4: 6, 5: 7}
OWN_MIN_PER_DIFFICULTY = 40
MIN_INFINITE = 200
MAX_STATEMENT = 120
TRUE_SHARE = (0.35, 0.65)
INFINITE_ITEM_KEYS = ["ID", "Tips", "Answer", "Difficult"]

# Name lists: one file per language, named by the language's text-table code.
LANGUAGE_CODES = ["en", "de", "fr", "es", "jp", "pt", "ru", "ro", "ab", "it"]
NAME_KEYS = ["BoyNameList", "GirlNameList"]
MIN_NAMES_FULL = 30      # the ranking needs 30 distinct generated players
MIN_NAMES_PER_LIST_EN = 10
NAME_LEN = (3, 16)
DEFAULT_NICK = "You"     # a fresh player's nickname; no rival may carry it

LUMINANCE = (0.015, 0.30)  # medium-dark card, so large emoji stand out


def norm_title(s):
    """Comparison form of a title: case, accents and punctuation ignored."""
    s = unicodedata.normalize("NFKD", s)
    s = "".join(c for c in s if not unicodedata.combining(c))
    return re.sub(r"[^0-9a-z½]+", " ", s.lower()).strip()


def words(s):
    return norm_title(s).split()


def contains_words(haystack, needle):
    h, n = words(haystack), words(needle)
    return bool(n) and any(h[i:i + len(n)] == n for i in range(len(h) - len(n) + 1))


def emoji_clusters(text):
    """Splits a rebus into emoji. Only single code points (optionally followed by the
    emoji presentation selector U+FE0F) are accepted: joined sequences, skin tones,
    flags and keycaps are ligatures whose presence the charset cannot prove."""
    clusters, problems = [], []
    for ch in text:
        cp = ord(ch)
        if cp == 0xFE0F:
            if not clusters or clusters[-1].endswith("\ufe0f"):
                problems.append("stray U+FE0F")
            else:
                clusters[-1] += ch
        elif cp == 0x200D or 0x1F3FB <= cp <= 0x1F3FF or 0x1F1E6 <= cp <= 0x1F1FF \
                or cp == 0x20E3 or 0xE0020 <= cp <= 0xE007F:
            problems.append("U+%04X (joined, modified or flag sequences are not allowed)" % cp)
        elif cp < 0x80 or ch.isspace():
            problems.append("plain character %r" % ch)
        else:
            clusters.append(ch)
    return clusters, problems


def luminance(hex_colour):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def check_text_glyphs(text, where, text_chars, rep):
    if text_chars is None:
        return
    missing = sorted({c for c in text if ord(c) not in text_chars})
    if missing:
        rep.error("%s: characters not in the text font: %s"
                  % (where, " ".join("U+%04X" % ord(c) for c in missing)))


def main_catalogue():
    """Right answers and rebuses of the main ladder, when its files exist."""
    answers, rebuses = {}, {}
    for path in sorted(glob.glob(os.path.join(MAIN_DIR, "chapter*.json"))):
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for r in data.get("LevelList", []) if isinstance(data, dict) else []:
            if isinstance(r, dict) and isinstance(r.get("Answer"), list) and r["Answer"]:
                answers[norm_title(str(r["Answer"][0]))] = os.path.basename(path)
            pic = r.get("Picture") if isinstance(r, dict) else None
            if isinstance(pic, dict) and isinstance(pic.get("Emoji"), str):
                rebuses[pic["Emoji"].replace("\ufe0f", "")] = os.path.basename(path)
    return answers, rebuses


def check_challenge(rep, emoji_chars, text_chars):
    rep.start("challenge catalogue: shape and order (%s)" % rel(CHALLENGE))
    data = load_json(CHALLENGE, rep)
    if data is None:
        return
    if not isinstance(data, dict) or list(data.keys()) != ["LevelList"] \
            or not isinstance(data["LevelList"], list):
        rep.error("top level must be an object with the single list \"LevelList\"")
        return
    recs = data["LevelList"]
    good = []
    for i, r in enumerate(recs):
        where = "record %d" % i
        if not isinstance(r, dict):
            rep.error("%s: not an object" % where)
            continue
        keys = list(r.keys())
        expected = CHALLENGE_KEYS + (["Picture"] if "Picture" in r else [])
        if keys != expected:
            rep.error("%s: fields must be %s in this order, found %s" % (where, expected, keys))
            continue
        types = {"ID": int, "Chapter": int, "Level": int, "Order": int, "Tips": str,
                 "Answer": list, "Diamond": int, "ImageTips": str}
        bad = [k for k, t in types.items() if type(r[k]) is not t]
        if bad:
            rep.error("%s: wrong type for %s" % (where, ", ".join(bad)))
            continue
        if r["ID"] != i:
            rep.error("%s: ID %d, expected %d (IDs count from 0 in file order)" % (where, r["ID"], i))
        if r["Chapter"] != 1:
            rep.error("ID %d: Chapter must be 1" % r["ID"])
        if r["Level"] not in ANSWER_COUNTS:
            rep.error("ID %d: Level (question class) %r is not 1 to 4" % (r["ID"], r["Level"]))
            continue
        if r["Diamond"] != 0:
            rep.error("ID %d: Diamond must be 0 (the challenge pays no diamonds)" % r["ID"])
        good.append(r)
    # New questions are appended after the last one, whatever their class, so that the
    # IDs and picture names already out stay put: only the order within a class counts.
    per_class = {c: [r for r in good if r["Level"] == c] for c in ANSWER_COUNTS}
    for c, rs in per_class.items():
        orders = [r["Order"] for r in rs]
        if orders != list(range(1, len(rs) + 1)):
            rep.error("class %d: Order must run 1..%d without gaps" % (c, len(rs)))
        if len(rs) < MIN_PER_CLASS[c]:
            rep.error("class %d: %d questions, at least %d wanted" % (c, len(rs), MIN_PER_CLASS[c]))
    if len(good) < MIN_CHALLENGE:
        rep.error("%d questions, at least %d wanted" % (len(good), MIN_CHALLENGE))
    rep.note("%d questions: class 1 warm-up %d, class 2 picture %d, class 3 plot %d, class 4 star %d"
             % (len(good), *(len(per_class[c]) for c in (1, 2, 3, 4))))

    rep.start("challenge catalogue: answers and tips")
    rights = {}
    for r in good:
        rights.setdefault(norm_title(r["Answer"][0]) if r["Answer"] and isinstance(r["Answer"][0], str) else "", []).append(r["ID"])
    for title, ids in rights.items():
        if len(ids) > 1:
            rep.error("the same film is the right answer of IDs %s" % ids)
    tips_seen = {}
    for r in good:
        rid, ans, tip = r["ID"], r["Answer"], r["Tips"]
        lo, hi = ANSWER_COUNTS[r["Level"]]
        if not all(isinstance(a, str) for a in ans):
            rep.error("ID %d: every answer must be text" % rid)
            continue
        if not lo <= len(ans) <= hi:
            rep.error("ID %d: class %d needs %s answers, found %d"
                      % (rid, r["Level"], lo if lo == hi else "%d to %d" % (lo, hi), len(ans)))
        normed = [norm_title(a) for a in ans]
        if len(set(normed)) != len(normed):
            rep.error("ID %d: duplicate answers %s" % (rid, ans))
        for a in ans:
            if a != a.strip() or not a or "  " in a:
                rep.error("ID %d: badly spaced answer %r" % (rid, a))
            if len(a) > MAX_TITLE:
                rep.error("ID %d: answer %r is longer than %d characters" % (rid, a, MAX_TITLE))
            check_text_glyphs(a, "ID %d answer" % rid, text_chars, rep)
        for a in ans[1:]:
            other = rights.get(norm_title(a))
            if other:
                rep.error("ID %d: wrong answer %r is the right answer of ID %s" % (rid, a, other))
        limit = MAX_TIP_PICTURE if r["Level"] in PICTURE_CLASSES else MAX_TIP_TEXT
        if not tip or tip != tip.strip() or not tip.endswith("."):
            rep.error("ID %d: the tip must be one trimmed sentence ending with a full stop" % rid)
        if len(tip) > limit:
            rep.error("ID %d: tip has %d characters, at most %d" % (rid, len(tip), limit))
        if ans and contains_words(tip, ans[0]):
            rep.error("ID %d: the tip gives away the title %r" % (rid, ans[0]))
        key = norm_title(tip)
        if key in tips_seen:
            rep.error("ID %d: same tip as ID %d" % (rid, tips_seen[key]))
        tips_seen[key] = rid
        check_text_glyphs(tip, "ID %d tip" % rid, text_chars, rep)

    rep.start("challenge catalogue: pictures")
    if emoji_chars is None:
        rep.error("cannot read the emoji font %s with fc-query; install fonts-noto-color-emoji "
                  "and fontconfig" % EMOJI_FONT)
    names_seen, rebus_seen = {}, {}
    n_pictures = 0
    for r in good:
        rid, pic = r["ID"], r.get("Picture")
        if r["Level"] not in PICTURE_CLASSES:
            if r["ImageTips"] != "" or pic is not None:
                rep.error("ID %d: class %d is text-only: ImageTips must be empty and no Picture"
                          % (rid, r["Level"]))
            continue
        n_pictures += 1
        want = "c%04d" % (rid + 1)
        if r["ImageTips"] != want:
            rep.error("ID %d: ImageTips %r, expected %r" % (rid, r["ImageTips"], want))
        if r["ImageTips"] in names_seen:
            rep.error("ID %d: picture name %r already used by ID %d"
                      % (rid, r["ImageTips"], names_seen[r["ImageTips"]]))
        names_seen[r["ImageTips"]] = rid
        if not isinstance(pic, dict) or list(pic.keys()) != ["Emoji", "Card"] \
                or not all(isinstance(v, str) for v in pic.values()):
            rep.error("ID %d: Picture must be {\"Emoji\": text, \"Card\": text}" % rid)
            continue
        clusters, problems = emoji_clusters(pic["Emoji"])
        for p in problems:
            rep.error("ID %d: rebus %s" % (rid, p))
        if not 1 <= len(clusters) <= 5:
            rep.error("ID %d: rebus has %d emoji, 1 to 5 wanted" % (rid, len(clusters)))
        if emoji_chars is not None:
            for c in clusters:
                if ord(c[0]) not in emoji_chars:
                    rep.error("ID %d: emoji U+%04X is not in the emoji font" % (rid, ord(c[0])))
        bare = pic["Emoji"].replace("\ufe0f", "")
        if bare in rebus_seen:
            rep.error("ID %d: same rebus as ID %d" % (rid, rebus_seen[bare]))
        rebus_seen[bare] = rid
        if not re.fullmatch(r"#[0-9A-F]{6}", pic["Card"]):
            rep.error("ID %d: Card %r must be #RRGGBB in capitals" % (rid, pic["Card"]))
        else:
            lum = luminance(pic["Card"])
            if not LUMINANCE[0] <= lum <= LUMINANCE[1]:
                rep.error("ID %d: Card %s has luminance %.3f; keep it medium-dark (%.3f to %.3f)"
                          % (rid, pic["Card"], lum, *LUMINANCE))
    rep.note("%d pictures checked against %s" % (n_pictures, os.path.basename(EMOJI_FONT)))

    rep.start("challenge catalogue: no overlap with the main ladder")
    main_answers, main_rebuses = main_catalogue()
    if not main_answers:
        rep.note("no main catalogue found in %s; overlap not checked" % rel(MAIN_DIR))
        return
    for r in good:
        if r["Answer"] and isinstance(r["Answer"][0], str):
            hit = main_answers.get(norm_title(r["Answer"][0]))
            if hit:
                rep.error("ID %d: %r is already a main-ladder film (%s)" % (r["ID"], r["Answer"][0], hit))
        pic = r.get("Picture")
        if isinstance(pic, dict) and isinstance(pic.get("Emoji"), str):
            hit = main_rebuses.get(pic["Emoji"].replace("\ufe0f", ""))
            if hit:
                rep.error("ID %d: the rebus is identical to one in %s" % (r["ID"], hit))
    rep.note("compared with %d main-ladder films" % len(main_answers))


def check_infinite(rep, text_chars):
    rep.start("infinite bank: shape (%s)" % rel(INFINITE))
    data = load_json(INFINITE, rep)
    if data is None:
        return
    if not isinstance(data, dict) or list(data.keys()) != ["LevelDifficultList"] \
            or not isinstance(data["LevelDifficultList"], list):
        rep.error("top level must be an object with the single list \"LevelDifficultList\"")
        return
    entries = data["LevelDifficultList"]
    if [e.get("Difficult") if isinstance(e, dict) else None for e in entries] != [1, 2, 3, 4, 5]:
        rep.error("LevelDifficultList must hold difficulties 1, 2, 3, 4, 5 in that order")
        return
    items_by_d = {}
    for e in entries:
        d = e["Difficult"]
        if list(e.keys()) != ["Difficult", "LevelList"] or not isinstance(e["LevelList"], list):
            rep.error("difficulty %d: fields must be Difficult, LevelList" % d)
            continue
        items = []
        for i, it in enumerate(e["LevelList"]):
            where = "difficulty %d item %d" % (d, i)
            if not isinstance(it, dict) or list(it.keys()) != INFINITE_ITEM_KEYS:
                rep.error("%s: fields must be %s in this order" % (where, INFINITE_ITEM_KEYS))
                continue
            if type(it["ID"]) is not int or type(it["Difficult"]) is not int \
                    or not isinstance(it["Tips"], str) or not isinstance(it["Answer"], str):
                rep.error("%s: wrong field types" % where)
                continue
            items.append(it)
        ids = [it["ID"] for it in items]
        if ids and ids != list(range(ids[0], ids[0] + len(ids))):
            rep.error("difficulty %d: IDs must ascend consecutively (the pool is the ID range)" % d)
        items_by_d[d] = items

    rep.start("infinite bank: statements and difficulty counts")
    all_ids, tips_seen, total = {}, {}, 0
    for d, items in items_by_d.items():
        trues = 0
        for it in items:
            rid = it["ID"]
            if rid in all_ids:
                rep.error("ID %d used in difficulties %d and %d" % (rid, all_ids[rid], d))
            all_ids[rid] = d
            if it["Difficult"] != d:
                rep.error("ID %d: Difficult %d inside the list of difficulty %d" % (rid, it["Difficult"], d))
            if it["Answer"] not in ("TRUE", "FALSE"):
                rep.error("ID %d: Answer must be \"TRUE\" or \"FALSE\" in capitals, found %r"
                          % (rid, it["Answer"]))
            trues += it["Answer"] == "TRUE"
            tip = it["Tips"]
            if not tip or tip != tip.strip() or not tip.endswith("."):
                rep.error("ID %d: the statement must be one trimmed sentence ending with a full stop" % rid)
            if len(tip) > MAX_STATEMENT:
                rep.error("ID %d: statement has %d characters, at most %d" % (rid, len(tip), MAX_STATEMENT))
            key = norm_title(tip)
            if key in tips_seen:
                rep.error("ID %d: same statement as ID %d" % (rid, tips_seen[key]))
            tips_seen[key] = rid
            check_text_glyphs(tip, "ID %d" % rid, text_chars, rep)
        n = len(items)
        total += n
        if n < CLIMB_MIN[d]:
            rep.error("difficulty %d: %d statements; the first climb alone needs %d" % (d, n, CLIMB_MIN[d]))
        if n < OWN_MIN_PER_DIFFICULTY:
            rep.error("difficulty %d: %d statements, at least %d wanted" % (d, n, OWN_MIN_PER_DIFFICULTY))
        share = trues / n if n else 0
        if n and not TRUE_SHARE[0] <= share <= TRUE_SHARE[1]:
            rep.error("difficulty %d: %.0f%% true statements; keep it between %.0f%% and %.0f%%"
                      % (d, share * 100, TRUE_SHARE[0] * 100, TRUE_SHARE[1] * 100))
        rep.note("difficulty %d: %d statements (%d true, %d false)" % (d, n, trues, n - trues))
    if total < MIN_INFINITE:
        rep.error("%d statements in all, at least %d wanted" % (total, MIN_INFINITE))
    rep.note("%d statements in all" % total)


def check_names(rep, text_chars):
    rep.start("player names (%s)" % rel(NAMES_DIR))
    files = sorted(glob.glob(os.path.join(NAMES_DIR, "names_*.json")))
    codes = [os.path.basename(p)[len("names_"):-len(".json")] for p in files]
    if "en" not in codes:
        rep.error("names_en.json is missing")
    for path, code in zip(files, codes):
        fname = os.path.basename(path)
        if code not in LANGUAGE_CODES:
            rep.error("%s: unknown language code %r (use one of %s)" % (fname, code, ", ".join(LANGUAGE_CODES)))
        data = load_json(path, rep)
        if data is None:
            continue
        if not isinstance(data, dict) or list(data.keys()) != NAME_KEYS \
                or not all(isinstance(data[k], list) for k in NAME_KEYS):
            rep.error("%s: must be an object with the lists %s in this order" % (fname, NAME_KEYS))
            continue
        seen = {}
        for k in NAME_KEYS:
            for name in data[k]:
                if not isinstance(name, str):
                    rep.error("%s: %s holds a non-text entry %r" % (fname, k, name))
                    continue
                if not NAME_LEN[0] <= len(name) <= NAME_LEN[1]:
                    rep.error("%s: %r must have %d to %d characters" % (fname, name, *NAME_LEN))
                if any(c.isspace() or unicodedata.category(c).startswith("C") for c in name):
                    rep.error("%s: %r contains spaces or control characters" % (fname, name))
                if name.casefold() == DEFAULT_NICK.casefold():
                    rep.error("%s: %r is the default player nickname" % (fname, name))
                if name.casefold() in seen:
                    rep.error("%s: %r appears twice (rivals are told apart by name)" % (fname, name))
                seen[name.casefold()] = k
                check_text_glyphs(name, "%s %r" % (fname, name), text_chars, rep)
        boys, girls = len(data["BoyNameList"]), len(data["GirlNameList"])
        if code == "en":
            if boys + girls < MIN_NAMES_FULL:
                rep.error("%s: %d names; the ranking needs at least %d" % (fname, boys + girls, MIN_NAMES_FULL))
            if min(boys, girls) < MIN_NAMES_PER_LIST_EN:
                rep.error("%s: each list needs at least %d names" % (fname, MIN_NAMES_PER_LIST_EN))
        elif min(boys, girls) < 1:
            rep.error("%s: each list needs at least one name" % fname)
        extra = "" if boys + girls >= MIN_NAMES_FULL else \
            " (starter list: fill to %d before enabling the challenge in this language)" % MIN_NAMES_FULL
        rep.note("%s: %d boy, %d girl names%s" % (fname, boys, girls, extra))


def main():
    rep = Report("check_modes")
    emoji_chars = font_charset(EMOJI_FONT)
    text_chars = font_charset(TEXT_FONT)
    check_challenge(rep, emoji_chars, text_chars)
    check_infinite(rep, text_chars)
    check_names(rep, text_chars)
    if text_chars is None:
        rep.groups[0]["notes"].append("text font %s not found; glyph coverage of texts not checked" % TEXT_FONT)
    return 0 if rep.finish() else 1


if __name__ == "__main__":
    sys.exit(main())
