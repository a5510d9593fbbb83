#!/usr/bin/env python3
"""Generates Emberfield's data tables (assets/Data/**) and cross-checks them.

Usage: gen_content.py OUT_DIR [--effectors]   (OUT_DIR is assets/Data)

Only OUT_DIR is written. --effectors prints which effector class each skill template uses.
"""
import json
import math
import os
import sys
from collections import OrderedDict

from texts import (SYSTEM, HEROES, SKILLS, ABILITIES, STAGES, TUTORIAL, STAT_PHRASES, STAGE_NAME_TEXT)

_args = [a for a in sys.argv[1:] if not a.startswith("--")]
_flags = {a for a in sys.argv[1:] if a.startswith("--")}
if len(_args) != 1 or not _flags <= {"--effectors"}:
    sys.stderr.write("usage: gen_content.py OUT_DIR [--effectors]   (OUT_DIR is assets/Data)\n")
    sys.exit(2)
OUT = _args[0]
PRINT_EFFECTORS = "--effectors" in _flags

# ---------------------------------------------------------------------------------------------
# Localisation registry
# ---------------------------------------------------------------------------------------------
texts = OrderedDict()  # id -> (ENG, KOR, TH)


def add_text(tid, triple):
    assert tid not in texts, tid
    eng, kor, th = triple
    assert eng and kor and th, (tid, triple)
    texts[tid] = triple
    return tid


for tid, t in SYSTEM.items():
    add_text(tid, t)

# ---------------------------------------------------------------------------------------------
# Stat records
# ---------------------------------------------------------------------------------------------
STAT_KEYS = ["DAMAGE", "MOVESPEED", "COOLTIME", "EXPERIENCE", "COUNT", "SKILLRANGE", "PENETRATE", "HP",
             "SEARCHRANGE", "HOLDINGTIME", "CRITICALCHANCE", "EMOVESPEED", "ROTATIONSPEED", "BULLETSPEED",
             "EVASIONRATE", "DAMAGERECEIVED", "HPRECOVERY", "EHP", "LV", "GOLD"]
INT_STATS = {"COUNT", "PENETRATE", "LV"}
stats = OrderedDict()  # id -> record dict
stat_desc_ids = {}     # phrase key -> text id
next_stat_desc = [30001]


def fmt_num(v):
    v = round(v, 4)
    return str(int(v)) if v == int(v) else ("%g" % v)


def stat_phrase(stat, value, fire=False, noun=None):
    key = "PENETRATE_FIRE" if (stat == "PENETRATE" and fire) else stat
    if stat == "COUNT" and noun:
        key = "COUNT_" + noun
    eng, kor, th = STAT_PHRASES[key]
    if stat in INT_STATS:
        vals = {"n": fmt_num(value)}
    elif stat == "SEARCHRANGE":
        vals = {"p": fmt_num(value * 100)}  # world units on a base radius of 1
    else:
        vals = {"p": fmt_num(abs(value) * 100)}
    return eng.format(**vals), kor.format(**vals), th.format(**vals)


def desc_for(effects, fire=False, noun=None):
    parts = [stat_phrase(k, v, fire, noun) for k, v in effects.items()]
    triple = tuple(", ".join(p[i] for p in parts) for i in range(3))
    if triple not in stat_desc_ids:
        tid = next_stat_desc[0]
        next_stat_desc[0] += 1
        add_text(tid, triple)
        stat_desc_ids[triple] = tid
    return stat_desc_ids[triple]


def add_stat(sid, effects, desc=True, fire=False, noun=None):
    assert sid not in stats, sid
    rec = OrderedDict()
    rec["ID"] = sid
    for k, v in effects.items():
        assert k in STAT_KEYS, k
        rec[k] = int(v) if k in INT_STATS else round(float(v), 4)
    if desc:
        rec["DESC"] = desc_for(effects, fire, noun)
    stats[sid] = rec
    return sid


# Barrier bonuses named by the blessing effectors.
add_stat("DAMAGE_UP_10", {"DAMAGE": 0.1})
add_stat("COOLTIME_DOWN_10", {"COOLTIME": -0.1})

# ---------------------------------------------------------------------------------------------
# Skills
# ---------------------------------------------------------------------------------------------
# Effector class carried by each template (documented in CONTENT.md).
EFFECTOR = {}


def active(sid, prefab, cls, attack, T, traits, dmg, cd, scale=1.0, rot=1.0, hold=0.0, speed=0.0, count=1,
           emove=0.0, levels=(), fire=False, noun=None):
    EFFECTOR[prefab] = cls
    return dict(id=sid, type="ACTIVE", prefab=prefab, attack=attack, T=T, traits=list(traits),
                basic=dict(DAMAGE=dmg, COOLTIME=cd, SCALE=scale, ROTATION=rot, HOLDING=hold, SPEED=speed,
                           COUNT=count, EMOVESPEED=emove),
                levels=list(levels), fire=fire, noun=noun)


def passive(sid, basic, level_effect, T=5):
    b = dict(DAMAGE=0, COOLTIME=0, SCALE=0, ROTATION=0, HOLDING=0, SPEED=0, COUNT=0, EMOVESPEED=0)
    b.update(basic)
    return dict(id=sid, type="PASSIVE", prefab="", attack="PASSIVE", T=T, traits=[], basic=b,
                levels=[dict(level_effect) for _ in range(T - 1)], fire=False, noun=None)


D, CD, C, R, H, P, ROT, BS, CR, EM = ("DAMAGE", "COOLTIME", "COUNT", "SKILLRANGE", "HOLDINGTIME", "PENETRATE",
                                       "ROTATIONSPEED", "BULLETSPEED", "CRITICALCHANCE", "EMOVESPEED")

