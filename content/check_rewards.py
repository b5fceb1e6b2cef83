#!/usr/bin/env python3
"""Validates the reward content: daily tasks and the gift track, the seven-day
sign-in, the lucky wheel, the online-time gifts, the collection gifts, the
achievement list and the avatar list.

Run from anywhere:  python3 content/check_rewards.py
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

from checklib import Report, font_charset, load_json, rel

HERE = os.path.dirname(os.path.abspath(__file__))
TASKS = os.path.join(HERE, "tasks", "tasks.json")
SIGNIN = os.path.join(HERE, "rewards", "signin.json")
WHEEL = os.path.join(HERE, "rewards", "wheel.json")
ONLINE = os.path.join(HERE, "rewards", "online.json")
COLLECTION = os.path.join(HERE, "rewards", "collection.json")
ACHIEVEMENTS = os.path.join(HERE, "rewards", "achievements.json")
AVATARS = os.path.join(HERE, "avatars", "avatars.json")
SPREAD = os.path.join(HERE, "config", "spread.json")
DESIGNER = os.path.join(HERE, "config", "designer.json")
MAIN_DIR = os.path.join(HERE, "main")
OWN_FILES = [TASKS, SIGNIN, WHEEL, ONLINE, COLLECTION, ACHIEVEMENTS, AVATARS]

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

# Item ids as the game knows them.
TIME, HINT, DELETE, DIAMOND, STAR = 1001, 1002, 1004, 2001, 4001
# 1001 is extra time where the language plays the infinite mode, else a delete.
ITEM_NAMES = {TIME: "time/delete", HINT: "hint", DELETE: "delete", DIAMOND: "diamonds", STAR: "stars"}

# Tasks: five normal kinds of three tiers each, in the order a day serves them, and the
# four extra kinds the draw picks from once the gift track reaches its extra level.
NORMAL_KINDS = [101, 102, 103, 104, 105]
EXTRA_KINDS = [201, 202, 203, 204]
TIERS_PER_NORMAL = 3
COST_RANGE = (1, 999)
GIFT_LEVELS = 5
EXTRA_GIFT_LEVEL = 3
TASK_INFO_KEYS = ["ID", "Desc", "taskRewardList"]
TIER_KEYS = ["Cost", "taskRewardItemList"]
REWARD_ITEM_KEYS = ["ID", "Count", "MaxCount", "Fixed"]
GIFT_KEYS = ["Level", "Star", "taskRewardItemList"]
TIER_ITEM_IDS = {DIAMOND, STAR}          # a task row shows exactly these two labels
BOX_ITEM_IDS = {DIAMOND, TIME, HINT}     # what a gift box can show and grant

# Sign-in: the gift days are fixed in the dialog, and so are the box payouts of days 4
# and 7; the day tiles show DiamondArray, so those two entries must match the boxes.
SIGNIN_DAYS = 7
GIFT_DAYS = [2, 4, 7]
BOX_DIAMONDS = {4: 150, 7: 250}

# Lucky wheel: six prizes on fixed cumulative thresholds; a draw r is 0..599.
WHEEL_PRIZES = 6
WHEEL_THRESHOLDS = [100, 300, 350, 400, 500, 600]
WHEEL_DRAWS = 600
WHEEL_ITEM_IDS = {DIAMOND, TIME, HINT}   # the wheel has sprites for these only
WHEEL_KEYS = ["GoodsId", "GoodsCount", "GoodsMaxCount", "Is10Values"]

ONLINE_ITEM_IDS = {DIAMOND, TIME, HINT}  # card sprites: anything else would look like diamonds
ONLINE_MAX_SLOTS = 3
GOODS_KEYS = ["GoodsId", "GoodsNum"]

# Collection gifts are a rule, not a free choice: gift 0 at chapter 3, gift i at 5 * i,
# paying unlockChapter + 100 diamonds and a hint or (half the time) a delete.
COLLECT_KEYS = ["GiftId", "unlockChapter", "GoodsList", "OneOfGoods"]

ACHIEVEMENT_SCORES = [50, 100, 200, 350, 500, 800, 1000, 1500, 2000]

MIN_AVATARS = 12
AVATAR_KEYS = ["Id", "Chapter", "Diamond", "Sprite", "Picture"]
LUMINANCE = (0.015, 0.30)  # medium-dark card, so the emoji stands out

# Balance: what one day can pay at most, so a typo of an extra zero is caught.
MAX_TASK_DIAMONDS_PER_DAY = 200
MAX_ORDINARY_SIGNIN_DAY = 100
MAX_WHEEL_EXPECTED = 30
MAX_ITEM_AMOUNT = 3        # hints, deletes and time are precious: small amounts only
MAX_ONLINE_DIAMONDS = 120

FORBIDDEN_WORDS = re.compile(r"\bspec(ification)?s?\b|\bpart\s+\d", re.IGNORECASE)


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def check_keys(obj, keys, where, rep):
    """A record must be an object with exactly these members, in this order."""
    if not isinstance(obj, dict):
        rep.error("%s: not an object" % where)
        return False
    if list(obj.keys()) != keys:
        missing = [k for k in keys if k not in obj]
        unknown = [k for k in obj if k not in keys]
        if missing or unknown:
            rep.error("%s: members %s (missing %s, unknown %s)" % (where, list(obj.keys()), missing, unknown))
        else:
            rep.error("%s: members out of order %s, expected %s" % (where, list(obj.keys()), keys))
        return False
    return True


def check_list(value, where, rep, allow_empty=False):
    if not isinstance(value, list):
        rep.error("%s: not a list" % where)
        return False
    if not value and not allow_empty:
        rep.error("%s: empty list" % where)
        return False
    return True


def emoji_clusters(text):
    """Splits an emoji text into single code points (each optionally followed by the
    emoji presentation selector U+FE0F). Joined sequences, skin tones, flags and
    keycaps are ligatures whose presence the charset cannot prove."""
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


def max_chapter():
    """The highest chapter of the main ladder, or None when it cannot be read."""
    best = None
    for path in sorted(glob.glob(os.path.join(MAIN_DIR, "chapter*.json"))):
        try:
            with open(path, encoding="utf-8") as f:
                chapter = json.load(f).get("Chapter")
        except (OSError, ValueError, AttributeError):
            continue
        if is_int(chapter) and (best is None or chapter > best):
            best = chapter
    return best


# ---------------------------------------------------------------- tasks

def check_reward_item(item, where, allowed, rep):
    """One TaskRewardItem; returns (id, fixed amount or None) when the record is sound."""
    if not check_keys(item, REWARD_ITEM_KEYS, where, rep):
        return None
    iid, count, max_count, fixed = item["ID"], item["Count"], item["MaxCount"], item["Fixed"]
    ok = True
    if not is_int(iid) or iid not in allowed:
        rep.error("%s: ID %r is not one of %s" % (where, iid, sorted(allowed)))
        ok = False
    if not is_int(count) or count <= 0:
        rep.error("%s: Count %r must be a positive whole number" % (where, count))
        ok = False
    if not is_int(max_count):
        rep.error("%s: MaxCount %r must be a whole number" % (where, max_count))
        ok = False
    if not isinstance(fixed, bool):
        rep.error("%s: Fixed %r must be true or false" % (where, fixed))
        ok = False
    if not ok:
        return None
    if fixed and max_count != count:
        rep.error("%s: a fixed amount keeps MaxCount equal to Count (%d, not %d)" % (where, count, max_count))
    if not fixed and max_count <= count + 1:
        # The draw is Count .. MaxCount - 1, so a range needs MaxCount >= Count + 2.
        rep.error("%s: a drawn amount needs MaxCount >= Count + 2 (Count %d, MaxCount %d)"
                  % (where, count, max_count))
    if iid in (TIME, HINT) and max(count, max_count - 1) > MAX_ITEM_AMOUNT:
        rep.error("%s: %d %s items is too generous (at most %d)" % (where, max(count, max_count - 1),
                                                                    ITEM_NAMES[iid], MAX_ITEM_AMOUNT))
    return iid, (count if fixed else None)


def check_tasks(rep):
    rep.start("tasks/tasks.json: task kinds, tiers and rewards")
    data = load_json(TASKS, rep)
    if data is None or not check_keys(data, ["taskInfoList", "taskGiftList"], rel(TASKS), rep):
        rep.start("tasks/tasks.json: gift track")
        rep.error("not checked: the file could not be read")
        return
    infos = data["taskInfoList"]
    seen = {}
    tier_stars = {}      # kind -> stars of each tier
    tier_diamonds = {}   # kind -> diamonds of each tier
    if check_list(infos, "%s: taskInfoList" % rel(TASKS), rep):
        for n, info in enumerate(infos):
            where = "%s: taskInfoList[%d]" % (rel(TASKS), n)
            if not check_keys(info, TASK_INFO_KEYS, where, rep):
                continue
            kind = info["ID"]
            where = "%s: task %r" % (rel(TASKS), kind)
            if not is_int(kind) or kind not in NORMAL_KINDS + EXTRA_KINDS:
                rep.error("%s: ID must be one of %s" % (where, NORMAL_KINDS + EXTRA_KINDS))
                continue
            if kind in seen:
                rep.error("%s: listed twice (entries %d and %d)" % (where, seen[kind], n))
                continue
            seen[kind] = n
            if not isinstance(info["Desc"], str) or not info["Desc"].strip():
                rep.error("%s: Desc is empty" % where)
            tiers = info["taskRewardList"]
            if not check_list(tiers, "%s: taskRewardList" % where, rep):
                continue
            if kind in NORMAL_KINDS and len(tiers) != TIERS_PER_NORMAL:
                rep.error("%s: a normal task has exactly %d tiers, not %d" % (where, TIERS_PER_NORMAL, len(tiers)))
            if kind in EXTRA_KINDS and len(tiers) != 1:
                rep.error("%s: an extra task uses only its first tier; give it exactly one, not %d"
                          % (where, len(tiers)))
            last_cost = 0
            stars, diamonds = [], []
            for t, tier in enumerate(tiers):
                twhere = "%s tier %d" % (where, t + 1)
                if not check_keys(tier, TIER_KEYS, twhere, rep):
                    continue
                cost = tier["Cost"]
                if not is_int(cost) or not COST_RANGE[0] <= cost <= COST_RANGE[1]:
                    rep.error("%s: Cost %r must be %d to %d" % (twhere, cost, *COST_RANGE))
                    continue
                if cost <= last_cost:
                    # Tiers are shown in order and told apart by ID * 1000 + Cost.
                    rep.error("%s: Cost %d must be above the previous tier's %d" % (twhere, cost, last_cost))
                last_cost = cost
                items = tier["taskRewardItemList"]
                if not check_list(items, "%s: taskRewardItemList" % twhere, rep):
                    continue
                amounts = {}
                for i, item in enumerate(items):
                    got = check_reward_item(item, "%s item %d" % (twhere, i + 1), TIER_ITEM_IDS, rep)
                    if got is None:
                        continue
                    iid, amount = got
                    if amount is None:
                        rep.error("%s item %d: tier rewards are paid as Count; make them Fixed" % (twhere, i + 1))
                        continue
                    if iid in amounts:
                        rep.error("%s: item %d (%s) listed twice" % (twhere, iid, ITEM_NAMES[iid]))
                    amounts[iid] = amount
                for need in (DIAMOND, STAR):
                    if need not in amounts:
                        why = ("the tier is marked collected only when its stars land"
                               if need == STAR else "the task row shows a diamond label")
                        rep.error("%s: needs one %d (%s) item: %s" % (twhere, need, ITEM_NAMES[need], why))
                stars.append(amounts.get(STAR, 0))
                diamonds.append(amounts.get(DIAMOND, 0))
            tier_stars[kind] = stars
            tier_diamonds[kind] = diamonds
    for kind in NORMAL_KINDS + EXTRA_KINDS:
        if kind not in seen:
            rep.error("%s: task %d is missing" % (rel(TASKS), kind))
    if not rep.current["errors"]:
        for kind in NORMAL_KINDS:
            info = infos[seen[kind]]
            rep.note("%d: costs %s, diamonds %s, stars %s" % (
                kind, [t["Cost"] for t in info["taskRewardList"]], tier_diamonds[kind], tier_stars[kind]))
        for kind in EXTRA_KINDS:
            info = infos[seen[kind]]
            rep.note("%d: cost %d, diamonds %d, stars %d" % (
                kind, info["taskRewardList"][0]["Cost"], tier_diamonds[kind][0], tier_stars[kind][0]))

    rep.start("tasks/tasks.json: gift track")
    gifts = data["taskGiftList"]
    if not check_list(gifts, "%s: taskGiftList" % rel(TASKS), rep):
        return
    if len(gifts) != GIFT_LEVELS:
        rep.error("%s: taskGiftList has %d levels, expected %d" % (rel(TASKS), len(gifts), GIFT_LEVELS))
    stars_needed = []
    box_diamonds = []
    for n, gift in enumerate(gifts):
        where = "%s: taskGiftList[%d]" % (rel(TASKS), n)
        if not check_keys(gift, GIFT_KEYS, where, rep):
            continue
        level, star = gift["Level"], gift["Star"]
        if level != n + 1:
            rep.error("%s: Level %r, expected %d (levels count from 1 in order)" % (where, level, n + 1))
        where = "%s: gift level %r" % (rel(TASKS), level)
        if not is_int(star) or star <= 0:
            rep.error("%s: Star %r must be a positive whole number" % (where, star))
            continue
        stars_needed.append(star)
        items = gift["taskRewardItemList"]
        if not check_list(items, "%s: taskRewardItemList" % where, rep):
            continue
        ids = set()
        diamonds = 0
        for i, item in enumerate(items):
            got = check_reward_item(item, "%s item %d" % (where, i + 1), BOX_ITEM_IDS, rep)
            if got is None:
                continue
            iid, amount = got
            if iid in ids:
                rep.error("%s: item %d listed twice in one box" % (where, iid))
            ids.add(iid)
            if iid == DIAMOND:
                diamonds = amount if amount is not None else items[i]["MaxCount"] - 1
        box_diamonds.append(diamonds)
    if rep.current["errors"] or len(stars_needed) != GIFT_LEVELS:
        return
    if any(b < a for a, b in zip(box_diamonds, box_diamonds[1:])):
        rep.error("%s: a higher box pays fewer diamonds than a lower one %s" % (rel(TASKS), box_diamonds))
    all_stars = [s for k in NORMAL_KINDS + EXTRA_KINDS for s in tier_stars.get(k, [])]
    normal_stars = sum(s for k in NORMAL_KINDS for s in tier_stars.get(k, []))
    if all_stars and min(stars_needed) < max(all_stars):
        # At most one level is gained per collected tier; a level cheaper than one tier's
        # stars would leave a level owed until the next collection.
        rep.error("%s: every level needs at least %d stars (the most one tier pays), not %s"
                  % (rel(TASKS), max(all_stars), stars_needed))
    if normal_stars < sum(stars_needed):
        rep.error("%s: the normal tasks pay %d stars but the top box needs %d; it could never open on the day"
                  % (rel(TASKS), normal_stars, sum(stars_needed)))
    extra_at = sum(stars_needed[:EXTRA_GIFT_LEVEL])
    tier_diamond_total = sum(d for k in NORMAL_KINDS for d in tier_diamonds.get(k, []))
    extra_diamond_max = max((tier_diamonds[k][0] for k in EXTRA_KINDS if tier_diamonds.get(k)), default=0)
    day_max = tier_diamond_total + extra_diamond_max + max(box_diamonds)
    if day_max > MAX_TASK_DIAMONDS_PER_DAY:
        rep.error("%s: a full day of tasks pays %d diamonds, more than %d" % (rel(TASKS), day_max,
                                                                           MAX_TASK_DIAMONDS_PER_DAY))
    rep.note("stars per level %s: top at %d stars (normal tasks pay %d), extra task from %d stars"
             % (stars_needed, sum(stars_needed), normal_stars, extra_at))
    rep.note("box diamonds %s; a full day pays at most %d diamonds" % (box_diamonds, day_max))


# ---------------------------------------------------------------- sign-in

def check_signin(rep):
    rep.start("rewards/signin.json: seven-day calendar")
    data = load_json(SIGNIN, rep)
    if data is None or not check_keys(data, ["DiamondArray", "GiftDay"], rel(SIGNIN), rep):
        return
    days = data["DiamondArray"]
    if not isinstance(days, list) or len(days) != SIGNIN_DAYS:
        rep.error("%s: DiamondArray must hold %d amounts, one per day" % (rel(SIGNIN), SIGNIN_DAYS))
        return
    for i, amount in enumerate(days):
        if not is_int(amount) or amount <= 0:
            rep.error("%s: day %d: amount %r must be a positive whole number" % (rel(SIGNIN), i + 1, amount))
    if rep.current["errors"]:
        return
    if data["GiftDay"] != GIFT_DAYS:
        rep.error("%s: GiftDay must be %s (fixed in the dialog), not %r" % (rel(SIGNIN), GIFT_DAYS, data["GiftDay"]))
    for day, box in BOX_DIAMONDS.items():
        if days[day - 1] != box:
            rep.error("%s: day %d shows %d but its box pays %d diamonds; the tile should show %d"
                      % (rel(SIGNIN), day, days[day - 1], box, box))
    ordinary = [days[i] for i in range(SIGNIN_DAYS) if i + 1 not in BOX_DIAMONDS]
    if any(b < a for a, b in zip(ordinary, ordinary[1:])):
        rep.error("%s: ordinary days should not pay less as the week goes on %s" % (rel(SIGNIN), ordinary))
    if max(ordinary) > MAX_ORDINARY_SIGNIN_DAY:
        rep.error("%s: an ordinary day pays %d diamonds, more than %d" % (rel(SIGNIN), max(ordinary),
                                                                       MAX_ORDINARY_SIGNIN_DAY))
    rep.note("days %s (days 4 and 7 are boxes; a video doubles every payout)" % days)


# ---------------------------------------------------------------- wheel

def check_wheel(rep):
    rep.start("rewards/wheel.json: prizes and draw weights")
    data = load_json(WHEEL, rep)
    if data is None or not check_keys(data, ["LuckyWheelRewards", "RewardsChance"], rel(WHEEL), rep):
        return
    thresholds = data["RewardsChance"]
    if thresholds != WHEEL_THRESHOLDS:
        rep.error("%s: RewardsChance must be the fixed thresholds %s, not %r" % (rel(WHEEL), WHEEL_THRESHOLDS,
                                                                                thresholds))
        return
    prizes = data["LuckyWheelRewards"]
    if not isinstance(prizes, list) or len(prizes) != WHEEL_PRIZES:
        rep.error("%s: LuckyWheelRewards must hold exactly %d prizes" % (rel(WHEEL), WHEEL_PRIZES))
        return
    # The first threshold >= r wins, r drawn from 0 .. 599.
    weights = [thresholds[0] + 1] + [b - a for a, b in zip(thresholds, thresholds[1:])]
    weights[-1] -= thresholds[-1] - (WHEEL_DRAWS - 1)
    if sum(weights) != WHEEL_DRAWS:
        rep.error("%s: the weights %s do not add up to %d draws" % (rel(WHEEL), weights, WHEEL_DRAWS))
    expected_diamonds = 0.0
    item_chance = 0
    summary = []
    for i, prize in enumerate(prizes):
        where = "%s: prize %d" % (rel(WHEEL), i)
        if not check_keys(prize, WHEEL_KEYS, where, rep):
            continue
        gid, count, max_count, tens = (prize[k] for k in WHEEL_KEYS)
        if not is_int(gid) or gid not in WHEEL_ITEM_IDS:
            rep.error("%s: GoodsId %r is not one of %s" % (where, gid, sorted(WHEEL_ITEM_IDS)))
            continue
        if not is_int(count) or count <= 0 or not is_int(max_count) or not isinstance(tens, bool):
            rep.error("%s: GoodsCount must be positive, GoodsMaxCount a whole number, Is10Values true or false"
                      % where)
            continue
        if max_count == 0:
            if tens:
                rep.error("%s: Is10Values only applies to a drawn amount (GoodsMaxCount above 0)" % where)
            amounts = [count]
        elif max_count <= count + 1:
            rep.error("%s: a drawn amount needs GoodsMaxCount >= GoodsCount + 2 (%d, %d)" % (where, count, max_count))
            continue
        else:
            amounts = [b * 10 if tens else b for b in range(count, max_count)]
        if gid in (TIME, HINT) and max(amounts) > MAX_ITEM_AMOUNT:
            rep.error("%s: up to %d %s items is too generous (at most %d)" % (where, max(amounts), ITEM_NAMES[gid],
                                                                             MAX_ITEM_AMOUNT))
        mean = sum(amounts) / len(amounts)
        if gid == DIAMOND:
            expected_diamonds += mean * weights[i] / WHEEL_DRAWS
        else:
            item_chance += weights[i]
        shown = str(amounts[0]) if len(amounts) == 1 else "%d-%d" % (amounts[0], amounts[-1])
        summary.append("%d: %s %s at %d/%d" % (i, shown, ITEM_NAMES[gid], weights[i], WHEEL_DRAWS))
    if rep.current["errors"]:
        return
    if expected_diamonds > MAX_WHEEL_EXPECTED:
        rep.error("%s: a spin pays %.1f diamonds on average, more than %d" % (rel(WHEEL), expected_diamonds,
                                                                           MAX_WHEEL_EXPECTED))
    if item_chance * 3 > WHEEL_DRAWS:
        rep.error("%s: item prizes come up %d/%d of the time; keep them rarer than a third"
                  % (rel(WHEEL), item_chance, WHEEL_DRAWS))
    rep.note("; ".join(summary))
    rep.note("a spin pays %.1f diamonds on average and an item %d/%d of the time"
             % (expected_diamonds, item_chance, WHEEL_DRAWS))


# ---------------------------------------------------------------- online gifts

def check_goods_list(goods, where, allowed, rep):
    """A list of GoodsInfo records; returns id -> amount when sound."""
    if not check_list(goods, where, rep):
        return None
    found = {}
    for k, g in enumerate(goods):
        gwhere = "%s[%d]" % (where, k)
        if not check_keys(g, GOODS_KEYS, gwhere, rep):
            return None
        gid, num = g["GoodsId"], g["GoodsNum"]
        if not is_int(gid) or gid not in allowed:
            rep.error("%s: GoodsId %r is not one of %s" % (gwhere, gid, sorted(allowed)))
            return None
        if not is_int(num) or num <= 0:
            rep.error("%s: GoodsNum %r must be a positive whole number" % (gwhere, num))
            return None
        if gid in found:
            rep.error("%s: item %d listed twice" % (gwhere, gid))
            return None
        if gid in (TIME, HINT, DELETE) and num > MAX_ITEM_AMOUNT:
            rep.error("%s: %d %s items is too generous (at most %d)" % (gwhere, num, ITEM_NAMES[gid], MAX_ITEM_AMOUNT))
        found[gid] = num
    return found


def check_online(rep):
    rep.start("rewards/online.json: online-time ladder")
    data = load_json(ONLINE, rep)
    if data is None or not check_keys(data, ["OnlineRewards"], rel(ONLINE), rep):
        return
    ladder = data["OnlineRewards"]
    if not check_list(ladder, "%s: OnlineRewards" % rel(ONLINE), rep):
        return
    last = 0
    diamonds = 0
    steps = []
    for i, gift in enumerate(ladder):
        where = "%s: gift %d" % (rel(ONLINE), i)
        if not check_keys(gift, ["OnlineTime", "RewardGoods"], where, rep):
            continue
        t = gift["OnlineTime"]
        if not is_int(t) or t <= last:
            rep.error("%s: OnlineTime %r must rise above the previous gift's %d" % (where, t, last))
            continue
        if t % 60:
            rep.error("%s: OnlineTime %d is not whole minutes (the card says \"Play N min\")" % (where, t))
        last = t
        goods = gift["RewardGoods"]
        found = check_goods_list(goods, "%s: RewardGoods" % where, ONLINE_ITEM_IDS, rep)
        if found is None:
            continue
        if len(goods) > ONLINE_MAX_SLOTS:
            rep.error("%s: %d items, a card has %d slots" % (where, len(goods), ONLINE_MAX_SLOTS))
        if DIAMOND in found and goods[0]["GoodsId"] != DIAMOND:
            rep.error("%s: list the diamonds first (their flight starts at the first slot)" % where)
        diamonds += found.get(DIAMOND, 0)
        steps.append("%d min: %s" % (t // 60, ", ".join("%d %s" % (n, ITEM_NAMES[g]) for g, n in found.items())))
    if rep.current["errors"]:
        return
    if diamonds > MAX_ONLINE_DIAMONDS:
        rep.error("%s: the ladder pays %d diamonds a day, more than %d" % (rel(ONLINE), diamonds, MAX_ONLINE_DIAMONDS))
    rep.note("; ".join(steps))
    rep.note("%d diamonds a day for the whole ladder" % diamonds)


# ---------------------------------------------------------------- collection gifts

def check_collection(rep, chapters):
    rep.start("rewards/collection.json: collection gifts")
    data = load_json(COLLECTION, rep)
    if data is None or not check_keys(data, ["CollectGifts"], rel(COLLECTION), rep):
        return
    gifts = data["CollectGifts"]
    if not check_list(gifts, "%s: CollectGifts" % rel(COLLECTION), rep):
        return
    if chapters is None:
        rep.note("main ladder not readable; the number of gifts is not compared with it")
    elif len(gifts) != chapters // 5 + 1:
        rep.error("%s: %d chapters give %d gifts (0 .. %d), the file lists %d"
                  % (rel(COLLECTION), chapters, chapters // 5 + 1, chapters // 5, len(gifts)))
    for i, gift in enumerate(gifts):
        where = "%s: CollectGifts[%d]" % (rel(COLLECTION), i)
        if not check_keys(gift, COLLECT_KEYS, where, rep):
            continue
        if gift["GiftId"] != i:
            rep.error("%s: GiftId %r, expected %d (ids count from 0 in order)" % (where, gift["GiftId"], i))
            continue
        unlock = 3 if i == 0 else 5 * i
        if gift["unlockChapter"] != unlock:
            rep.error("%s: unlockChapter %r, but gift %d opens after chapter %d" % (where, gift["unlockChapter"], i,
                                                                                   unlock))
        if chapters is not None and unlock > chapters:
            rep.error("%s: opens after chapter %d, beyond the last chapter %d" % (where, unlock, chapters))
        fixed = check_goods_list(gift["GoodsList"], "%s: GoodsList" % where, {DIAMOND}, rep)
        if fixed is not None and fixed != {DIAMOND: unlock + 100}:
            rep.error("%s: GoodsList must be %d diamonds (unlockChapter + 100)" % (where, unlock + 100))
        choice = check_goods_list(gift["OneOfGoods"], "%s: OneOfGoods" % where, {HINT, DELETE}, rep)
        if choice is not None and [(g["GoodsId"], g["GoodsNum"]) for g in gift["OneOfGoods"]] != [(HINT, 1), (DELETE, 1)]:
            rep.error("%s: OneOfGoods must be one hint or one delete, in that order" % where)
    if not rep.current["errors"]:
        rep.note(", ".join("gift %d after chapter %d: %d diamonds" % (g["GiftId"], g["unlockChapter"],
                                                                      g["GoodsList"][0]["GoodsNum"]) for g in gifts))


# ---------------------------------------------------------------- achievements

def check_achievements(rep, chapters):
    rep.start("rewards/achievements.json: achievement list")
    data = load_json(ACHIEVEMENTS, rep)
    if data is None or not check_keys(data, ["AchievementList"], rel(ACHIEVEMENTS), rep):
        return
    items = data["AchievementList"]
    if not check_list(items, "%s: AchievementList" % rel(ACHIEVEMENTS), rep):
        return
    for i, item in enumerate(items):
        where = "%s: AchievementList[%d]" % (rel(ACHIEVEMENTS), i)
        if not check_keys(item, ["ID", "Score"], where, rep):
            continue
        if item["ID"] != i + 1:
            rep.error("%s: ID %r, expected %d" % (where, item["ID"], i + 1))
    if rep.current["errors"]:
        return
    scores = [item["Score"] for item in items]
    if scores != ACHIEVEMENT_SCORES:
        rep.error("%s: scores %s differ from the game's list %s" % (rel(ACHIEVEMENTS), scores, ACHIEVEMENT_SCORES))
        return
    if chapters is not None:
        questions = chapters * 12
        reachable = [s for s in scores if s <= questions]
        rep.note("the main ladder has %d questions: achievements 1 to %d can be reached"
                 % (questions, len(reachable)))


# ---------------------------------------------------------------- avatars

def check_avatars(rep, emoji_chars, chapters):
    rep.start("avatars/avatars.json: avatar list and pictures")
    if emoji_chars is None:
        rep.error("cannot read the emoji font %s with fc-query; install fonts-noto-color-emoji and fontconfig"
                  % EMOJI_FONT)
    data = load_json(AVATARS, rep)
    if data is None or not check_keys(data, ["PlayerIcons"], rel(AVATARS), rep):
        return
    icons = data["PlayerIcons"]
    if not check_list(icons, "%s: PlayerIcons" % rel(AVATARS), rep):
        return
    if len(icons) < MIN_AVATARS:
        rep.error("%s: %d avatars, at least %d wanted" % (rel(AVATARS), len(icons), MIN_AVATARS))
    kinds = {"chapter": 0, "price": 0, "chapter and price": 0}
    emoji_seen, cards_seen = {}, {}
    for i, icon in enumerate(icons):
        where = "%s: avatar %d" % (rel(AVATARS), i + 1)
        if not check_keys(icon, AVATAR_KEYS, where, rep):
            continue
        if icon["Id"] != i:
            rep.error("%s: Id %r, expected %d (avatar number - 1)" % (where, icon["Id"], i))
        if icon["Sprite"] != "avatar_%d" % (i + 1):
            rep.error("%s: Sprite %r, expected %r" % (where, icon["Sprite"], "avatar_%d" % (i + 1)))
        chapter, price = icon["Chapter"], icon["Diamond"]
        if not is_int(chapter) or chapter < 0 or (chapters is not None and chapter > chapters):
            rep.error("%s: Chapter %r must be 0 (none) to %s" % (where, chapter, chapters))
            continue
        if not is_int(price) or price < 0:
            rep.error("%s: Diamond %r must be 0 (free) or a positive price" % (where, price))
            continue
        if i < 2 and (chapter or price):
            # Avatar 1 is everyone's; avatar 2 comes from day 2 of the first sign-in week.
            rep.error("%s: must be free with no chapter requirement" % where)
        if i >= 2:
            if chapter and price:
                kinds["chapter and price"] += 1
            elif chapter:
                kinds["chapter"] += 1
            elif price:
                kinds["price"] += 1
            else:
                rep.error("%s: free with no chapter requirement; only avatars 1 and 2 are given away" % where)
        pic = icon["Picture"]
        if not check_keys(pic, ["Emoji", "Card"], "%s: Picture" % where, rep):
            continue
        emoji, card = pic["Emoji"], pic["Card"]
        clusters, problems = emoji_clusters(emoji if isinstance(emoji, str) else "")
        for p in problems:
            rep.error("%s: Emoji %r: %s" % (where, emoji, p))
        if len(clusters) != 1:
            rep.error("%s: Emoji %r must be exactly one emoji" % (where, emoji))
        elif emoji_chars is not None and ord(clusters[0][0]) not in emoji_chars:
            rep.error("%s: Emoji U+%04X is not in %s" % (where, ord(clusters[0][0]), os.path.basename(EMOJI_FONT)))
        if emoji in emoji_seen:
            rep.error("%s: Emoji %s already used by avatar %d" % (where, emoji, emoji_seen[emoji]))
        emoji_seen[emoji] = i + 1
        if not isinstance(card, str) or not re.fullmatch(r"#[0-9A-F]{6}", card):
            rep.error("%s: Card %r must be #RRGGBB in capitals" % (where, card))
            continue
        lum = luminance(card)
        if not LUMINANCE[0] <= lum <= LUMINANCE[1]:
            rep.error("%s: Card %s has luminance %.3f; keep it medium-dark (%.3f to %.3f)"
                      % (where, card, lum, *LUMINANCE))
        if card in cards_seen:
            rep.error("%s: Card %s already used by avatar %d" % (where, card, cards_seen[card]))
        cards_seen[card] = i + 1
    for kind, count in kinds.items():
        if count == 0:
            rep.error("%s: no avatar unlocked by %s; the profile shows every kind of lock" % (rel(AVATARS), kind))
    if not rep.current["errors"]:
        rep.note("%d avatars: 2 given, %d by chapter, %d by price, %d by chapter and price"
                 % (len(icons), kinds["chapter"], kinds["price"], kinds["chapter and price"]))
        try:
            with open(DESIGNER, encoding="utf-8") as f:
                sprites = json.load(f).get("AvatorSpriteArray", [])
        except (OSError, ValueError, AttributeError):
            sprites = None
        wanted = ["avatar_%d" % (n + 1) for n in range(len(icons))]
        if sprites is not None and sprites != wanted:
            rep.note("config/designer.json AvatorSpriteArray lists %d pictures; the avatar list has %d "
                     "(avatar_1 .. avatar_%d)" % (len(sprites), len(icons), len(icons)))


# ---------------------------------------------------------------- other

def check_other(rep):
    rep.start("config/spread.json and wording")
    data = load_json(SPREAD, rep)
    if data is not None:
        lists = [v for v in data.values() if isinstance(v, list)] if isinstance(data, dict) else []
        if not lists or any(lists):
            rep.error("%s: expected an empty cross-promotion list" % rel(SPREAD))
    for path in OWN_FILES:
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            continue
        for m in FORBIDDEN_WORDS.finditer(text):
            rep.error("%s: wording %r does not belong in game content" % (rel(path), m.group(0)))


def main():
    rep = Report("check_rewards")
    emoji_chars = font_charset(EMOJI_FONT)
    chapters = max_chapter()
    check_tasks(rep)
    check_signin(rep)
    check_wheel(rep)
    check_online(rep)
    check_collection(rep, chapters)
    check_achievements(rep, chapters)
    check_avatars(rep, emoji_chars, chapters)
    check_other(rep)
    return 0 if rep.finish() else 1


if __name__ == "__main__":
    sys.exit(main())
