#!/usr/bin/env python3
"""Writes the monster templates (assets/Prefab/Monster/<ID>.json): one small variant of MonsterBase per
monster record, naming its walk frames, size and collider. Run from the repository root."""
import json
import os

root = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
BOSS_SCALE = 3.2
# Each stage boss's own attack (BossAttack fields) and the text id of its name (texts.py 72030..).
BOSS_ATTACKS = {
    "Boss_SlimeKing": dict(attack="Summon", summonId="Slime_Green", summonCount=14, summonRadius=2.4, period=7,
                           windup=1.0, nameText=72030),
    "Boss_BoneLord": dict(attack="Summon", summonId="Skeleton_Bone", summonCount=16, summonRadius=2.6, period=7,
                          windup=1.0, nameText=72031),
    "Boss_FrostWyrm": dict(attack="Charge", chargeSpeed=7.5, chargeTime=0.9, period=6, windup=1.0, nameText=72032),
    "Boss_Lich": dict(attack="Shots", shotCount=14, shotRings=2, shotGap=0.45, shotSpeed=3.2, shotRange=10,
                      shotDamage=12, period=6.5, windup=1.0, nameText=72033),
    "Boss_EmberDragon": dict(attack="Charge", chargeSpeed=8.5, chargeTime=1.0, period=5.5, windup=0.9,
                             nameText=72034),
}
monsters = json.load(open(os.path.join(root, "Data", "MonsterList.json")))
for m in monsters:
    mid = m["ID"]
    rank = m["RANK"]
    boss = mid.startswith("Boss_")
    scale = 1.0
    if rank == "ELITE":
        scale = 2.0 if mid == "Mushroom_Giant" else 1.45
    radius = 0.34
    extra = []
    if boss and mid in BOSS_ATTACKS:
        # Three times a monster's reach and more, and an attack of its own.
        scale = BOSS_SCALE
        extra.append(dict(type="BossAttack", **BOSS_ATTACKS[mid]))
    elif boss:
        radius = 0.7
    flying = mid.startswith(("Bat_", "Ghost_"))
    t = {
        "base": "Prefab/Monster/MonsterBase",
        "transform": {"scale": [scale, scale, 1]},
        "components": [{"type": "CircleCollider2D", "radius": radius}] + extra,
        "children": [{
            "name": "Body",
            "components": [
                {"type": "SpriteRenderer", "sprite": f"Monster/{mid}_0"},
                {"type": "SpriteFlipbook", "frames": [f"Monster/{mid}_0", f"Monster/{mid}_1"],
                 "framesPerSecond": 8 if flying else 5},
            ],
        }],
    }
    with open(os.path.join(root, "Prefab", "Monster", mid + ".json"), "w") as f:
        json.dump(t, f, indent=2)
        f.write("\n")
print(len(monsters), "monster templates")