# Catalogue weapons (the forms every run can offer), in catalogue order.
CATALOGUE = [
    active("SKILL_DAGGER01", "Skill_Dagger01", "DaggerSkill1", "PROJECTILE", 6, ["SKILL_DAGGER02", "SKILL_DAGGER03"],
           dmg=10, cd=0.8, speed=8, levels=[{C: 1}, {D: 0.25}, {P: 1}, {C: 1, D: 0.15}], noun="dagger"),
    active("SKILL_MACESLICE01", "Skill_Maceslice01", "MacesliceSkill1", "MELEE", 7,
           ["SKILL_MACESLICE02", "SKILL_MACESLICE03"], dmg=18, cd=1.4,
           levels=[{D: 0.2}, {R: 0.15}, {CD: -0.1}, {D: 0.2}, {R: 0.15}]),
    active("SKILL_WEB01", "Skill_Web01", "WebSkill1", "AREA", 6, ["SKILL_WEB02", "SKILL_WEB03", "SKILL_WEB04"],
           dmg=5, cd=3.0, scale=1.2, hold=3.0, emove=-0.5,
           levels=[{H: 0.25}, {R: 0.2}, {EM: -0.1}, {CD: -0.15, D: 0.3}]),
    active("SKILL_STRONCRASH01", "Skill_StoneCrash01", "StoneCrashSkill1", "AREA", 6,
           ["SKILL_STRONCRASH02", "SKILL_STRONCRASH03"], dmg=25, cd=2.5,
           levels=[{C: 1}, {D: 0.25}, {R: 0.2}, {CD: -0.15}], noun="boulder"),
    active("SKILL_FIREBALL01", "Skill_Fireball01", "FireballSkill1", "PROJECTILE", 6,
           ["SKILL_FIREBALL02", "SKILL_FIREBALL03"], dmg=14, cd=1.6, speed=5,
           levels=[{D: 0.2}, {R: 0.2}, {C: 1}, {P: 1, D: 0.1}], fire=True, noun="fireball"),
    active("SKILL_SPIRT01", "Skill_Spirt01", "SpirtSkill1", "SUMMON", 6, ["SKILL_SPIRT02"],
           dmg=12, cd=6.0, hold=5.0, levels=[{D: 0.2}, {H: 0.2}, {R: 0.25}, {D: 0.2, CD: -0.1}]),
    active("SKILL_SNAKE01", "Skill_Snake01", "SnakeSkill1", "PROJECTILE", 6, ["SKILL_SNAKE02"],
           dmg=10, cd=4.0, hold=3.5, speed=6, levels=[{D: 0.2}, {H: 0.25}, {C: 1}, {BS: 0.2, D: 0.2}], noun="serpent"),
    active("SKILL_AXE01", "Skill_Axe01", "AxeSkill1", "PROJECTILE", 6, ["SKILL_AXE02", "SKILL_AXE03"],
           dmg=15, cd=1.5, levels=[{C: 1}, {D: 0.25}, {R: 0.2}, {C: 1}], noun="axe"),
    active("SKILL_SHIELD01", "Skill_Shield01", "ShieldSkill1", "ORBIT", 6, ["SKILL_SHIELD02", "SKILL_SHIELD03"],
           dmg=10, cd=4.5, hold=3.5, levels=[{D: 0.2}, {ROT: 0.25}, {H: 0.3}, {R: 0.2, D: 0.2}]),
    active("SKILL_HOWLING01", "Skill_Howling01", "HowlingSkill1", "AURA", 6, ["SKILL_HOWLING02", "SKILL_HOWLING03"],
           dmg=6, cd=1.0, scale=1.2, levels=[{D: 0.3}, {D: 0.3}, {CR: 0.1}, {D: 0.4}]),
    active("SKILL_ARROWRAIN01", "Skill_ArrowRain01", "ArrowRainSkill1", "AREA", 6,
           ["SKILL_ARROWRAIN02", "SKILL_ARROWRAIN03"], dmg=12, cd=5.0, hold=3.0,
           levels=[{D: 0.2}, {H: 0.35}, {CD: -0.12}, {D: 0.25}]),
    active("SKILL_BLESS01", "Skill_Bless01", "BlessSkill1", "BUFF", 5,
           ["SKILL_BLESS02", "SKILL_BLESS03", "SKILL_BLESS04"], dmg=0, cd=10.0,
           levels=[{CD: -0.12}, {CD: -0.12}, {CD: -0.12}]),
]

# Final forms learned at the start of the tutorial run (also reached by evolution).
TUTORIAL_WEAPONS = [
    active("SKILL_SNAKE02", "Skill_Snake02", "SnakeSkill1", "PROJECTILE", 0, [], dmg=16, cd=3.5, hold=4.0,
           speed=7, count=2),
    active("SKILL_FIREBALL03", "Skill_Fireball03", "FireballSkill3", "PROJECTILE", 0, [], dmg=20, cd=1.2,
           scale=1.2, speed=7, count=3),
    active("SKILL_MACESLICE04", "Skill_Maceslice04", "MacesliceSkill4", "MELEE", 0, [], dmg=40, cd=1.0,
           scale=1.2, speed=7, count=2),
    active("SKILL_SHIELD03", "Skill_Shield03", "ShieldSkill1", "ORBIT", 0, [], dmg=18, cd=4.0, scale=1.3,
           rot=1.5, hold=4.5),
    active("SKILL_STRONCRASH03", "Skill_StoneCrash03", "StoneCrashSkill3", "AREA", 0, [], dmg=30, cd=2.5,
           count=2),
    active("SKILL_DAGGER03", "Skill_Dagger03", "DaggerSkill3", "PROJECTILE", 0, [], dmg=12, cd=3.0, speed=6),
]

PASSIVES = [
    passive("SKILL_COOLTIMEDOWN", {"COOLTIME": -0.06}, {CD: -0.06}),
    passive("SKILL_SKILLRANGEUP", {"SCALE": 0.1}, {R: 0.1}),
    passive("SKILL_BULLETSPEEDUP", {"BULLETSPEED": 0.15}, {BS: 0.15}),
    passive("SKILL_HOLDINGTIMEUP", {"HOLDING": 0.12}, {H: 0.12}),
    passive("SKILL_DAMAGEUP", {"DAMAGE": 0.1}, {D: 0.1}),
    passive("SKILL_MAXHPUP", {"MAXHP": 0.15}, {"HP": 0.15}),
    passive("SKILL_MOVESPEEDUP", {"SPEED": 0.08}, {"MOVESPEED": 0.08}),
    passive("SKILL_EXPERIENCEUP", {"EXPERIENCE": 0.1}, {"EXPERIENCE": 0.1}),
    passive("SKILL_CRITICALUP", {"CRITICAL": 0.05}, {CR: 0.05}),
    passive("SKILL_SEARCHRANGEUP", {"SEARCHRANGE": 0.5}, {"SEARCHRANGE": 0.5}),
    passive("SKILL_DAMAGERECEIVEDDOWN", {"DAMAGERECEIVED": -0.06}, {"DAMAGERECEIVED": -0.06}),
    passive("SKILL_HPRECOVERYUP", {"HPRECOVERY": 0.003}, {"HPRECOVERY": 0.003}),
    passive("SKILL_GOLDUP", {"GOLD": 0.1}, {"GOLD": 0.1}),
]

