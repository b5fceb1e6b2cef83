#!/usr/bin/env python3
"""Validates the main film catalogue: content/main/chapter01.json ... chapter40.json.

Run from anywhere:  python3 content/main/check_emoji.py [--partial]
  --partial   check only the chapters written so far (chapter01 up to the first
              missing file) instead of requiring all twenty.

Checks: file and record shape (fields in order), the ID / Chapter / Level / Order
ladder, answers (count, length, no duplicates, no film twice, no wrong answer that is
another question's right answer), tips (length, one sentence, no title, no quotes),
picture names, the emoji rebus (1 to 5 emoji, every code point in the emoji font, and,
where hb-shape is installed, every emoji drawn as one glyph of that font), card colours
(medium-dark so large emoji stand out), and that every text character is in the text
font. Prints one line per group of checks and ends with
"check_emoji: N passed, N failed"; the exit code is 0 only when all pass.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from checklib import Report, font_charset

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
CHALLENGE = os.path.join(CONTENT, "challenge", "challenge.json")

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TEXT_FONT = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"

CHAPTERS = 40
LEVELS = 4
ORDERS = 3
FIRST_CHAPTER_NAMES = 1          # chapter 1 pictures are "movie<ID+1>", later "new-movie-<ID+1>"
SHORT_ANSWER_CHAPTERS = 5        # 2 or 3 answers are allowed only up to this chapter
MIN_FOUR_SHARE = 0.75            # most questions offer all four buttons
MAX_TITLE = 28
MAX_TIP = 90
MAX_CHAPTER_TITLE = 24
MAX_EMOJI = 5
MIN_CARDS_PER_CHAPTER = 8        # picture tints vary within a chapter
LUMINANCE = (0.015, 0.30)        # medium-dark card, so large emoji stand out

FILE_KEYS = ["Chapter", "Title", "Card", "LevelList"]
RECORD_KEYS = ["ID", "Chapter", "Level", "Order", "Tips", "Answer", "Diamond",
               "ImageTips", "Picture"]
PICTURE_KEYS = ["Emoji", "Card"]
HEX_COLOUR = re.compile(r"^#[0-9A-F]{6}$")

VS16, ZWJ, KEYCAP = 0xFE0F, 0x200D, 0x20E3
SKIN_TONES = range(0x1F3FB, 0x1F400)
TAGS = range(0xE0020, 0xE0080)
REGIONAL = range(0x1F1E6, 0x1F200)


def norm_title(s):
    """Comparison form of a title: case, accents and punctuation ignored."""
    s = unicodedata.normalize("NFKD", s)
    s = "".join(c for c in s if not unicodedata.combining(c))
    return re.sub(r"[^0-9a-z]+", " ", s.lower().replace("&", " and ")).strip()


def title_forms(title):
    """Word sequences of a title that a tip must not contain."""
    forms = {norm_title(title)}
    head = title.split(":")[0]
    forms.add(norm_title(head))
    for f in list(forms):
        for article in ("the ", "a "):
            if f.startswith(article) and len(f) > len(article) + 2:
                forms.add(f[len(article):])
    return {f for f in forms if f}


def emoji_clusters(text):
    """Splits a rebus into emoji (grapheme clusters), each a list of code points."""
    clusters = []
    join_next = False
    for ch in text:
        cp = ord(ch)
        attach = (cp in (VS16, ZWJ, KEYCAP) or cp in SKIN_TONES or cp in TAGS or join_next
                  or (cp in REGIONAL and clusters and len(clusters[-1]) == 1
                      and ord(clusters[-1][0]) in REGIONAL))
        if attach and clusters:
            clusters[-1].append(ch)
        else:
            clusters.append([ch])
        join_next = cp == ZWJ
    return ["".join(c) for c in clusters]


def shaped_glyphs(text):
    """Glyph ids the emoji font draws for text, via hb-shape; None when unavailable."""
    if not shutil.which("hb-shape"):
        return None
    out = subprocess.run(["hb-shape", "--no-glyph-names", "--no-positions", "--no-clusters",
                          EMOJI_FONT, text], capture_output=True, text=True, check=False).stdout
    out = out.strip().strip("[]")
    return [int(g) for g in out.split("|")] if out else None


def luminance(hex_colour):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def load_chapters(rep, partial):
    rep.start("files: chapter01.json ... chapter%02d.json" % CHAPTERS)
    chapters = []
    for n in range(1, CHAPTERS + 1):
        path = os.path.join(HERE, "chapter%02d.json" % n)
        if not os.path.exists(path):
            if partial:
                rep.note("stopping at missing chapter%02d.json (--partial)" % n)
                break
            rep.error("chapter%02d.json is missing" % n)
            continue
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            rep.error("chapter%02d.json: not valid UTF-8 JSON (%s)" % (n, e))
            continue
        chapters.append((n, data))
    extra = sorted(set(glob.glob(os.path.join(HERE, "chapter*.json")))
                   - {os.path.join(HERE, "chapter%02d.json" % n) for n in range(1, CHAPTERS + 1)})
    for path in extra:
        rep.error("%s: unexpected chapter file" % os.path.basename(path))
    rep.note("%d chapter files read" % len(chapters))
    return chapters


def check_shape(rep, chapters):
    rep.start("shape: chapter objects, record fields in order, the ID ladder")
    records = []
    titles, accents = {}, {}
    next_id = 0
    for n, data in chapters:
        where = "chapter%02d" % n
        if not isinstance(data, dict) or list(data.keys()) != FILE_KEYS:
            rep.error("%s: must be an object with the fields %s in this order" % (where, FILE_KEYS))
            continue
        if data["Chapter"] != n:
            rep.error("%s: Chapter is %r" % (where, data["Chapter"]))
        title = data["Title"]
        if not isinstance(title, str) or not title.strip() or len(title) > MAX_CHAPTER_TITLE:
            rep.error("%s: Title must be a short text (at most %d characters)" % (where, MAX_CHAPTER_TITLE))
        elif title.casefold() in titles:
            rep.error("%s: Title %r is also chapter %d's" % (where, title, titles[title.casefold()]))
        else:
            titles[title.casefold()] = n
        if not isinstance(data["Card"], str) or not HEX_COLOUR.match(data["Card"]):
            rep.error("%s: Card %r must be #RRGGBB in capitals" % (where, data["Card"]))
        elif data["Card"] in accents:
            rep.error("%s: accent Card %s is also chapter %d's" % (where, data["Card"], accents[data["Card"]]))
        else:
            accents[data["Card"]] = n
        items = data["LevelList"]
        if not isinstance(items, list) or len(items) != LEVELS * ORDERS:
            rep.error("%s: LevelList must hold %d records" % (where, LEVELS * ORDERS))
            continue
        for i, r in enumerate(items):
            level, order = i // ORDERS + 1, i % ORDERS + 1
            # A question may end with how hard it is, a whole number 1 to 10.
            keys = list(r.keys()) if isinstance(r, dict) else []
            if keys[-1:] == ["Difficulty"]:
                keys = keys[:-1]
                d = r["Difficulty"]
                if not isinstance(d, int) or isinstance(d, bool) or not 1 <= d <= 10:
                    rep.error("%s record %d: Difficulty %r must be a whole number 1 to 10" % (where, i, d))
            if keys != RECORD_KEYS:
                rep.error("%s record %d: fields must be %s in this order" % (where, i, RECORD_KEYS))
                next_id += 1
                continue
            want = {"ID": next_id, "Chapter": n, "Level": level, "Order": order, "Diamond": 2}
            for key, value in want.items():
                if r[key] != value or isinstance(r[key], bool):
                    rep.error("%s record %d: %s is %r, expected %r" % (where, i, key, r[key], value))
            name = ("movie%d" if n <= FIRST_CHAPTER_NAMES else "new-movie-%d") % (next_id + 1)
            if r["ImageTips"] != name:
                rep.error("ID %d: ImageTips %r, expected %r" % (next_id, r["ImageTips"], name))
            pic = r["Picture"]
            if not isinstance(pic, dict) or list(pic.keys()) != PICTURE_KEYS \
                    or not all(isinstance(pic[k], str) for k in PICTURE_KEYS):
                rep.error("ID %d: Picture must be {\"Emoji\": text, \"Card\": text}" % next_id)
                next_id += 1
                continue
            if not isinstance(r["Tips"], str) or not isinstance(r["Answer"], list) \
                    or not all(isinstance(a, str) for a in r["Answer"]) or not r["Answer"]:
                rep.error("ID %d: Tips must be text and Answer a list of texts" % next_id)
                next_id += 1
                continue
            records.append(r)
            next_id += 1
    rep.note("%d records, IDs 0 to %d" % (len(records), next_id - 1))
    return records


def check_answers(rep, records):
    rep.start("answers: 2 to 4 titles, right answer first, no film twice, wrong answers fair")
    rights = {}
    for r in records:
        key = norm_title(r["Answer"][0])
        if key in rights:
            rep.error("ID %d: %r is already the right answer of ID %d" % (r["ID"], r["Answer"][0], rights[key]))
        else:
            rights[key] = r["ID"]
    four = 0
    for r in records:
        rid, answers = r["ID"], r["Answer"]
        low, high = (2, 4) if r["Chapter"] <= SHORT_ANSWER_CHAPTERS else (4, 4)
        if not low <= len(answers) <= high:
            rep.error("ID %d: %d answers; chapter %d takes %d to %d" % (rid, len(answers), r["Chapter"], low, high))
        four += len(answers) == 4
        seen = set()
        for a in answers:
            if a != a.strip() or not a or "  " in a:
                rep.error("ID %d: answer %r has stray spaces" % (rid, a))
            if len(a) > MAX_TITLE:
                rep.error("ID %d: %r is longer than %d characters" % (rid, a, MAX_TITLE))
            if norm_title(a) in seen:
                rep.error("ID %d: %r appears twice" % (rid, a))
            seen.add(norm_title(a))
        for a in answers[1:]:
            hit = rights.get(norm_title(a))
            if hit is not None:
                rep.error("ID %d: wrong answer %r is the right answer of ID %d" % (rid, a, hit))
    if records:
        share = four / len(records)
        rep.note("%d right answers; %d of %d questions (%.0f%%) offer four answers"
                 % (len(rights), four, len(records), 100 * share))
        if share < MIN_FOUR_SHARE:
            rep.error("only %.0f%% of questions offer four answers (at least %.0f%%)"
                      % (100 * share, 100 * MIN_FOUR_SHARE))
    return rights


def check_tips(rep, records):
    rep.start("tips: one sentence, at most %d characters, never the title" % MAX_TIP)
    seen = {}
    for r in records:
        rid, tip = r["ID"], r["Tips"]
        if len(tip) > MAX_TIP:
            rep.error("ID %d: tip has %d characters (at most %d)" % (rid, len(tip), MAX_TIP))
        if tip != tip.strip() or "  " in tip or not tip[:1].isupper():
            rep.error("ID %d: tip must start with a capital and have no stray spaces" % rid)
        if not tip.endswith((".", "!", "?")):
            rep.error("ID %d: tip must end with a full stop" % rid)
        if re.search(r"[.!?]\s", tip):
            rep.error("ID %d: tip must be one sentence" % rid)
        if re.search(r"[\"\u201c\u201d\u00ab\u00bb]", tip):
            rep.error("ID %d: tip must not quote dialogue" % rid)
        if len(re.findall(r"[A-Za-z]{2,}", tip)) < 4:
            rep.error("ID %d: tip is too thin to help" % rid)
        padded = " %s " % norm_title(tip)
        for form in title_forms(r["Answer"][0]):
            if " %s " % form in padded:
                rep.error("ID %d: tip names the title (%r)" % (rid, form))
                break
        if tip in seen:
            rep.error("ID %d: same tip as ID %d" % (rid, seen[tip]))
        seen[tip] = rid


def check_pictures(rep, records, emoji_chars):
    rep.start("pictures: emoji rebus of 1 to %d emoji in %s, medium-dark card"
              % (MAX_EMOJI, os.path.basename(EMOJI_FONT)))
    if emoji_chars is None:
        rep.error("cannot read %s with fc-query; install fonts-noto-color-emoji and fontconfig"
                  % EMOJI_FONT)
        return {}
    can_shape = shaped_glyphs("\U0001F988") is not None
    rebuses = {}
    by_chapter = {}
    previous_card = None
    for r in records:
        rid, pic = r["ID"], r["Picture"]
        text = pic["Emoji"]
        clusters = emoji_clusters(text)
        if not 1 <= len(clusters) <= MAX_EMOJI:
            rep.error("ID %d: rebus has %d emoji (1 to %d)" % (rid, len(clusters), MAX_EMOJI))
        for c in clusters:
            points = [ord(ch) for ch in c if ord(ch) not in (VS16, ZWJ)]
            missing = [p for p in points if p not in emoji_chars]
            if missing:
                rep.error("ID %d: %s not in the emoji font" % (rid, " ".join("U+%04X" % p for p in missing)))
            base = ord(c[0])
            if base < 0x80 and KEYCAP not in points:
                rep.error("ID %d: plain character %r in the rebus" % (rid, c[0]))
        if can_shape and clusters:
            glyphs = shaped_glyphs(text)
            if glyphs is None or 0 in glyphs or len(glyphs) != len(clusters):
                rep.error("ID %d: the font does not draw %s as %d emoji (glyphs %s)"
                          % (rid, text, len(clusters), glyphs))
        key = text.replace("\ufe0f", "")
        if key in rebuses:
            rep.error("ID %d: same rebus as ID %d" % (rid, rebuses[key]))
        rebuses[key] = rid
        card = pic["Card"]
        if not HEX_COLOUR.match(card):
            rep.error("ID %d: Card %r must be #RRGGBB in capitals" % (rid, card))
        else:
            lum = luminance(card)
            if not LUMINANCE[0] <= lum <= LUMINANCE[1]:
                rep.error("ID %d: Card %s has luminance %.3f; keep it medium-dark (%.3f to %.3f)"
                          % (rid, card, lum, *LUMINANCE))
            if card == previous_card:
                rep.error("ID %d: same card colour as the question before" % rid)
        previous_card = card
        by_chapter.setdefault(r["Chapter"], set()).add(card)
    for chapter, cards in sorted(by_chapter.items()):
        if len(cards) < MIN_CARDS_PER_CHAPTER:
            rep.error("chapter %d uses only %d card colours (at least %d)"
                      % (chapter, len(cards), MIN_CARDS_PER_CHAPTER))
    rep.note("%d rebuses checked%s" % (len(records), "" if can_shape else
                                       " (hb-shape not installed: ligatures not checked)"))
    return rebuses


def check_text_font(rep, records, chapters, text_chars):
    rep.start("texts: every character in the text font")
    if text_chars is None:
        rep.note("text font %s not found; glyph coverage not checked" % TEXT_FONT)
        return
    texts = [("chapter%02d Title" % n, d.get("Title", "")) for n, d in chapters if isinstance(d, dict)]
    for r in records:
        texts.append(("ID %d Tips" % r["ID"], r["Tips"]))
        texts.extend(("ID %d Answer" % r["ID"], a) for a in r["Answer"])
    for where, text in texts:
        missing = sorted({c for c in str(text) if ord(c) not in text_chars})
        if missing:
            rep.error("%s: characters not in the text font: %s"
                      % (where, " ".join("U+%04X" % ord(c) for c in missing)))
    rep.note("%d texts checked" % len(texts))


def check_challenge_overlap(rep, rights, rebuses):
    rep.start("no film or rebus shared with the challenge catalogue")
    try:
        with open(CHALLENGE, encoding="utf-8") as f:
            items = json.load(f).get("LevelList", [])
    except (OSError, ValueError, AttributeError):
        rep.note("%s not readable; overlap not checked" % os.path.relpath(CHALLENGE, CONTENT))
        return
    for r in items:
        if not isinstance(r, dict):
            continue
        answers = r.get("Answer") or []
        if answers and isinstance(answers[0], str) and norm_title(answers[0]) in rights:
            rep.error("%r is also a challenge film (challenge ID %s), main ID %d"
                      % (answers[0], r.get("ID"), rights[norm_title(answers[0])]))
        pic = r.get("Picture")
        if isinstance(pic, dict) and isinstance(pic.get("Emoji"), str):
            hit = rebuses.get(pic["Emoji"].replace("\ufe0f", ""))
            if hit is not None:
                rep.error("ID %d: same rebus as challenge ID %s" % (hit, r.get("ID")))
    rep.note("compared with %d challenge questions" % len(items))


def main(argv):
    partial = "--partial" in argv
    rep = Report("check_emoji")
    chapters = load_chapters(rep, partial)
    records = check_shape(rep, chapters)
    rights = check_answers(rep, records)
    check_tips(rep, records)
    rebuses = check_pictures(rep, records, font_charset(EMOJI_FONT))
    check_text_font(rep, records, chapters, font_charset(TEXT_FONT))
    check_challenge_overlap(rep, rights, rebuses)
    return 0 if rep.finish() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
