#!/usr/bin/env python3
"""Writes the monster templates (assets/Prefab/Monster/<ID>.json): one small variant of MonsterBase per
monster record, naming its walk frames, size and collider. Run from the repository root."""
import json
import os

root = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
monsters = json.load(open(os.path.join(root, "Data", "MonsterList.json")))
for m in monsters:
    mid = m["ID"]
    rank = m["RANK"]
    boss = mid.startswith("Boss_")
    scale = 1.0
    if rank == "ELITE":
        scale = 2.0 if mid == "Mushroom_Giant" else 1.45
    radius = 0.34 if not boss else 0.7
    flying = mid.startswith(("Bat_", "Ghost_"))
    t = {
        "base": "Prefab/Monster/MonsterBase",
        "transform": {"scale": [scale, scale, 1]},
        "components": [{"type": "CircleCollider2D", "radius": radius}],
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