EVOLVED = [
    active("SKILL_DAGGER02", "Skill_Dagger02", "DaggerSkill2", "PROJECTILE", 5, ["SKILL_DAGGER04"], dmg=16, cd=0.9,
           speed=7, count=2, levels=[{C: 1}, {D: 0.3}, {CD: -0.15}], noun="dagger"),
    active("SKILL_DAGGER04", "Skill_Dagger04", "DaggerSkill4", "PROJECTILE", 0, [], dmg=20, cd=1.0, speed=9, count=2),
    active("SKILL_FIREBALL02", "Skill_Fireball02", "FireballSkill1", "PROJECTILE", 5, ["SKILL_FIREBALL04"], dmg=22,
           cd=1.4, scale=1.3, speed=5.5, count=2, levels=[{C: 1}, {R: 0.2}, {P: 1}], fire=True, noun="fireball"),
    active("SKILL_FIREBALL04", "Skill_Fireball04", "FireballSkill4", "PROJECTILE", 0, [], dmg=26, cd=1.0,
           scale=1.4, speed=6),
    active("SKILL_SPIRT02", "Skill_Spirt02", "SpiritSkill2", "SUMMON", 0, [], dmg=16, cd=6.0, hold=6.0),
    active("SKILL_ARROWRAIN02", "Skill_ArrowRain02", "ArrowRainSkill2", "AREA", 0, [], dmg=40, cd=2.5),
    active("SKILL_ARROWRAIN03", "Skill_ArrowRain03", "ArrowRainSkill3", "AREA", 0, [], dmg=18, cd=5.0, hold=5.0),
    active("SKILL_AXE02", "Skill_Axe02", "AxeSkill2", "PROJECTILE", 5, ["SKILL_AXE04"], dmg=16, cd=1.4, scale=1.2,
           count=2, levels=[{C: 1}, {D: 0.25}, {CD: -0.15}], noun="axe"),
    active("SKILL_AXE03", "Skill_Axe03", "AxeSkill3", "PROJECTILE", 0, [], dmg=18, cd=1.2, scale=1.3, count=3),
    active("SKILL_AXE04", "Skill_Axe04", "AxeSkill4", "PROJECTILE", 0, [], dmg=24, cd=1.0, scale=1.5, count=4),
    active("SKILL_MACESLICE02", "Skill_Maceslice02", "MacesliceSkill2", "MELEE", 5, ["SKILL_MACESLICE04"], dmg=26,
           cd=1.5, scale=1.3, levels=[{D: 0.25}, {R: 0.2}, {CD: -0.15}]),
    active("SKILL_MACESLICE03", "Skill_Maceslice03", "MacesliceSkill3", "MELEE", 5, ["SKILL_MACESLICE04"], dmg=28,
           cd=1.2, scale=1.2, levels=[{D: 0.25}, {C: 1}, {R: 0.2}], noun="swing"),
    active("SKILL_SHIELD02", "Skill_Shield02", "ShieldSkill2", "ORBIT", 0, [], dmg=14, cd=4.5, rot=1.2, hold=4.0,
           count=2),
    active("SKILL_BLESS02", "Skill_Bless02", "BlessSkill2", "BUFF", 0, [], dmg=30, cd=8.0),
    active("SKILL_BLESS03", "Skill_Bless03", "BlessSkill3", "BUFF", 0, [], dmg=0, cd=8.0),
    active("SKILL_BLESS04", "Skill_Bless04", "BlessSkill4", "BUFF", 0, [], dmg=0, cd=8.0),
    active("SKILL_HOWLING02", "Skill_Howling02", "HowlingSkill1", "AURA", 0, [], dmg=12, cd=1.0, scale=1.8),
    active("SKILL_HOWLING03", "Skill_Howling03", "HowlingSkill3", "AURA", 0, [], dmg=9, cd=1.0, scale=1.6,
           emove=-0.35),
    active("SKILL_STRONCRASH02", "Skill_StoneCrash02", "StoneCrashSkill2", "AREA", 5, ["SKILL_STRONCRASH04"],
           dmg=30, cd=2.2, count=2, levels=[{C: 1}, {D: 0.3}, {R: 0.2}], noun="boulder"),
    active("SKILL_STRONCRASH04", "Skill_StoneCrash04", "StoneCrashSkill4", "AREA", 0, [], dmg=45, cd=1.5,
           scale=1.3, count=3),
    active("SKILL_WEB02", "Skill_Web02", "WebSkill2", "AREA", 0, [], dmg=8, cd=3.5, scale=1.2, hold=2.5),
    active("SKILL_WEB03", "Skill_Web03", "WebSkill3", "AREA", 0, [], dmg=5, cd=8.0, hold=5.0, emove=-0.4),
    active("SKILL_WEB04", "Skill_Web04", "WebSkill4", "AREA", 0, [], dmg=10, cd=3.0, scale=1.4, hold=3.0,
           emove=-0.3),
]

ALL_SKILLS = CATALOGUE + TUTORIAL_WEAPONS + PASSIVES + EVOLVED
SKILL_BY_ID = {s["id"]: s for s in ALL_SKILLS}

skill_rows = []
next_name = [20001]
for s in ALL_SKILLS:
    (name, desc) = SKILLS[s["id"]]
    name_id = add_text(next_name[0], name)
    desc_id = add_text(next_name[0] + 1000, desc)
    next_name[0] += 1
    affect = []
    for i, eff in enumerate(s["levels"]):
        sid = "%s_UP%d" % (s["id"], i + 1)
        add_stat(sid, eff, fire=s["fire"], noun=s["noun"])
        affect.append(sid)
    b = s["basic"]
    basic = OrderedDict()
    basic["ATTACK_TYPE"] = s["attack"]
    basic["DAMAGE"] = b["DAMAGE"]
    basic["COOLTIME"] = b["COOLTIME"]
    basic["SCALE"] = b["SCALE"]
    basic["ROTATION"] = b["ROTATION"]
    basic["HOLDING"] = b["HOLDING"]
    basic["SPEED"] = b["SPEED"]
    basic["COUNT"] = b["COUNT"]
    basic["EMOVESPEED"] = b["EMOVESPEED"]
    basic["ALLDAMAGE"] = 0
    basic["ALLCOOLTIME"] = 0
    basic["BULLETSPEED"] = b.get("BULLETSPEED", 0)
    basic["PREFABNAME"] = s["prefab"]
    basic["SEARCHRANGE"] = b.get("SEARCHRANGE", 0)
    basic["DAMAGERECEIVED"] = b.get("DAMAGERECEIVED", 0)
    basic["CRITICAL"] = b.get("CRITICAL", 0)
    basic["MAXHP"] = b.get("MAXHP", 0)
    basic["EXPERIENCE"] = b.get("EXPERIENCE", 0)
    # Bonuses that only a passive's first level carries; written only where a skill has them.
    for key in ("HPRECOVERY", "GOLD"):
        if b.get(key):
            basic[key] = b[key]
    row = OrderedDict()
    row["SKILLID"] = s["id"]
    row["SKILLIMG"] = s["id"]
    row["SKILLNAME"] = name_id
    row["SKILLDESC"] = desc_id
    row["SKILLTYPE"] = s["type"]
    row["AFFECTlIST"] = affect
    row["TRAIT_CHANGE_LEVEL"] = s["T"]
    row["TRAIT_LIST"] = s["traits"]
    row["BASIC_INFO"] = basic
    skill_rows.append(row)

# ---------------------------------------------------------------------------------------------
# Heroes
# ---------------------------------------------------------------------------------------------
# id, image, prefab, HP, speed, skills, price, private skill, private stat effects
HERO_ROWS = [
    ("1001", "Aren", 100, 2.0, ["SKILL_DAGGER01", "null"], 0, "SKILL_DAGGER01", {"DAMAGE": 0.1}),
    ("1009", "Rook", 75, 1.55, ["SKILL_AXE01", "null"], 300, "SKILL_AXE01", {"COOLTIME": 0.6}),
    ("1002", "Mira", 90, 1.95, ["SKILL_FIREBALL01", "null"], 6500, "SKILL_FIREBALL01", {"SKILLRANGE": 0.2}),
    ("1003", "Torvald", 185, 1.8, ["SKILL_MACESLICE01", "null"], 13000, "SKILL_MAXHPUP", {"HP": 0.15}),
    ("1004", "Sylva", 130, 2.2, ["SKILL_ARROWRAIN01", "SKILL_DAGGER01"], 9000, "SKILL_ARROWRAIN01", {"HOLDINGTIME": 0.9}),
    ("1005", "Nyx", 200, 2.4, ["SKILL_SNAKE01", "SKILL_WEB01"], 1500, "SKILL_MOVESPEEDUP", {"MOVESPEED": 0.4}),
    ("1006", "Brann", 180, 1.65, ["SKILL_SHIELD01", "null"], 25000, "SKILL_DAMAGERECEIVEDDOWN",
     {"DAMAGERECEIVED": -0.15}),
    ("1007", "Seren", 110, 2.05, ["SKILL_SPIRT01", "null"], 2500, "SKILL_EXPERIENCEUP", {"EXPERIENCE": 0.15}),
    ("1010", "Grom", 170, 1.85, ["SKILL_STRONCRASH01", "SKILL_DAGGER01"], 4000, "SKILL_STRONCRASH01", {"DAMAGE": 0.9}),
    ("1008", "Lumen", 170, 2.1, ["SKILL_HOWLING01", "SKILL_BLESS01"], 18000, "SKILL_HPRECOVERYUP",
     {"HPRECOVERY": 0.01}),
]

char_rows, playable_rows = [], []
for cid, name, hp, spd, skills, price, pskill, peff in HERO_ROWS:
    (n, d, p) = HEROES[cid]
    base = int(cid)
    add_text(10000 + base, n)
    add_text(11000 + base, d)
    add_text(12000 + base, p)
    stat_id = add_stat("PRIVATE_" + cid, peff, desc=False)
    row = OrderedDict()
    row["CHARID"] = cid
    row["CHARIMG"] = "portrait_" + name.lower()
    row["CHARPREFABNAME"] = "Hero_" + name
    row["CHARPREFABUI"] = "UI_Hero_" + name
    row["CHARNAME"] = 10000 + base
    row["CHARNAMEDESC"] = 11000 + base
    row["CHARHP"] = hp
    row["MOVESPEED"] = spd
    row["CHARSKILL"] = skills
    row["RELEASE"] = True
    row["UNLOCK"] = price
    row["PRIVATESKILLID"] = pskill
    row["PRIVATESKILLABILITY"] = stat_id
    row["PRIVATETEXT"] = 12000 + base
    char_rows.append(row)
    playable_rows.append(OrderedDict([("CharID", cid), ("PrefabName", "Hero_" + name), ("BasicSkill", skills[0])]))

# ---------------------------------------------------------------------------------------------
# Abilities (traits)
# ---------------------------------------------------------------------------------------------
# id, icon, stat key, figure per level, prices
ABILITY_ROWS = [
    ("ATTACK_UP", "DAMAGE", 0.05, [100, 200, 350, 550, 800, 1100, 1500, 2000, 2600, 3300]),
    ("HP_UP", "HP", 0.06, [100, 200, 350, 550, 800, 1100, 1500, 2000, 2600, 3300]),
    ("ARMOR_UP", "DAMAGERECEIVED", -0.03, [150, 350, 600, 950, 1400, 1950, 2600, 3400]),
    ("MOVESPEED_UP", "MOVESPEED", 0.03, [150, 400, 800, 1400, 2200]),
    ("COOLTIME_DOWN", "COOLTIME", -0.02, [200, 400, 700, 1100, 1600, 2200, 2900, 3700]),
    ("MAGNET_UP", "SEARCHRANGE", 0.3, [100, 250, 500, 800, 1200]),
    ("EXP_UP", "EXPERIENCE", 0.05, [100, 250, 450, 700, 1000, 1400, 1900, 2500]),
    ("GOLD_UP", "GOLD", 0.06, [100, 250, 450, 700, 1000, 1400, 1900, 2500]),
    ("REGEN_UP", "HPRECOVERY", 0.002, [300, 700, 1200, 1900, 2800]),
    ("LV_UP", "LV", 1, [500, 1200, 2200, 3500, 5000]),
]
ability_rows = []
for i, (aid, key, step, prices) in enumerate(ABILITY_ROWS):
    (n, d, f) = ABILITIES[aid]
    add_text(40001 + i, n)
    add_text(41001 + i, d)
    add_text(42001 + i, f)
    levels = []
    for lv, price in enumerate(prices, start=1):
        sid = add_stat("%s_LV%d" % (aid, lv), {key: step * lv}, desc=False)
        levels.append(OrderedDict([("ID", sid), ("PRICE", price)]))
    ability_rows.append(OrderedDict([
        ("ABILITYID", aid), ("ABILITYIMG", "trait_" + aid.lower()), ("ABILITYNAME", 40001 + i),
        ("ABILITYDESC", 41001 + i), ("ABILITY_LIST", levels), ("ABILITYTEXT", 42001 + i)]))

# ---------------------------------------------------------------------------------------------
# Experience curve: experience needed to leave level index lv.
# ---------------------------------------------------------------------------------------------
LEVELS = 120


def level_exp(lv):
    # Past level 20 the late swarm brings far more gems; the cubic part keeps the hero's growth in step.
    return int(round(5 + 3 * lv + 0.12 * lv * lv + 0.1 * max(0, lv - 20) ** 3))


lv_rows = [OrderedDict([("LV", lv), ("EXP", level_exp(lv))]) for lv in range(LEVELS)]

# ---------------------------------------------------------------------------------------------
# Monsters
# ---------------------------------------------------------------------------------------------
# id, rank, HP, damage, speed  (file values are each monster's home-stage starting values)
MONSTERS = [
    ("Slime_Green", "NORMAL", 8, 1, 0.8),
    ("Slime_Blue", "NORMAL", 20, 2, 0.9),
    ("Bat_Brown", "NORMAL", 6, 1, 1.5),
    ("Bat_Purple", "NORMAL", 16, 2, 1.6),
    ("Mushroom_Red", "NORMAL", 30, 2, 0.6),
    ("Skeleton_Bone", "NORMAL", 22, 2, 1.0),
    ("Skeleton_Dark", "NORMAL", 60, 4, 1.05),
    ("Ghost_White", "NORMAL", 26, 2, 1.25),
    ("Ghost_Violet", "NORMAL", 70, 5, 1.3),
    ("Wolf_Frost", "NORMAL", 40, 3, 1.6),
    ("Wolf_Shadow", "NORMAL", 75, 5, 1.65),
    ("Imp_Red", "NORMAL", 65, 4, 1.35),
    ("Imp_Ash", "NORMAL", 140, 6, 1.2),
    ("Mushroom_Giant", "ELITE", 300, 4, 0.7),
    ("Skeleton_Knight", "ELITE", 700, 6, 0.9),
    ("Wolf_Alpha", "ELITE", 900, 7, 1.6),
    ("Golem_Stone", "ELITE", 1800, 9, 0.6),
    ("Ghost_Wraith", "ELITE", 1500, 9, 1.2),
    ("Imp_Lord", "ELITE", 2400, 10, 1.1),
    ("Boss_SlimeKing", "BOSS", 20000, 8, 1.1),
    ("Boss_BoneLord", "BOSS", 26000, 11, 1.15),
    ("Boss_FrostWyrm", "BOSS", 35000, 14, 1.2),
    ("Boss_Lich", "BOSS", 45000, 18, 1.25),
    ("Boss_EmberDragon", "BOSS", 50000, 22, 1.3),
    ("Boss_DreadKnight", "BOSS", 999999, 40, 3.0),
]
MON = {m[0]: m for m in MONSTERS}

# ---------------------------------------------------------------------------------------------
# Drops and pooled objects
# ---------------------------------------------------------------------------------------------
ITEMS = [  # ItemID, folder, pool size
    ("Exp_Small", "Item", 300), ("Exp_Medium", "Item", 100), ("Exp_Large", "Item", 40), ("Exp_Boss", "Item", 3),
    ("Gold_Small", "Item", 30), ("Gold_Large", "Item", 15),
    ("Potion", "Item", 10), ("Magnet", "Item", 5), ("Freeze", "Item", 5), ("Flash", "Item", 5),
    ("Box_Bronze", "Item", 10), ("Box_Silver", "Item", 10), ("Box_Gold", "Item", 5),
    ("FieldBox_Wood", "Prop", 20), ("FieldBox_Gold", "Prop", 10), ("BlockEnemy", "Prop", 90),
    ("FloatingText", "Effect", 150), ("HitEffect", "Effect", 100), ("WebApplyEffect", "Effect", 100),
    ("FlashEffect", "Effect", 3),
]
ITEM_PATH = {i: "Prefab/%s/%s" % (f, i) for (i, f, _) in ITEMS}
item_res_rows = [OrderedDict([("ItemID", i), ("CreateCount", n), ("PrefabPath", ITEM_PATH[i])]) for (i, f, n) in ITEMS]

exp_rows = [
    OrderedDict([("Rank", "NORMAL"), ("WeightInfo", [
        OrderedDict([("PrefabName", "Exp_Small"), ("Weight", 88)]),
        OrderedDict([("PrefabName", "Exp_Medium"), ("Weight", 11)]),
        OrderedDict([("PrefabName", "Exp_Large"), ("Weight", 1)])])]),
    OrderedDict([("Rank", "ELITE"), ("WeightInfo", [
        OrderedDict([("PrefabName", "Exp_Medium"), ("Weight", 20)]),
        OrderedDict([("PrefabName", "Exp_Large"), ("Weight", 80)])])]),
    OrderedDict([("Rank", "BOSS"), ("WeightInfo", [
        OrderedDict([("PrefabName", "Exp_Boss"), ("Weight", 100)])])]),
]


def item(iid, w):
    return OrderedDict([("ItemID", iid), ("ItemPath", ITEM_PATH[iid]), ("Weight", w)])


item_drop_rows = [
    OrderedDict([("ItemType", "All"), ("Items", [
        item("Gold_Small", 34), item("Potion", 24), item("Exp_Medium", 14), item("Magnet", 12),
        item("Freeze", 9), item("Flash", 7)])]),
    OrderedDict([("ItemType", "Gold"), ("Items", [item("Gold_Small", 70), item("Gold_Large", 30)])]),
]

# ---------------------------------------------------------------------------------------------
# Stages
# ---------------------------------------------------------------------------------------------
GIMMICKS = [OrderedDict([("GimmickID", g), ("GimmickPath", ITEM_PATH[g])]) for g in ("FieldBox_Wood", "FieldBox_Gold")]

stage_gold = [("STAGE_GOLD_01", 0.0), ("STAGE_GOLD_02", 0.1), ("STAGE_GOLD_03", 0.25), ("STAGE_GOLD_04", 0.4),
              ("STAGE_GOLD_05", 0.6)]
for sid, g in stage_gold:
    add_stat(sid, {"GOLD": g}, desc=False)

# The file values of every monster are its starting values in the first stage it appears in.
# (HP, DAMAGE and SPEED given here for normals and elites are placeholders replaced below.)

# The shape every regular stage follows: (seconds, spawn min, spawn max exclusive, weights by role,
# health phase, damage phase, speed bonus, gimmick weights or None, note).
# Roles: A basic, B fast, C tanky, D advanced, E elite, F second elite.
TIMELINE = [
    (0,   1, 3,  {"A": 100},                                    1.0, 1.0, 0.00, None),
    (30,  2, 4,  {"A": 75, "B": 25},                            1.0, 1.0, 0.00, None),
    (60,  2, 5,  {"A": 60, "B": 40},                            1.0, 1.0, 0.00, {"FieldBox_Wood": 70, "FieldBox_Gold": 30}),
    (90,  3, 6,  {"A": 50, "B": 30, "C": 20},                   1.0, 1.0, 0.00, None),
    (120, 4, 8,  {"A": 45, "B": 30, "C": 25},                   1.5, 1.0, 0.00, None),
    (150, 4, 8,  {"A": 40, "B": 25, "C": 25, "E": 1},           1.5, 1.0, 0.00, None),
    (180, 5, 9,  {"B": 80, "A": 20},                            1.5, 1.5, 0.05, None),
    (210, 5, 10, {"D": 30, "A": 30, "C": 25, "B": 15},          1.8, 1.5, 0.05, {"FieldBox_Wood": 60, "FieldBox_Gold": 40}),
    (240, 6, 11, {"D": 35, "C": 30, "B": 25, "A": 10, "E": 1},  2.0, 1.5, 0.05, None),
    (300, 7, 12, {"A": 30, "D": 30, "B": 25, "C": 15},          2.4, 2.0, 0.05, None),
    (345, 7, 12, {"A": 30, "D": 30, "B": 25, "C": 15},          2.4, 2.0, 0.05, None),
    (360, 8, 14, {"C": 40, "D": 40, "B": 20, "E": 2},           2.8, 2.0, 0.10, None),
    (420, 9, 15, {"B": 50, "D": 30, "C": 20, "F": 1},           3.1, 2.0, 0.10, {"FieldBox_Wood": 70, "FieldBox_Gold": 30}),
    (450, 6, 10, {"A": 100},                                    3.1, 2.0, 0.10, None),
    (480, 10, 17, {"B": 40, "D": 35, "C": 25, "E": 1.5},        3.5, 2.5, 0.10, None),
    (540, 11, 19, {"A": 25, "B": 25, "C": 25, "D": 25},         4.0, 2.5, 0.10, None),
    (585, 11, 19, {"A": 25, "B": 25, "C": 25, "D": 25},         4.0, 2.5, 0.10, None),
    (600, 12, 21, {"C": 40, "D": 40, "B": 20, "E": 2, "F": 1},  4.4, 2.5, 0.15, {"FieldBox_Wood": 60, "FieldBox_Gold": 40}),
    (630, 14, 23, {"B": 90, "D": 10},                           4.7, 3.0, 0.15, None),
    (660, 14, 24, {"D": 40, "C": 30, "B": 20, "A": 10, "F": 1.5}, 5.0, 3.0, 0.15, None),
    (690, 8, 14, {"A": 60, "D": 40},                            5.0, 3.0, 0.15, {"FieldBox_Wood": 80, "FieldBox_Gold": 20}),
    (720, 8, 14, {"A": 50, "D": 50},                            5.0, 3.0, 0.15, "BOSS"),
]
# Waves: at these scenario times a closed ring of monsters of one role appears round the hero and
# closes in (counts before the stage's crowd factor).
RINGS = {90: ("A", 30), 210: ("B", 50), 300: ("C", 100), 345: ("A", 150), 420: ("C", 120), 480: ("B", 100),
         540: ("C", 200), 585: ("A", 300), 630: ("D", 120), 660: ("C", 250), 690: ("A", 150)}
ELITE_HP_EXP = 0.6   # elites grow slower than the crowd
CROWD_HP = 2.2       # a normal monster's health over the stage's unit, reached at CROWD_HP_AT seconds
CROWD_HP_AT = 600
LATE_SWARM = 3.0
CROWD_DMG = 0.35      # a bite of the crowd against the stage's damage scale


def crowd_hp(t):
    """The crowd's health factor at run second t: 1 for two minutes (one dagger hit), rising to CROWD_HP."""
    return 1.0 + (CROWD_HP - 1.0) * min(1.0, max(0.0, t - 120.0) / float(CROWD_HP_AT - 120))
SCENARIO_NAMES = ["Start", "Wave", "Supply", "Wave", "Wave", "EliteWave", "Swarm", "Supply", "EliteWave", "Wave",
                  "Horde", "EliteRush", "Supply", "Lull", "EliteWave", "Wave", "Horde", "Supply", "Swarm", "EliteWave", "Calm",
                  "BossArrival"]

STAGE_DEFS = [
    # id, name, music, gold %, gold stat, clear gold, picture, tiles (name, weight), deco folder,
    # roles, (hp scale start, end), damage scale, speed bonus, spawn bonus, boss
    dict(id="Stage01", name="Greenwood Meadow", bgm="StageBGM_01", gold=0, goldstat="STAGE_GOLD_01", clear=500,
         img="stage_01", tiles=[("Meadow_01", 50), ("Meadow_02", 30), ("Meadow_03", 20)], deco="Meadow",
         roles=dict(A="Slime_Green", B="Bat_Brown", C="Mushroom_Red", D="Slime_Blue", E="Mushroom_Giant",
                    F="Mushroom_Giant"),
         unit_hp=7, dmg=0.9, spd=0.0, crowd=1.0, rings=1.0, spawn=0, boss="Boss_SlimeKing"),
    dict(id="Stage02", name="Whispering Graveyard", bgm="StageBGM_02", gold=10, goldstat="STAGE_GOLD_02", clear=900,
         img="stage_02", tiles=[("Grave_01", 50), ("Grave_02", 30), ("Grave_03", 20)], deco="Grave",
         roles=dict(A="Skeleton_Bone", B="Bat_Purple", C="Skeleton_Dark", D="Ghost_White", E="Skeleton_Knight",
                    F="Ghost_Wraith"),
         unit_hp=8, dmg=0.8, spd=0.05, crowd=1.1, rings=1.1, spawn=0, boss="Boss_BoneLord"),
    dict(id="Stage03", name="Frostfang Peaks", bgm="StageBGM_03", gold=25, goldstat="STAGE_GOLD_03", clear=1500,
         img="stage_03", tiles=[("Snow_01", 50), ("Snow_02", 30), ("Snow_03", 20)], deco="Snow",
         roles=dict(A="Slime_Blue", B="Wolf_Frost", C="Ghost_White", D="Wolf_Shadow", E="Wolf_Alpha",
                    F="Golem_Stone"),
         unit_hp=9.5, dmg=1.2, spd=0.08, crowd=1.25, rings=1.3, spawn=0, boss="Boss_FrostWyrm"),
    dict(id="Stage04", name="Ruined Citadel", bgm="StageBGM_04", gold=40, goldstat="STAGE_GOLD_04", clear=2400,
         img="stage_04", tiles=[("Castle_01", 45), ("Castle_02", 30), ("Castle_03", 24), ("Castle_Trap", 0.5)],
         deco="Castle",
         roles=dict(A="Skeleton_Dark", B="Wolf_Shadow", C="Ghost_Violet", D="Imp_Red", E="Skeleton_Knight",
                    F="Imp_Lord"),
         unit_hp=8.75, dmg=1.0, spd=0.1, crowd=1.2, rings=1.2, spawn=1, boss="Boss_Lich"),
    dict(id="Stage05", name="Ember Abyss", bgm="StageBGM_05", gold=60, goldstat="STAGE_GOLD_05", clear=3600,
         img="stage_05", tiles=[("Lava_01", 45), ("Lava_02", 30), ("Lava_03", 24), ("Lava_Trap", 0.5)], deco="Lava",
         roles=dict(A="Imp_Red", B="Wolf_Shadow", C="Imp_Ash", D="Ghost_Violet", E="Golem_Stone", F="Imp_Lord"),
         unit_hp=9.4, dmg=1.75, spd=0.12, crowd=2.1, rings=2.75, spawn=1, boss="Boss_EmberDragon"),
]


def eff(t, **kw):
    e = OrderedDict([("Type", t)])
    for k in ("MonsterID", "GimmickID"):
        if k in kw:
            e[k] = kw[k]
    e["Precent"] = kw["Precent"]
    return e


def r05(v):
    return round(v * 2) / 2


def round_hp(v):
    if v < 100:
        return float(round(v))
    return float(int(round(v / 10.0)) * 10)


ROLE_HP = dict(A=1.0, B=0.75, C=3.5, D=2.5, E=35.0, F=60.0)
ROLE_DMG = dict(A=1.0, B=1.0, C=2.0, D=2.0, E=4.0, F=5.0)
MAX_NORMAL_SPEED = 1.85  # heroes run at 1.65 to 2.4 before bonuses


def monster_roles(sd):
    """Each monster of a stage with the first role it plays there."""
    out = OrderedDict()
    for role in "ABCDEF":
        out.setdefault(sd["roles"][role], role)
    return out


def stage_values(sd, mid, role, hpm, dmgm, spdb, t=0):
    rank = MON[mid][1]
    m_hp = hpm * crowd_hp(t) if rank == "NORMAL" else hpm ** ELITE_HP_EXP
    hp = round_hp(sd["unit_hp"] * ROLE_HP[role] * m_hp)
    dmg = r05(max(1.0, ROLE_DMG[role] * dmgm * sd["dmg"] * CROWD_DMG))
    spd = round(MON[mid][4] + spdb + sd["spd"], 2)
    if rank == "NORMAL":
        spd = min(spd, MAX_NORMAL_SPEED)
    return hp, dmg, spd


def crowd_factor(sd, t):
    """The stage's crowd factor at run second t: 1 at the start (the starter's dagger keeps up), the
    stage's full factor from minute 6 on, times the late swarm (from minute 5 to 10 it grows to
    LATE_SWARM times the early rate: more than a strong hero can clear, so the crowd piles up)."""
    late = 1.0 + (LATE_SWARM - 1.0) * min(1.0, max(0.0, t - 300.0) / 300.0)
    return (1.0 + (sd["crowd"] - 1.0) * min(1.0, t / 360.0)) * late


def crowd(n, sd, t):
    """A per-second spawn bound scaled by the stage's crowd factor, plus its extra spawns."""
    return int(round(n * crowd_factor(sd, t))) + (sd["spawn"] if t >= 60 else 0)


def stage_scenarios(sd):
    roles = monster_roles(sd)
    scen = []
    prev = {}
    for k, (t, smin, smax, weights, hpm, dmgm, spdb, gim) in enumerate(TIMELINE):
        affs = []
        # record changes first, so this scenario's spawns already use them; the first scenario
        # sets every monster, because the records are shared by all stages
        for mid, role in roles.items():
            for key, val in zip(("HP", "DAMAGE", "SPEED"), stage_values(sd, mid, role, hpm, dmgm, spdb, t)):
                if prev.get((mid, key)) != val:
                    affs.append(eff(key, MonsterID=mid, Precent=val))
                    prev[(mid, key)] = val
        for role, w in weights.items():
            affs.append(eff("SpawnUP", MonsterID=sd["roles"][role], Precent=w))
        if t in RINGS:
            role, n = RINGS[t]
            affs.append(eff("Ring", MonsterID=sd["roles"][role],
                            Precent=int(round(n * sd["rings"] * (1.0 + (sd["crowd"] - 1.0) * min(1.0, t / 360.0))))))
        if isinstance(gim, dict):
            for g, w in gim.items():
                affs.append(eff("Gimmick", GimmickID=g, Precent=w))
        if gim == "BOSS":
            affs.append(eff("BossSpawn", MonsterID=sd["boss"], Precent=1000))
        s = OrderedDict([("ID", "%s_%02d_%s" % (sd["id"], k + 1, SCENARIO_NAMES[k])), ("Codi", "Time"),
                         ("Params", t), ("SPAWNMIN", crowd(smin, sd, t)), ("SPAWNMAX", crowd(smax, sd, t)),
                         ("Affact", affs)])
        scen.append(s)
    return scen


def stage_file(sd, scenarios, monster_ids, desc_id, tiles_folder="Tile"):
    mlist = []
    first = scenarios[0]["Affact"]
    first_spawn = {a["MonsterID"]: a["Precent"] for a in first if a["Type"] == "SpawnUP"}
    for mid in monster_ids:
        mlist.append(OrderedDict([("MonsterID", mid), ("PrefabName", mid), ("Percent", first_spawn.get(mid, 0))]))
    return OrderedDict([
        ("StageID", sd["id"]), ("StageBGM", sd["bgm"]), ("Name", sd["name"]), ("NameText", STAGE_NAME_TEXT[sd["id"]]),
        ("Desc", desc_id),
        ("GoldPercent", sd["gold"]), ("GoldStatsID", sd["goldstat"]), ("StageClearGold", sd["clear"]),
        ("StageImg", sd["img"]),
        ("StageRes", OrderedDict([
            ("Tile", [OrderedDict([("ID", "Prefab/Tile/" + t), ("Precent", w)]) for t, w in sd["tiles"]]),
            ("Props", "Prefab/Deco/" + sd["deco"]),
            ("GimmickList", GIMMICKS)])),
        ("MonsterList", mlist),
        ("Scenario", scenarios)])


# Monster table: file values = the values of the first scenario of the monster's home stage.
home_values = {}
for sd in STAGE_DEFS:
    t0 = TIMELINE[0]
    for mid, role in monster_roles(sd).items():
        home_values.setdefault(mid, stage_values(sd, mid, role, t0[4], t0[5], t0[6]))
monster_rows = []
for (mid, rank, hp, dmg, spd) in MONSTERS:
    if mid in home_values:
        hp, dmg, spd = home_values[mid]
    monster_rows.append(OrderedDict([("ID", mid), ("HP", hp), ("DAMAGE", dmg), ("SPEED", spd), ("RANK", rank),
                                     ("Prefab", "Prefab/Monster/" + mid)]))

stage_files = OrderedDict()
for i, sd in enumerate(STAGE_DEFS):
    desc_id = add_text(50001 + i, STAGES[sd["id"]])
    scen = stage_scenarios(sd)
    mids = list(dict.fromkeys(list(sd["roles"].values()) + [sd["boss"]]))
    stage_files[sd["id"]] = stage_file(sd, scen, mids, desc_id)

# Tutorial: a short, fierce run with the Ember Saint that ends when the Dread Knight catches her.
TUT = dict(id="Tutorial_Stage", name="Ember Trial", bgm="StageBGM_05", gold=0, goldstat="STAGE_GOLD_01", clear=0,
           img="stage_tutorial", tiles=[("Castle_01", 50), ("Castle_02", 30), ("Castle_03", 20)], deco="Castle")
tut_desc = add_text(50099, STAGES["Tutorial_Stage"])
G = {"FieldBox_Wood": 60, "FieldBox_Gold": 40}
TUT_TIMELINE = [
    # seconds, min, max, weights, record changes {monster: (hp, dmg, speed)}, gimmicks
    (0, 2, 4, {"Slime_Green": 100}, {"Slime_Green": (10, 2, 0.9), "Bat_Brown": (8, 2, 1.5),
                                     "Skeleton_Bone": (30, 3, 1.0), "Ghost_White": (40, 3, 1.25),
                                     "Skeleton_Knight": (600, 6, 0.9)}, None),
    (10, 3, 5, {"Slime_Green": 70, "Bat_Brown": 30}, {}, None),
    (20, 3, 6, {"Slime_Green": 60, "Bat_Brown": 40}, {}, G),
    (30, 4, 7, {"Skeleton_Bone": 40, "Slime_Green": 40, "Bat_Brown": 20}, {}, None),
    (40, 4, 7, {"Skeleton_Bone": 45, "Slime_Green": 30, "Bat_Brown": 25, "Skeleton_Knight": 4}, {}, None),
    (50, 5, 8, {"Ghost_White": 30, "Skeleton_Bone": 40, "Bat_Brown": 30},
     {"Slime_Green": (20, 3, 0.95), "Bat_Brown": (16, 3, 1.6)}, None),
    (60, 5, 9, {"Ghost_White": 35, "Skeleton_Bone": 35, "Slime_Green": 30},
     {"Skeleton_Bone": (50, 4, 1.05), "Ghost_White": (60, 4, 1.3)}, None),
    (70, 6, 10, {"Bat_Brown": 85, "Ghost_White": 15}, {}, None),
    (80, 5, 8, {"Skeleton_Bone": 40, "Ghost_White": 40, "Slime_Green": 20, "Skeleton_Knight": 5}, {}, G),
    (90, 6, 10, {"Skeleton_Bone": 35, "Ghost_White": 35, "Bat_Brown": 30},
     {"Skeleton_Bone": (80, 5, 1.1), "Ghost_White": (90, 5, 1.35), "Bat_Brown": (30, 4, 1.7)}, None),
    (100, 7, 11, {"Skeleton_Bone": 30, "Ghost_White": 30, "Bat_Brown": 30, "Slime_Green": 10}, {}, None),
    (110, 6, 10, {"Skeleton_Knight": 8, "Skeleton_Bone": 50, "Ghost_White": 42}, {}, None),
    (120, 8, 12, {"Bat_Brown": 40, "Skeleton_Bone": 30, "Ghost_White": 30},
     {"Skeleton_Bone": (150, 10, 1.3), "Ghost_White": (160, 10, 1.5), "Bat_Brown": (60, 8, 1.9)}, None),
    (130, 4, 7, {"Slime_Green": 100}, {"Slime_Green": (60, 8, 1.2)}, None),
    (140, 6, 10, {"Skeleton_Bone": 40, "Ghost_White": 30, "Bat_Brown": 30},
     {"Skeleton_Bone": (400, 25, 1.6), "Ghost_White": (400, 25, 1.8), "Bat_Brown": (200, 20, 2.2),
      "Slime_Green": (200, 20, 1.6)}, "BOSS"),
]
TUT_NAMES = ["Start", "Wave", "Supply", "Bones", "Elite", "Ghosts", "Wave", "Swarm", "Supply", "Wave", "Wave",
             "Elite", "Frenzy", "Calm", "DreadKnight"]
tut_scen = []
for k, (t, smin, smax, weights, changes, gim) in enumerate(TUT_TIMELINE):
    affs = []
    for mid, (hp, dmg, spd) in changes.items():
        affs += [eff("HP", MonsterID=mid, Precent=hp), eff("DAMAGE", MonsterID=mid, Precent=dmg),
                 eff("SPEED", MonsterID=mid, Precent=spd)]
    for mid, w in weights.items():
        affs.append(eff("SpawnUP", MonsterID=mid, Precent=w))
    if isinstance(gim, dict):
        for g, w in gim.items():
            affs.append(eff("Gimmick", GimmickID=g, Precent=w))
    if gim == "BOSS":
        affs.append(eff("BossSpawn", MonsterID="Boss_DreadKnight", Precent=1000))
    tut_scen.append(OrderedDict([("ID", "Tutorial_%02d_%s" % (k + 1, TUT_NAMES[k])), ("Codi", "Time"),
                                 ("Params", t), ("SPAWNMIN", smin), ("SPAWNMAX", smax), ("Affact", affs)]))
tut_monsters = ["Slime_Green", "Bat_Brown", "Skeleton_Bone", "Ghost_White", "Skeleton_Knight", "Boss_DreadKnight"]
stage_files["Tutorial_Stage"] = stage_file(TUT, tut_scen, tut_monsters, tut_desc)

# ---------------------------------------------------------------------------------------------
# Tutorial chapters
# ---------------------------------------------------------------------------------------------
tut_text_ids = {}
for i, (key, t) in enumerate(TUTORIAL.items()):
    tut_text_ids[key] = add_text(60001 + i, t)


def step(key, pivot="Center", method="", close="", mask=False, pos=(0, 0), scale=(1, 1), end=False, **flags):
    s = OrderedDict()
    s["Text"] = tut_text_ids[key]
    s["Pivot"] = pivot
    s["EventMethodName"] = method
    s["CloseEvent"] = close
    s["IsMask"] = mask
    for f in ("IsStart", "IsTrait", "IsChar", "IsDropExp", "IsGetExp"):
        s[f] = bool(flags.get(f, False))
    s["IsEnd"] = end
    s["Position"] = OrderedDict([("x", pos[0]), ("y", pos[1])])
    s["Scale"] = OrderedDict([("x", scale[0]), ("y", scale[1])])
    return s


# Button positions (UI units, 720 x 1280 design, origin at the centre) the masks point at.
BTN_HERO_BUY = (0, -470)       # HeroesPopup: buy / use button under the hero details
BTN_HERO_BACK = (-300, 560)    # HeroesPopup: back button, top left
BTN_BUY_CONFIRM = (-130, -180)  # HeroesBuyPopup: Buy
BTN_GET_CLOSE = (0, -420)      # GetCharacterPopup: close
BTN_TRAIT_EXIT = (300, 560)    # TraitsPopup: exit, top right
tutorial_rows = [
    OrderedDict([("TutorialID", "TutorialDead"), ("TextList", [
        step("dead_0"),
        step("dead_1", pivot="Bottom", mask=True, scale=(6.4, 1.0), IsGetExp=True),
        step("dead_2", close="OnInGameTutorialDeadEvent", end=True)])]),
    OrderedDict([("TutorialID", "Heroes_FirstIn"), ("TextList", [
        step("first_0", pivot="Top"),
        step("first_1", pivot="Top"),
        step("first_2", pivot="Top", method="OnClickCharBuy", mask=True, pos=BTN_HERO_BUY, scale=(2.6, 1.1))])]),
    OrderedDict([("TutorialID", "Heroes_Buy"), ("TextList", [
        step("buy_0", pivot="Top", method="OnClickGetCharBuy", mask=True, pos=BTN_BUY_CONFIRM, scale=(2.2, 1.0))])]),
    OrderedDict([("TutorialID", "Heroes_Get"), ("TextList", [
        step("get_0", pivot="Top"),
        step("get_1", pivot="Top"),
        step("get_2", pivot="Top", method="OnClickGetCharClose", mask=True, pos=BTN_GET_CLOSE, scale=(2.4, 1.0))])]),
    OrderedDict([("TutorialID", "Heroes_Equip"), ("TextList", [
        step("equip_0", pivot="Top", method="OnClickCharUse", mask=True, pos=BTN_HERO_BUY, scale=(2.6, 1.1)),
        step("equip_1", pivot="Center", method="OnClickCharClose", mask=True, pos=BTN_HERO_BACK,
             scale=(1.2, 1.2))])]),
    OrderedDict([("TutorialID", "Ability"), ("TextList", [
        step("ability_0", pivot="Bottom"),
        step("ability_1", pivot="Bottom"),
        step("ability_2", pivot="Bottom"),
        step("ability_3", pivot="Bottom"),
        step("ability_4", pivot="Center", method="TraitOkeyBtnClick", mask=True, pos=BTN_TRAIT_EXIT,
             scale=(1.2, 1.2), end=True)])]),
]

# ---------------------------------------------------------------------------------------------
# Localisation table
# ---------------------------------------------------------------------------------------------
loc_rows = [OrderedDict([("No", tid), ("KOR", t[1]), ("ENG", t[0]), ("TH", t[2])]) for tid, t in sorted(texts.items())]

# ---------------------------------------------------------------------------------------------
# Cross-checks
# ---------------------------------------------------------------------------------------------
def check():
    errs = []
    for s in ALL_SKILLS:
        T = s["T"]
        need = max(0, T - 1 if s["type"] == "PASSIVE" else T - 2)
        if T > 0 and len(s["levels"]) < need:
            errs.append("%s: %d levels, needs %d" % (s["id"], len(s["levels"]), need))
        if s["type"] == "ACTIVE" and T > 0 and not s["traits"]:
            errs.append("%s evolves into nothing" % s["id"])
        if s["type"] == "ACTIVE" and T <= 0 and s["traits"]:
            errs.append("%s has traits but never evolves" % s["id"])
        for t in s["traits"]:
            if t not in SKILL_BY_ID:
                errs.append("%s -> missing %s" % (s["id"], t))
    # every skill reachable from a catalogue 01 skill or the tutorial list
    reach = set()
    todo = [s["id"] for s in CATALOGUE + TUTORIAL_WEAPONS + PASSIVES]
    while todo:
        x = todo.pop()
        if x in reach:
            continue
        reach.add(x)
        todo += SKILL_BY_ID[x]["traits"]
    for s in ALL_SKILLS:
        if s["id"] not in reach:
            errs.append("unreachable skill %s" % s["id"])
    for row in char_rows:
        for sk in row["CHARSKILL"]:
            if sk != "null" and sk not in [c["id"] for c in CATALOGUE + PASSIVES]:
                errs.append("hero %s base skill %s is not in the normal catalogue" % (row["CHARID"], sk))
        if row["PRIVATESKILLID"] not in SKILL_BY_ID:
            errs.append("hero private skill")
    if [r["UNLOCK"] for r in char_rows if r["CHARID"] == "1009"][0] > 500:
        errs.append("1009 too expensive")
    for sid, st in stats.items():
        if "DESC" in st and st["DESC"] not in texts:
            errs.append("stat desc " + sid)
    for sd in stage_files.values():
        ids = {m["MonsterID"] for m in sd["MonsterList"]}
        for sc in sd["Scenario"]:
            for a in sc["Affact"]:
                if a["Type"] in ("SpawnUP", "BossSpawn") and a["MonsterID"] not in ids:
                    errs.append("%s: %s not listed" % (sd["StageID"], a["MonsterID"]))
                if a["Type"] in ("HP", "SPEED", "DAMAGE") and a["MonsterID"] not in MON:
                    errs.append("unknown monster")
        if sd["Scenario"][-1]["Affact"][-1]["Type"] != "BossSpawn":
            errs.append(sd["StageID"] + " does not end with BossSpawn")
        if not (15 <= len(sd["Scenario"]) <= 25):
            errs.append(sd["StageID"] + " scenario count")
        bosses = [m for m in ids if MON[m][1] == "BOSS"]
        if len(bosses) != 1:
            errs.append(sd["StageID"] + " boss count")
    for drop in exp_rows:
        for w in drop["WeightInfo"]:
            if w["PrefabName"] not in ITEM_PATH:
                errs.append("exp item")
    for d in item_drop_rows:
        for w in d["Items"]:
            if w["ItemID"] not in ITEM_PATH:
                errs.append("drop item")
    if errs:
        print("\n".join(errs))
        sys.exit(1)


check()

# ---------------------------------------------------------------------------------------------
# Write
# ---------------------------------------------------------------------------------------------
def write(rel, data):
    path = os.path.join(OUT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=2)
        f.write("\n")


write("Skill", skill_rows)
write("SKill_Stats", list(stats.values()))
write("PlayableChar", playable_rows)
write("LV", lv_rows)
write("Ability", ability_rows)
write("CharList", char_rows)
write("MonsterList", monster_rows)
write("ExpDropInfo", exp_rows)
write("ItemDropInfo", item_drop_rows)
write("ItemResInfo", item_res_rows)
write("Tutorial", tutorial_rows)
write("LocalizeTable", loc_rows)
for sid, sd in stage_files.items():
    write("Stage/" + sid, sd)

if PRINT_EFFECTORS:
    for prefab, cls in EFFECTOR.items():
        print("%s %s" % (prefab, cls))
print("skills %d, stats %d, texts %d, monsters %d, stages %d" % (len(skill_rows), len(stats), len(texts),
                                                                   len(monster_rows), len(stage_files)))
