#!/usr/bin/env python3
"""Emberfield's art generator: flat vector sprites (SVG) for heroes, monsters, tiles, decorations,
pickups, effects, skill projectiles, icons, portraits and stage pictures.

    python3 tools/artgen/artgen.py [assets/Sprites]

Style: flat shapes with a dark outline, warm ember colours for the hero side, cool greens and purples
for monsters, silhouettes that read at 64 px. Output is deterministic.
"""
import math
import os
import random
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Sprites")
OUTLINE = "#1d1420"
rng = random.Random(7)


def write(name, w, h, body, defs=""):
    path = os.path.join(OUT, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">')
        if defs:
            f.write(f"<defs>{defs}</defs>")
        f.write(body)
        f.write("</svg>\n")


def shade(hex_colour, k):
    """k < 0 darkens, k > 0 lightens."""
    c = [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]
    if k >= 0:
        c = [int(v + (255 - v) * k) for v in c]
    else:
        c = [int(v * (1 + k)) for v in c]
    return "#%02x%02x%02x" % tuple(max(0, min(255, v)) for v in c)


def ell(cx, cy, rx, ry, fill, stroke=OUTLINE, sw=3, extra=""):
    return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" {extra}/>'


def circ(cx, cy, r, fill, stroke=OUTLINE, sw=3):
    return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>'


def poly(points, fill, stroke=OUTLINE, sw=3):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"/>'


def path(d, fill, stroke=OUTLINE, sw=3):
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"/>'


def rect(x, y, w, h, fill, r=0, stroke=OUTLINE, sw=3):
    return f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>'


def shadow(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000000" fill-opacity="0.25"/>'


def eyes(cx, cy, gap, r, look=0.0, colour="#ffffff", pupil=OUTLINE):
    out = ""
    for s in (-1, 1):
        out += circ(cx + s * gap, cy, r, colour, sw=2)
        out += f'<circle cx="{cx + s * gap + look * r * 0.4:.1f}" cy="{cy + r * 0.15:.1f}" r="{r * 0.5:.1f}" fill="{pupil}"/>'
    return out


# ---------------------------------------------------------------- heroes
HEROES = {
    # name: (cloak, skin, hair, weapon colour, hat style)
    "Aren": ("#d9532b", "#f3c9a0", "#6b3a1e", "#c9d2dc", "hood"),
    "Rook": ("#3f6fb5", "#e8b88e", "#2b2b2b", "#9aa7b5", "helm"),
    "Mira": ("#b23a8a", "#f6d2b2", "#f0c040", "#ffd36b", "witch"),
    "Torvald": ("#7d5a3a", "#e9b690", "#c8c8c8", "#a0a0a0", "viking"),
    "Sylva": ("#3f9a4f", "#f0c8a4", "#d88a2f", "#b98a4a", "hood"),
    "Nyx": ("#4a3a6e", "#d9b8a0", "#1a1a2a", "#9d7bff", "hood"),
    "Brann": ("#c0392b", "#e0a880", "#8b2f1a", "#e0e0e0", "helm"),
    "Seren": ("#2f9fb0", "#f5d5ba", "#f4f0e0", "#bfefff", "circlet"),
    "Grom": ("#6b8e23", "#9acb6a", "#3a3a1a", "#8a6a4a", "none"),
    "Lumen": ("#f0b030", "#f8dcc0", "#fff3b0", "#ffffff", "circlet"),
}


def hero_body(cloak, skin, hair, weapon, hat, frame, scale=1.0):
    # 96 x 112 canvas, feet at the bottom; frame 0..3 is the run cycle.
    bob = [0, -3, 0, -3][frame]
    leg = [6, 0, -6, 0][frame]
    s = ""
    s += shadow(48, 104, 24, 6)
    # legs
    s += rect(36 + leg * 0.5, 84 + bob, 10, 16, shade(cloak, -0.45), r=4)
    s += rect(50 - leg * 0.5, 84 + bob, 10, 16, shade(cloak, -0.45), r=4)
    # cloak body
    s += path(f"M24,{88 + bob} Q22,{56 + bob} 48,{50 + bob} Q74,{56 + bob} 72,{88 + bob} Q48,{96 + bob} 24,{88 + bob} Z", cloak)
    s += path(f"M40,{58 + bob} L48,{72 + bob} L56,{58 + bob}", "none", stroke=shade(cloak, 0.35), sw=3)
    # weapon (a short blade over the shoulder)
    s += path(f"M70,{78 + bob} L86,{40 + bob}", "none", stroke=OUTLINE, sw=7)
    s += path(f"M70,{78 + bob} L86,{40 + bob}", "none", stroke=weapon, sw=4)
    # head
    s += circ(48, 36 + bob, 20, skin)
    s += eyes(48, 38 + bob, 7, 3.2, look=1)
    s += path(f"M43,{47 + bob} Q48,{50 + bob} 53,{47 + bob}", "none", sw=2)
    if hat == "hood":
        s += path(f"M26,{40 + bob} Q26,{10 + bob} 48,{10 + bob} Q70,{10 + bob} 70,{40 + bob} Q62,{24 + bob} 48,{24 + bob} Q34,{24 + bob} 26,{40 + bob} Z", shade(cloak, -0.15))
    elif hat == "helm":
        s += path(f"M27,{36 + bob} Q27,{12 + bob} 48,{12 + bob} Q69,{12 + bob} 69,{36 + bob} L60,{30 + bob} L36,{30 + bob} Z", "#b8c0c8")
        s += rect(45, 8 + bob, 6, 10, cloak, r=2, sw=2)
    elif hat == "witch":
        s += poly([(22, 28 + bob), (74, 28 + bob), (56, 20 + bob), (50, -2 + bob + 6), (40, 20 + bob)], shade(cloak, -0.2))
    elif hat == "viking":
        s += path(f"M28,{32 + bob} Q28,{14 + bob} 48,{14 + bob} Q68,{14 + bob} 68,{32 + bob} Z", "#8a8f96")
        s += path(f"M30,{24 + bob} Q18,{16 + bob} 20,{4 + bob} Q26,{16 + bob} 34,{18 + bob}", "#f3ead0", sw=2)
        s += path(f"M66,{24 + bob} Q78,{16 + bob} 76,{4 + bob} Q70,{16 + bob} 62,{18 + bob}", "#f3ead0", sw=2)
    elif hat == "circlet":
        s += path(f"M29,{30 + bob} Q30,{14 + bob} 48,{14 + bob} Q66,{14 + bob} 67,{30 + bob} Q58,{20 + bob} 48,{21 + bob} Q38,{20 + bob} 29,{30 + bob} Z", hair)
        s += path(f"M30,{27 + bob} Q48,{19 + bob} 66,{27 + bob}", "none", stroke="#ffd86b", sw=3)
        s += circ(48, 21 + bob, 3, "#7fe0ff", sw=1.5)
    else:
        s += path(f"M32,{26 + bob} Q48,{10 + bob} 64,{26 + bob}", "none", stroke=hair, sw=5)
    return s


def heroes():
    for name, (cloak, skin, hair, weapon, hat) in HEROES.items():
        for f in range(4):
            write(f"Hero/{name}_{f}", 96, 112, hero_body(cloak, skin, hair, weapon, hat, f))
        # portraits for the heroes screens (unlocked and locked silhouettes)
        lname = name.lower()
        bg = f'<rect x="0" y="0" width="160" height="160" rx="24" fill="{shade(cloak, 0.55)}"/>'
        fig = f'<g transform="translate(16,8) scale(1.35)">{hero_body(cloak, skin, hair, weapon, hat, 0)}</g>'
        write(f"Portrait/portrait_{lname}", 160, 160, bg + fig)
        lock = f'<rect x="0" y="0" width="160" height="160" rx="24" fill="#3a3440"/>'
        sil = f'<g transform="translate(16,8) scale(1.35)" opacity="0.55">{hero_body("#15121a", "#15121a", "#15121a", "#15121a", hat, 0)}</g>'
        padlock = rect(62, 92, 36, 30, "#c8a040", r=5) + path("M68,92 L68,82 Q80,66 92,82 L92,92", "none", sw=5)
        write(f"Portrait/portrait_{lname}_lock", 160, 160, lock + sil + padlock)


# ---------------------------------------------------------------- monsters
def slime(col, f, size=1.0):
    squash = [0, 4][f]
    s = shadow(48, 86, 30, 7)
    s += path(f"M14,{84} Q12,{40 + squash} 48,{34 + squash} Q84,{40 + squash} 82,{84} Q48,{92} 14,{84} Z", col)
    s += ell(34, 52 + squash, 8, 5, shade(col, 0.5), stroke="none", sw=0)
    s += eyes(48, 62 + squash * 0.5, 11, 6, look=-1)
    s += path(f"M40,{75} Q48,{80} 56,{75}", "none", sw=2.5)
    return s


def bat(col, f):
    wing = [0, 14][f]
    s = shadow(48, 88, 18, 5)
    s += path(f"M48,46 Q26,{24 + wing} 6,{36 + wing} Q16,{44 + wing * 0.5} 14,{58} Q28,52 34,60 Q40,52 48,56 Z", shade(col, -0.2))
    s += path(f"M48,46 Q70,{24 + wing} 90,{36 + wing} Q80,{44 + wing * 0.5} 82,{58} Q68,52 62,60 Q56,52 48,56 Z", shade(col, -0.2))
    s += ell(48, 54, 17, 15, col)
    s += poly([(36, 42), (38, 30), (44, 40)], col, sw=2)
    s += poly([(60, 42), (58, 30), (52, 40)], col, sw=2)
    s += eyes(48, 52, 6, 4, look=-1, colour="#ffe066")
    s += poly([(44, 62), (46, 67), (48, 62)], "#ffffff", sw=1)
    s += poly([(48, 62), (50, 67), (52, 62)], "#ffffff", sw=1)
    return s


def mushroom(col, f):
    b = [0, -3][f]
    s = shadow(48, 88, 24, 6)
    s += rect(34, 52 + b, 28, 34, "#efe3c8", r=10)
    s += eyes(48, 66 + b, 7, 4, look=-1)
    s += path(f"M10,{54 + b} Q12,{16 + b} 48,{14 + b} Q84,{16 + b} 86,{54 + b} Q48,{62 + b} 10,{54 + b} Z", col)
    for (x, y, r) in ((30, 34, 6), (52, 26, 7), (70, 40, 5)):
        s += circ(x, y + b, r, "#fff6e8", sw=2)
    return s


def skeleton(col, f):
    leg = [5, -5][f]
    s = shadow(48, 90, 20, 5)
    s += path(f"M40,70 L{36 + leg},88", "none", stroke=col, sw=6) + path(f"M56,70 L{60 - leg},88", "none", stroke=col, sw=6)
    s += rect(36, 48, 24, 26, col, r=6)
    for y in (54, 60, 66):
        s += path(f"M40,{y} L56,{y}", "none", sw=2)
    s += circ(48, 32, 17, col)
    s += ell(42, 32, 4.5, 5.5, OUTLINE, stroke="none", sw=0) + ell(54, 32, 4.5, 5.5, OUTLINE, stroke="none", sw=0)
    s += circ(42, 33, 1.6, "#7fe6ff", stroke="none", sw=0) + circ(54, 33, 1.6, "#7fe6ff", stroke="none", sw=0)
    s += path("M42,42 L54,42", "none", sw=2)
    s += path(f"M62,52 L{78},{40 + leg}", "none", stroke="#8b6b4a", sw=5)
    return s


def ghost(col, f):
    w = [0, 4][f]
    s = shadow(48, 90, 18, 4)
    s += path(f"M18,70 Q16,20 48,18 Q80,20 78,70 L{72 - w},84 L64,74 L{56 + w},86 L48,74 L{40 - w},86 L32,74 L{24 + w},84 Z", col)
    s += ell(40, 44, 5, 7, OUTLINE, stroke="none", sw=0) + ell(56, 44, 5, 7, OUTLINE, stroke="none", sw=0)
    s += ell(48, 60, 6, 4, OUTLINE, stroke="none", sw=0)
    return s


def wolf(col, f):
    leg = [6, -6][f]
    s = shadow(48, 88, 30, 6)
    s += rect(24 + leg, 66, 9, 20, shade(col, -0.3), r=4) + rect(62 - leg, 66, 9, 20, shade(col, -0.3), r=4)
    s += path("M16,62 Q14,42 40,42 L70,44 Q86,46 84,64 Q70,74 40,72 Q20,72 16,62 Z", col)
    s += path("M16,56 Q4,50 6,38 Q14,46 20,48", col, sw=2.5)
    s += path("M62,48 Q64,26 78,22 L80,34 L92,40 Q90,54 76,56 Z", col)
    s += poly([(70, 26), (72, 12), (78, 24)], col, sw=2)
    s += circ(80, 36, 3.5, "#ffe066", sw=1.5)
    s += circ(91, 41, 2.5, OUTLINE, stroke="none", sw=0)
    return s


def imp(col, f):
    b = [0, -4][f]
    s = shadow(48, 88, 20, 5)
    s += path(f"M30,{60 + b} Q12,{46 + b} 8,{28 + b} Q22,{40 + b} 34,{46 + b}", shade(col, -0.25), sw=2.5)
    s += path(f"M66,{60 + b} Q84,{46 + b} 88,{28 + b} Q74,{40 + b} 62,{46 + b}", shade(col, -0.25), sw=2.5)
    s += ell(48, 64 + b, 16, 18, col)
    s += circ(48, 40 + b, 16, col)
    s += poly([(36, 30 + b), (30, 14 + b), (42, 26 + b)], "#f3ead0", sw=2)
    s += poly([(60, 30 + b), (66, 14 + b), (54, 26 + b)], "#f3ead0", sw=2)
    s += eyes(48, 40 + b, 6, 4, look=-1, colour="#ffd23f")
    s += path(f"M40,{50 + b} Q48,{55 + b} 56,{50 + b}", "none", sw=2)
    s += path(f"M60,{76 + b} Q74,{86 + b} 78,{74 + b}", "none", stroke=col, sw=4)
    return s


def golem(col, f):
    b = [0, -3][f]
    s = shadow(48, 90, 30, 6)
    s += rect(26, 70 + b, 16, 18, shade(col, -0.3), r=4) + rect(54, 70 + b, 16, 18, shade(col, -0.3), r=4)
    s += poly([(18, 40 + b), (48, 26 + b), (78, 40 + b), (74, 74 + b), (22, 74 + b)], col)
    s += rect(8, 44 + b, 14, 28, shade(col, -0.15), r=5) + rect(74, 44 + b, 14, 28, shade(col, -0.15), r=5)
    s += rect(34, 12 + b, 28, 22, shade(col, 0.1), r=6)
    s += rect(38, 20 + b, 8, 5, "#7cf0ff", r=2, sw=1.5) + rect(50, 20 + b, 8, 5, "#7cf0ff", r=2, sw=1.5)
    s += path(f"M30,{50 + b} L44,{58 + b} L40,{66 + b}", "none", stroke=shade(col, -0.4), sw=2.5)
    return s


def boss(kind, col, f):
    # Bosses: a 192 x 192 canvas; a crown or horns marks them.
    inner = {"slime": slime, "skeleton": skeleton, "wolf": wolf, "ghost": ghost, "imp": imp, "golem": golem}[kind](col, f)
    s = f'<g transform="scale(2)">{rimmed(inner, 4)}</g>'
    if kind in ("slime", "ghost", "skeleton"):
        s += poly([(70, 40 if kind != "slime" else 66), (78, 18), (90, 34), (96, 12), (102, 34), (114, 18), (122, 40 if kind != "slime" else 66)], "#ffcc33")
    return s


MONSTERS = {
    "Slime_Green": (slime, "#5cc26b"), "Slime_Blue": (slime, "#4aa3d9"),
    "Bat_Brown": (bat, "#8a5a44"), "Bat_Purple": (bat, "#7b4fb8"),
    "Mushroom_Red": (mushroom, "#d9473b"), "Mushroom_Giant": (mushroom, "#8e44ad"),
    "Skeleton_Bone": (skeleton, "#e8e2cf"), "Skeleton_Dark": (skeleton, "#8f8aa6"), "Skeleton_Knight": (skeleton, "#9fb3c8"),
    "Ghost_White": (ghost, "#e6f0ff"), "Ghost_Violet": (ghost, "#b59be8"), "Ghost_Wraith": (ghost, "#6f5a9e"),
    "Wolf_Frost": (wolf, "#9cc8e0"), "Wolf_Shadow": (wolf, "#625c8a"), "Wolf_Alpha": (wolf, "#6b6f8a"),
    "Imp_Red": (imp, "#c9423a"), "Imp_Ash": (imp, "#7a6e6e"), "Imp_Lord": (imp, "#8b1e3f"),
    "Golem_Stone": (golem, "#8c8f7a"),
}
BOSSES = {
    "Boss_SlimeKing": ("slime", "#3fae5a"), "Boss_BoneLord": ("skeleton", "#d8d0b8"), "Boss_FrostWyrm": ("wolf", "#7fb8e6"),
    "Boss_Lich": ("ghost", "#7d5fc4"), "Boss_EmberDragon": ("imp", "#d2452c"), "Boss_DreadKnight": ("golem", "#4a4e69"),
}


RIM = "#efe9ff"


def rimmed(body, width=6):
    """A pale rim outside the dark outline: every outlined shape drawn first with a wider pale
    stroke, so a monster stands out from a dark ground as well as a light one."""
    import re
    under = ""
    for el in re.findall(r"<[a-z]+ [^>]*/>", body):
        if f'stroke="{OUTLINE}"' not in el:
            continue
        el = el.replace(f'stroke="{OUTLINE}"', f'stroke="{RIM}" stroke-opacity="0.9"')
        el = re.sub(r'stroke-width="([0-9.]+)"', lambda m: f'stroke-width="{float(m.group(1)) + width:g}"', el)
        under += el
    return under + body


def monsters():
    for name, (fn, col) in MONSTERS.items():
        for f in range(2):
            write(f"Monster/{name}_{f}", 96, 96, rimmed(fn(col, f)))
    for name, (kind, col) in BOSSES.items():
        for f in range(2):
            write(f"Monster/{name}_{f}", 192, 192, boss(kind, col, f))


# ---------------------------------------------------------------- ground tiles (isometric diamonds 200 x 100)
BIOMES = {
    "Meadow": ("#6fb54a", "#5ea23e", "#86c95a"),
    "Grave": ("#5f6b5a", "#525d4e", "#72806b"),
    "Snow": ("#dfeaf2", "#cbdbe6", "#f4f9fc"),
    "Castle": ("#8a8377", "#7a7367", "#9d968a"),
    "Lava": ("#4a3a36", "#3d2f2c", "#5c4843"),
}


# A tile template is scaled by its tile size s; at scale 1 a diamond is 1 x 0.5 world units (200 px per
# unit), drawn a hair larger so that neighbouring diamonds overlap instead of leaving hairline seams.
TILE_META = {"pixelsPerUnit": 196}


def write_meta(name, meta):
    import json
    path = os.path.join(OUT, name + ".meta.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(meta, f)
        f.write("\n")


def diamond(fill, stroke):
    return poly([(100, 1), (199, 50), (100, 99), (1, 50)], fill, stroke=stroke, sw=2)


def tiles():
    for biome, (base, dark, light) in BIOMES.items():
        for n in range(1, 4):
            r = random.Random(f"{biome}_{n:02d}")
            s = diamond(base, dark)
            for _ in range(6 + n * 2):
                x, y = r.uniform(40, 160), r.uniform(28, 72)
                if abs(x - 100) / 100 + abs(y - 50) / 50 > 0.8:
                    continue
                col = r.choice([dark, light])
                s += f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{r.uniform(4, 12):.0f}" ry="{r.uniform(2, 5):.0f}" fill="{col}" fill-opacity="0.8"/>'
            if biome == "Lava" and n == 3:
                s += path("M60,50 Q80,40 100,52 T140,48", "none", stroke="#ff7a2f", sw=4)
            if biome == "Castle":
                s += path("M50,50 L100,75 M100,25 L150,50", "none", stroke=dark, sw=2)
            write(f"Tile/{biome}_{n:02d}", 200, 100, s)
            write_meta(f"Tile/{biome}_{n:02d}", TILE_META)
    for biome, spike in (("Castle", "#c8ccd2"), ("Lava", "#ffb347")):
        base, dark, light = BIOMES[biome]
        holes = "".join(circ(x, y, 5, shade(dark, -0.4), stroke="none", sw=0) for x, y in ((80, 40), (120, 40), (100, 52), (80, 62), (120, 62)))
        write(f"Tile/{biome}_Trap_0", 200, 100, diamond(shade(base, -0.1), dark) + holes)
        spikes = "".join(poly([(x - 6, y + 4), (x, y - 22), (x + 6, y + 4)], spike, sw=2) for x, y in ((80, 40), (120, 40), (100, 52), (80, 62), (120, 62)))
        write(f"Tile/{biome}_Trap_1", 200, 100, diamond(shade(base, -0.1), dark) + holes + spikes)
        write_meta(f"Tile/{biome}_Trap_0", TILE_META)
        write_meta(f"Tile/{biome}_Trap_1", TILE_META)


# ---------------------------------------------------------------- decorations
def deco():
    d = {
        "Meadow": {
            "Flower_Red": circ(20, 20, 7, "#e84a5f", sw=2) + circ(20, 20, 3, "#ffe066", sw=1),
            "Flower_Yellow": circ(20, 20, 7, "#ffd23f", sw=2) + circ(20, 20, 3, "#ff8c42", sw=1),
            "Bush": ell(20, 24, 17, 11, "#3f8f3a") + ell(14, 18, 8, 6, "#5fb054", stroke="none", sw=0),
            "Rock_Small": ell(20, 26, 12, 8, "#9c9a8e") + ell(16, 22, 4, 2, "#c8c6ba", stroke="none", sw=0),
        },
        "Grave": {
            "Tombstone_01": path("M8,36 L8,14 Q20,0 32,14 L32,36 Z", "#9aa0a6") + path("M20,12 L20,26 M14,18 L26,18", "none", sw=2.5),
            "Tombstone_02": rect(8, 10, 24, 26, "#868c92", r=3),
            "Dead_Tree": path("M20,38 L20,14 M20,20 L10,8 M20,16 L30,6", "none", stroke="#4a3b30", sw=4),
            "Skull": circ(20, 22, 10, "#e8e2cf") + circ(16, 22, 2.5, OUTLINE, stroke="none", sw=0) + circ(24, 22, 2.5, OUTLINE, stroke="none", sw=0),
        },
        "Snow": {
            "Ice_Crystal": poly([(20, 2), (30, 22), (20, 38), (10, 22)], "#a8e0ff") + path("M20,2 L20,38", "none", stroke="#e8f8ff", sw=2),
            "Snow_Pine": poly([(20, 2), (34, 30), (6, 30)], "#2f6b5a") + poly([(20, 2), (27, 16), (13, 16)], "#ffffff", sw=2),
            "Snow_Rock": ell(20, 26, 13, 8, "#8fa3b0") + ell(20, 20, 10, 4, "#ffffff", stroke="none", sw=0),
        },
        "Castle": {
            "Rubble": ell(14, 28, 9, 6, "#8b8579") + ell(26, 26, 8, 5, "#a39d90"),
            "Banner": path("M10,4 L10,38", "none", sw=3) + poly([(10, 6), (30, 6), (30, 26), (20, 20), (10, 26)], "#b23a3a"),
            "Barrel": rect(10, 10, 20, 26, "#8b5a2b", r=5) + path("M10,18 L30,18 M10,28 L30,28", "none", sw=2),
            "Torch": path("M20,38 L20,16", "none", stroke="#5a3a22", sw=4) + path("M20,16 Q10,8 20,0 Q30,8 20,16 Z", "#ff9a2f", sw=2),
        },
        "Lava": {
            "Ember_Rock": ell(20, 26, 13, 9, "#3b2b28") + path("M12,26 L20,22 L28,28", "none", stroke="#ff7a2f", sw=2.5),
            "Lava_Pool": ell(20, 24, 16, 9, "#ff6a1f", stroke="#7a2a10") + ell(16, 22, 6, 3, "#ffd23f", stroke="none", sw=0),
            "Obsidian": poly([(8, 34), (14, 10), (22, 4), (30, 16), (32, 34)], "#2a2030"),
        },
    }
    for biome, items in d.items():
        for name, body in items.items():
            write(f"Deco/{biome}/{name}", 40, 40, body)


# ---------------------------------------------------------------- pickups, boxes, props
def gem(col, size):
    c = 24
    h = 10 + size * 4
    return poly([(c, c - h), (c + h * 0.7, c), (c, c + h), (c - h * 0.7, c)], col) + poly([(c, c - h), (c + h * 0.35, c), (c, c + h * 0.2), (c - h * 0.35, c)], shade(col, 0.5), stroke="none", sw=0)


def coin(n):
    s = ""
    for i in range(n):
        x, y = 24 + (i - (n - 1) / 2) * 9, 28 - i * 3
        s += ell(x, y, 11, 11, "#ffcc33") + ell(x, y, 6, 6, "none", stroke="#c98a10", sw=2)
    return s


def box(col, trim, lid_open=False):
    s = shadow(32, 58, 24, 5)
    s += rect(10, 28, 44, 28, col, r=4)
    s += rect(8, 18, 48, 14, shade(col, 0.15), r=4)
    s += rect(28, 18, 8, 38, trim, r=2, sw=2)
    s += rect(27, 30, 10, 8, "#3a2a10", r=2, sw=2)
    return s


def items():
    write("Item/Exp_Small", 48, 48, gem("#4fd1ff", 0))
    write("Item/Exp_Medium", 48, 48, gem("#58e07a", 1))
    write("Item/Exp_Large", 48, 48, gem("#ff5fa2", 2))
    write("Item/Exp_Boss", 48, 48, gem("#ffd23f", 3))
    write("Item/Gold_Small", 48, 48, coin(1))
    write("Item/Gold_Large", 48, 48, coin(3))
    write("Item/Potion", 48, 48, rect(18, 6, 12, 10, "#c8a070", r=2) + path("M14,18 L34,18 Q44,30 34,42 L14,42 Q4,30 14,18 Z", "#e8384f") + ell(18, 28, 4, 6, "#ff9aa8", stroke="none", sw=0))
    write("Item/Magnet", 48, 48, path("M10,10 L10,28 Q10,42 24,42 Q38,42 38,28 L38,10 L28,10 L28,28 Q28,32 24,32 Q20,32 20,28 L20,10 Z", "#e84a5f") + rect(9, 8, 12, 8, "#dfe6ee", sw=2) + rect(27, 8, 12, 8, "#dfe6ee", sw=2))
    write("Item/Freeze", 48, 48, poly([(24, 2), (30, 18), (46, 24), (30, 30), (24, 46), (18, 30), (2, 24), (18, 18)], "#9be3ff") + circ(24, 24, 5, "#ffffff", sw=2))
    write("Item/Flash", 48, 48, poly([(28, 2), (10, 26), (22, 26), (16, 46), (38, 18), (26, 18)], "#ffe14d"))
    write("Item/Box_Bronze", 64, 64, box("#a0643c", "#d08a50"))
    write("Item/Box_Silver", 64, 64, box("#8d99a6", "#e0e6ee"))
    write("Item/Box_Gold", 64, 64, box("#d9a21b", "#fff1a8"))
    # The box popup shows boxes at 220 units and more: rasterised larger, they stay crisp there.
    for tier in ("Bronze", "Silver", "Gold"):
        write_meta(f"Item/Box_{tier}", {"rasterScale": 4})
    write("Item/FieldBox_Wood", 64, 64, shadow(32, 58, 24, 5) + rect(10, 16, 44, 40, "#9a6a3a", r=3) + path("M10,16 L54,56 M54,16 L10,56", "none", stroke="#6b4522", sw=4))
    write("Item/FieldBox_Gold", 64, 64, shadow(32, 58, 24, 5) + rect(10, 16, 44, 40, "#c9962a", r=3) + path("M10,16 L54,56 M54,16 L10,56", "none", stroke="#8a6010", sw=4) + circ(32, 36, 7, "#ffe066", sw=2))
    write("Item/BlockEnemy", 48, 64, shadow(24, 60, 16, 4) + poly([(8, 60), (12, 14), (24, 4), (36, 14), (40, 60)], "#5a5570") + path("M14,24 L34,24 M14,40 L34,40", "none", stroke="#8a84a8", sw=3))


# ---------------------------------------------------------------- effects
def effects():
    for i in range(3):
        r = 10 + i * 8
        rays = "".join(path(f"M{32 + math.cos(a) * r * 0.5:.1f},{32 + math.sin(a) * r * 0.5:.1f} L{32 + math.cos(a) * r * 1.4:.1f},{32 + math.sin(a) * r * 1.4:.1f}", "none", stroke="#fff3b0", sw=4 - i)
                       for a in [k * math.pi / 4 + i * 0.3 for k in range(8)])
        write(f"Effect/Hit_{i}", 64, 64, circ(32, 32, r * 0.6, "#ffffff", stroke="#ffd23f", sw=3) + rays)
    write("Effect/Flash", 256, 256, '<circle cx="128" cy="128" r="124" fill="url(#g)"/>',
          defs='<radialGradient id="g"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/><stop offset="0.5" stop-color="#fff2a0" stop-opacity="0.8"/><stop offset="1" stop-color="#ffcc33" stop-opacity="0"/></radialGradient>')
    write("Effect/LevelUp", 128, 128, '<circle cx="64" cy="64" r="60" fill="url(#g)"/>' + ell(64, 100, 46, 14, "none", stroke="#ffe066", sw=4),
          defs='<radialGradient id="g"><stop offset="0" stop-color="#fff7c0" stop-opacity="0.9"/><stop offset="1" stop-color="#ffb030" stop-opacity="0"/></radialGradient>')
    write("Effect/Debuff", 48, 48, circ(24, 24, 12, "#9b59b6", stroke="#4a235a") + path("M24,16 L24,26 M24,30 L24,32", "none", stroke="#ffffff", sw=3))
    write("Effect/WebApply", 64, 64, "".join(path(f"M32,32 L{32 + math.cos(a) * 30:.1f},{32 + math.sin(a) * 30:.1f}", "none", stroke="#e8e8f0", sw=2) for a in [k * math.pi / 3 for k in range(6)])
          + "".join(circ(32, 32, r, "none", stroke="#e8e8f0", sw=2) for r in (10, 20, 28)))
    # The hero's ground ring: a bright ember band between two dark edges, so it reads on light snow and
    # dark lava alike.
    write("Effect/HeroRing", 128, 64, ell(64, 32, 58, 26, "none", stroke=OUTLINE, sw=9)
          + ell(64, 32, 58, 26, "none", stroke="#ffd86a", sw=5) + ell(64, 32, 50, 21, "#ffd86a", stroke="none", sw=0, extra='fill-opacity="0.18"'))
    write("Effect/Spark", 16, 16, circ(8, 8, 6, "#ffcf5a", stroke="none", sw=0))
    write("Effect/Warning", 128, 128, poly([(64, 8), (122, 116), (6, 116)], "#ffcc33", sw=6) + rect(58, 40, 12, 44, OUTLINE, r=4, sw=0) + circ(64, 98, 7, OUTLINE, sw=0))


# ---------------------------------------------------------------- floating numbers
DIGIT_PATHS = [
    "M16,6 Q6,6 6,22 Q6,38 16,38 Q26,38 26,22 Q26,6 16,6 Z",
    "M10,12 L17,6 L17,38 M10,38 L24,38",
    "M8,12 Q12,5 17,5 Q25,5 25,13 Q25,20 8,38 L26,38",
    "M8,7 L25,7 L15,19 Q26,19 26,28 Q26,38 16,38 Q10,38 7,34",
    "M21,38 L21,6 L6,28 L27,28",
    "M25,6 L10,6 L9,19 Q13,17 17,17 Q26,17 26,27 Q26,38 16,38 Q10,38 7,34",
    "M23,7 Q18,5 15,6 Q6,9 6,24 Q6,38 16,38 Q26,38 26,28 Q26,19 17,19 Q9,19 7,26",
    "M6,7 L26,7 L14,38",
    "M16,20 Q9,20 9,13 Q9,6 16,6 Q23,6 23,13 Q23,20 16,20 Q7,20 7,29 Q7,38 16,38 Q25,38 25,29 Q25,20 16,20 Z",
    "M9,37 Q13,38 17,37 Q26,34 26,19 Q26,6 16,6 Q6,6 6,15 Q6,24 15,24 Q23,24 25,17",
]
# normal hit, critical hit, heal, damage received
DIGIT_STYLES = {"Normal": ("#ffffff", 5), "Critical": ("#ffcf3a", 6), "Heal": ("#6ee86a", 5), "Receive": ("#ff4d4d", 5)}


def digits():
    for style, (col, sw) in DIGIT_STYLES.items():
        for d, p in enumerate(DIGIT_PATHS):
            body = path(p, "none", stroke=OUTLINE, sw=sw + 4) + path(p, "none", stroke=col, sw=sw)
            write(f"Effect/Digit/{style}_{d}", 32, 44, body)


# ---------------------------------------------------------------- skill projectiles and areas
def skills():
    write("Skill/Dagger", 64, 24, poly([(2, 12), (40, 4), (62, 12), (40, 20)], "#dfe6ee") + rect(0, 7, 12, 10, "#8b5a2b", r=2, sw=2) + path("M14,12 L56,12", "none", stroke="#ffffff", sw=2))
    write("Skill/Fireball", 64, 64, path("M60,32 Q40,4 8,20 Q20,32 8,44 Q40,60 60,32 Z", "#ff6a1f", stroke="#c0261a")
          + path("M58,32 Q42,14 22,24 Q28,32 22,40 Q42,50 58,32 Z", "#ffb030", stroke="none", sw=0) + circ(44, 32, 11, "#fff3b0", stroke="#ff7a2f", sw=3))
    for i in range(4):
        r = 14 + i * 14
        write(f"Skill/Explosion_{i}", 128, 128, circ(64, 64, r, "#ff8c2f", stroke="#ffd23f", sw=6 - i) + circ(64, 64, r * 0.55, "#fff3b0", stroke="none", sw=0))
    write("Skill/SpiritOrb", 48, 48, circ(24, 24, 16, "#9be3ff", stroke="#3a8ec0") + circ(19, 19, 5, "#ffffff", stroke="none", sw=0))
    write("Skill/SpiritBullet", 24, 24, circ(12, 12, 8, "#c8f4ff", stroke="#3a8ec0", sw=2))
    # A boss's shot: hot magenta with a dark rim and a pale core, unlike any ground and unlike the hero's cool shots.
    write("Skill/BossShot", 48, 48, circ(24, 24, 20, "#ff2f8e", stroke=OUTLINE, sw=4) + circ(24, 24, 8, "#ffd6ea", stroke="none", sw=0))
    write("Skill/Arrow", 24, 80, path("M12,76 L12,14", "none", stroke="#8b5a2b", sw=4) + poly([(12, 0), (20, 16), (4, 16)], "#dfe6ee", sw=2) + poly([(12, 66), (20, 78), (12, 72), (4, 78)], "#e84a5f", sw=2))
    # Areas read at a glance: a dark rim, a bright band, a tinted floor and marks of what falls there.
    zone = ell(64, 32, 60, 28, "#e84a5f", stroke=OUTLINE, sw=6, extra='fill-opacity="0.38"')
    zone += ell(64, 32, 60, 28, "none", stroke="#ffd0d6", sw=3)
    zone += ell(64, 32, 40, 18, "none", stroke="#ffd0d6", sw=2, extra='stroke-dasharray="8 6"')
    for x, y in ((44, 26), (64, 38), (84, 26), (64, 18), (34, 38), (94, 38)):
        zone += path(f"M{x},{y - 9} L{x},{y + 2}", "none", stroke=OUTLINE, sw=5) + path(f"M{x},{y - 9} L{x},{y + 2}", "none", stroke="#fff3b0", sw=2)
        zone += poly([(x - 4, y), (x + 4, y), (x, y + 6)], "#fff3b0", sw=1.5)
    write("Skill/ArrowZone", 128, 64, zone)
    write("Skill/Axe", 64, 64, path("M32,60 L32,10", "none", stroke="#6b4522", sw=6) + path("M32,10 Q56,6 58,26 Q44,24 32,30 Z", "#c9d2dc") + path("M32,10 Q8,6 6,26 Q20,24 32,30 Z", "#c9d2dc"))
    write("Skill/Mace", 96, 96, path("M48,92 L48,40", "none", stroke="#6b4522", sw=6) + circ(48, 30, 20, "#9aa7b5") + "".join(poly([(48 + math.cos(a) * 18, 30 + math.sin(a) * 18), (48 + math.cos(a + 0.25) * 30, 30 + math.sin(a + 0.25) * 30), (48 + math.cos(a + 0.5) * 18, 30 + math.sin(a + 0.5) * 18)], "#dfe6ee", sw=2) for a in [k * math.pi / 3 for k in range(6)]))
    write("Skill/Slash", 160, 80, path("M6,70 Q80,-20 154,70 Q80,20 6,70 Z", "#ffffff", stroke="#9be3ff", sw=3))
    write("Skill/Snake", 64, 32, path("M4,16 Q16,2 28,16 T52,16", "none", stroke=OUTLINE, sw=12) + path("M4,16 Q16,2 28,16 T52,16", "none", stroke="#58c25a", sw=8) + circ(54, 16, 8, "#58c25a") + circ(56, 13, 2, OUTLINE, stroke="none", sw=0))
    write("Skill/Shield", 64, 64, path("M32,4 L56,12 Q56,42 32,60 Q8,42 8,12 Z", "#4a90d9") + path("M32,12 L48,17 Q48,38 32,50 Z", "#a8d4ff", stroke="none", sw=0))
    write("Skill/Barrier", 256, 256, circ(128, 128, 120, "#ffe9a8", stroke="#ffcc33", sw=6).replace('fill="#ffe9a8"', 'fill="#ffe9a8" fill-opacity="0.25"'))
    write("Skill/Howl", 256, 256, "".join(circ(128, 128, r, "none", stroke="#b59be8", sw=6) for r in (40, 80, 120)))
    write("Skill/Stone", 96, 96, poly([(10, 70), (20, 30), (48, 10), (78, 28), (88, 70), (48, 88)], "#8c8f7a") + path("M30,40 L48,50 L60,36", "none", stroke="#5a5c4e", sw=3))
    write("Skill/LavaPool", 128, 64, ell(64, 32, 60, 26, "#ff6a1f", stroke="#7a2a10") + ell(50, 28, 16, 6, "#ffd23f", stroke="none", sw=0))
    spokes = [f"M64,64 L{64 + math.cos(a) * 60:.1f},{64 + math.sin(a) * 60:.1f}" for a in [k * math.pi / 4 for k in range(8)]]
    web = circ(64, 64, 60, "#b59be8", stroke="none", sw=0).replace('fill="#b59be8"', 'fill="#b59be8" fill-opacity="0.22"')
    for colour, width in ((OUTLINE, 6), ("#f4f0ff", 3)):
        web += "".join(path(d, "none", stroke=colour, sw=width) for d in spokes)
        web += "".join(circ(64, 64, r, "none", stroke=colour, sw=width) for r in (20, 40, 58))
    write("Skill/WebNet", 128, 128, web)


# ---------------------------------------------------------------- icons
ICON_COLOURS = {
    "DAGGER": "#c9d2dc", "FIREBALL": "#ff6a1f", "SPIRT": "#9be3ff", "ARROWRAIN": "#e84a5f", "AXE": "#b0b8c0",
    "MACESLICE": "#9aa7b5", "SNAKE": "#58c25a", "SHIELD": "#4a90d9", "BLESS": "#ffcc33", "HOWLING": "#b59be8",
    "STRONCRASH": "#8c8f7a", "WEB": "#e8e8f0",
}
ICON_GLYPHS = {
    "DAGGER": "Skill/Dagger", "FIREBALL": "Skill/Fireball", "SPIRT": "Skill/SpiritOrb", "ARROWRAIN": "Skill/Arrow", "AXE": "Skill/Axe",
    "MACESLICE": "Skill/Mace", "SNAKE": "Skill/Snake", "SHIELD": "Skill/Shield", "BLESS": "Skill/Barrier", "HOWLING": "Skill/Howl",
    "STRONCRASH": "Skill/Stone", "WEB": "Skill/WebNet",
}
PASSIVE_GLYPHS = {
    "COOLTIMEDOWN": ("#4fd1ff", "M24,40 A16,16 0 1 1 40,56 M24,40 L32,34"),
    "SKILLRANGEUP": ("#58e07a", "M16,48 L48,16 M36,16 L48,16 L48,28"),
    "BULLETSPEEDUP": ("#ffd23f", "M14,32 L42,32 M34,22 L46,32 L34,42"),
    "HOLDINGTIMEUP": ("#b59be8", "M22,14 L42,14 L22,50 L42,50 Z"),
    "DAMAGEUP": ("#ff5f5f", "M32,12 L32,52 M20,24 L32,12 L44,24"),
    "MAXHPUP": ("#ff5fa2", "M32,50 L16,34 Q10,22 22,18 Q30,16 32,24 Q34,16 42,18 Q54,22 48,34 Z"),
    "MOVESPEEDUP": ("#4fd1ff", "M14,24 L34,24 M18,34 L44,34 M14,44 L34,44"),
    "EXPERIENCEUP": ("#58e07a", "M32,12 L44,32 L32,52 L20,32 Z"),
    "CRITICALUP": ("#ff8c42", "M32,10 L38,26 L54,26 L41,36 L46,52 L32,42 L18,52 L23,36 L10,26 L26,26 Z"),
    "SEARCHRANGEUP": ("#ffd23f", "M28,28 m-12,0 a12,12 0 1,0 24,0 a12,12 0 1,0 -24,0 M37,37 L50,50"),
    "DAMAGERECEIVEDDOWN": ("#4a90d9", "M32,10 L50,18 Q50,40 32,54 Q14,40 14,18 Z"),
    "HPRECOVERYUP": ("#ff5fa2", "M26,14 L38,14 L38,26 L50,26 L50,38 L38,38 L38,50 L26,50 L26,38 L14,38 L14,26 L26,26 Z"),
    "GOLDUP": ("#ffcc33", "M32,32 m-16,0 a16,16 0 1,0 32,0 a16,16 0 1,0 -32,0"),
}


def icon_frame(col):
    return (f'<rect x="4" y="4" width="120" height="120" rx="22" fill="url(#bg)" stroke="{OUTLINE}" stroke-width="5"/>',
            f'<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{shade(col, 0.35)}"/><stop offset="1" stop-color="{shade(col, -0.55)}"/></linearGradient>')


def icons(skill_ids):
    glyph_cache = {}
    for sid in skill_ids:
        key = sid.replace("SKILL_", "")
        fam = key.rstrip("0123456789")
        tier = key[len(fam):]
        if fam in ICON_GLYPHS:
            col = ICON_COLOURS[fam]
            frame, defs = icon_frame(col)
            glyph = ICON_GLYPHS[fam]
            src = open(os.path.join(OUT, glyph + ".svg")).read()
            inner = src[src.index(">") + 1: src.rindex("</svg>")]
            vb = src.split('viewBox="')[1].split('"')[0].split()
            w, h = float(vb[2]), float(vb[3])
            sc = 84 / max(w, h)
            inner = inner.replace('id="g"', 'id="g2"').replace("url(#g)", "url(#g2)")
            body = frame + f'<g transform="translate({64 - w * sc / 2:.1f},{64 - h * sc / 2:.1f}) scale({sc:.3f})">{inner}</g>'
            # The tier's stars, large on a dark band: the HUD shows the icon at about 34 screen pixels.
            stars = int(tier or "1")
            band_w = 28 * (stars - 1) + 42
            body += f'<rect x="{64 - band_w / 2:.1f}" y="88" width="{band_w:.1f}" height="36" rx="12" fill="#1d1420" fill-opacity="0.7"/>'
            star = [(0, -18), (5, -6), (18, -6), (8, 2), (12, 16), (0, 8), (-12, 16), (-8, 2), (-18, -6), (-5, -6)]
            for i in range(stars):
                x = 64 + (i - (stars - 1) / 2) * 28
                body += poly([(x + dx, 107 + dy) for dx, dy in star], "#ffd23f", sw=3)
            write(f"SkillIcon/{sid}", 128, 128, body, defs)
        else:
            col, d = PASSIVE_GLYPHS.get(fam, ("#cccccc", "M20,20 L44,44"))
            frame, defs = icon_frame(col)
            body = frame + f'<g transform="translate(0,0) scale(2)">' + path(d, "none", stroke=OUTLINE, sw=9) + path(d, "none", stroke="#ffffff", sw=5) + "</g>"
            write(f"SkillIcon/{sid}", 128, 128, body, defs)


TRAITS = {
    "attack_up": "DAMAGEUP", "hp_up": "MAXHPUP", "armor_up": "DAMAGERECEIVEDDOWN", "movespeed_up": "MOVESPEEDUP",
    "cooltime_down": "COOLTIMEDOWN", "magnet_up": "SEARCHRANGEUP", "exp_up": "EXPERIENCEUP", "gold_up": "GOLDUP",
    "regen_up": "HPRECOVERYUP", "lv_up": "CRITICALUP",
}


def traits():
    for name, glyph in TRAITS.items():
        col, d = PASSIVE_GLYPHS[glyph]
        body = f'<circle cx="64" cy="64" r="58" fill="url(#bg)" stroke="{OUTLINE}" stroke-width="5"/>' + '<g transform="scale(2)">' + path(d, "none", stroke=OUTLINE, sw=9) + path(d, "none", stroke="#ffffff", sw=5) + "</g>"
        defs = f'<radialGradient id="bg"><stop offset="0" stop-color="{shade(col, 0.2)}"/><stop offset="1" stop-color="{shade(col, -0.5)}"/></radialGradient>'
        write(f"Trait/trait_{name}", 128, 128, body, defs)


def _sky(top, bottom):
    return (f'<rect x="0" y="0" width="320" height="180" rx="20" fill="url(#sky)"/>',
            f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')


def _hills(y, amp, col, seed, n=5):
    r = random.Random(seed)
    d = f"M0,{y}"
    step = 320 / n
    for k in range(n):
        x1, x2 = step * k + step / 2, step * (k + 1)
        d += f" Q{x1:.0f},{y - amp * r.uniform(0.4, 1.2):.0f} {x2:.0f},{y + r.uniform(-6, 6):.0f}"
    return path(d + " L320,180 L0,180 Z", col, stroke="none", sw=0)


def _tree(x, y, h, leaf, trunk="#6b4522"):
    return rect(x - 3, y - h * 0.35, 6, h * 0.35, trunk, sw=2) + circ(x, y - h * 0.6, h * 0.32, leaf, sw=2) + circ(x - h * 0.18, y - h * 0.45, h * 0.22, leaf, sw=2)


def _pine(x, y, h, col, snow=None):
    body = poly([(x, y - h), (x + h * 0.32, y - h * 0.25), (x - h * 0.32, y - h * 0.25)], col, sw=2)
    body += poly([(x, y - h * 0.7), (x + h * 0.42, y), (x - h * 0.42, y)], col, sw=2)
    if snow:
        body += poly([(x, y - h), (x + h * 0.12, y - h * 0.72), (x - h * 0.12, y - h * 0.72)], snow, stroke="none", sw=0)
    return body


def _tomb(x, y, s, col):
    return path(f"M{x - 7 * s},{y} L{x - 7 * s},{y - 12 * s} Q{x},{y - 22 * s} {x + 7 * s},{y - 12 * s} L{x + 7 * s},{y} Z", col, sw=2) \
        + path(f"M{x},{y - 15 * s} L{x},{y - 6 * s} M{x - 3 * s},{y - 12 * s} L{x + 3 * s},{y - 12 * s}", "none", stroke=shade(col, -0.45), sw=2)


def _tower(x, y, w, h, col, roof):
    body = rect(x - w / 2, y - h, w, h, col, sw=3)
    for k in range(3):
        body += rect(x - w / 2 + k * w / 3 + 1, y - h - 8, w / 3 - 4, 8, col, sw=2)
    body += rect(x - 4, y - h * 0.6, 8, 12, shade(col, -0.6), r=4, sw=0)
    if roof:
        body += poly([(x - w / 2 - 4, y - h - 8), (x, y - h - 8 - w), (x + w / 2 + 4, y - h - 8)], roof, sw=3)
    return body


def _figure(x, y):
    # A small hero with its ember cloak, walking into the scene.
    return ell(x, y, 9, 3, "#000000", stroke="none", sw=0, extra='fill-opacity="0.3"') \
        + path(f"M{x - 6},{y} L{x - 5},{y - 14} Q{x},{y - 18} {x + 5},{y - 14} L{x + 6},{y} Z", "#e0562a", sw=2) \
        + circ(x, y - 20, 5, "#f2c9a0", sw=2) + path(f"M{x + 5},{y - 12} L{x + 13},{y - 22}", "none", stroke="#dfe6ee", sw=3)


def stage_scene(biome):
    """A small painted view of a stage's biome for the stage selection."""
    base, dark, light = BIOMES[biome]
    r = random.Random("scene_" + biome)
    if biome == "Meadow":
        bg, defs = _sky("#7cc8ff", "#d8f1ff")
        body = bg + circ(262, 40, 18, "#fff3a8", stroke="#ffd23f", sw=3)
        body += ell(70, 38, 26, 9, "#ffffff", stroke="none", sw=0) + ell(92, 32, 18, 8, "#ffffff", stroke="none", sw=0)
        body += _hills(108, 30, "#9fd38a", "m1") + _hills(128, 24, base, "m2")
        for k in range(7):
            body += _tree(24 + k * 46 + r.uniform(-8, 8), 132 + r.uniform(-4, 6), r.uniform(34, 46), r.choice(["#4e9a3a", "#3f8a32", "#5aa844"]))
        body += _hills(158, 12, dark, "m3")
        for k in range(14):
            body += circ(r.uniform(10, 310), r.uniform(150, 172), 2.5, r.choice(["#ffe14d", "#ff8fb0", "#ffffff"]), stroke="none", sw=0)
        body += _figure(160, 164)
    elif biome == "Grave":
        bg, defs = _sky("#2a2d48", "#7a7f9a")
        body = bg + circ(66, 44, 20, "#f4f1d8", stroke="none", sw=0) + circ(74, 38, 18, "#2a2d48", stroke="none", sw=0)
        body += _hills(110, 22, "#4a5066", "g1") + _tower(250, 112, 30, 44, "#3e4256", "#2e3142")
        body += _hills(132, 16, base, "g2")
        for k in range(8):
            body += _tomb(20 + k * 40 + r.uniform(-6, 6), 146 + r.uniform(-6, 8), r.uniform(0.9, 1.3), r.choice(["#9aa3a0", "#848c8a", "#b0b8b4"]))
        body += path("M0,150 Q60,140 120,152 T240,148 T320,150", "none", stroke="#c8cce0", sw=8).replace('stroke="#c8cce0"', 'stroke="#c8cce0" stroke-opacity="0.35"')
        body += _hills(164, 8, dark, "g3") + _figure(160, 170)
    elif biome == "Snow":
        bg, defs = _sky("#9fc4e8", "#eef6fc")
        for x, h, w in ((60, 100, 80), (150, 120, 100), (250, 96, 86)):
            body_peak = poly([(x - w, 130), (x, 130 - h), (x + w, 130)], "#a8bdd4", sw=3)
            body_peak += poly([(x - w * 0.3, 130 - h * 0.7), (x, 130 - h), (x + w * 0.3, 130 - h * 0.7), (x + w * 0.1, 130 - h * 0.62), (x - w * 0.12, 130 - h * 0.66)], "#ffffff", stroke="none", sw=0)
            if x == 60:
                body = bg + body_peak
            else:
                body += body_peak
        body += _hills(136, 14, base, "s1")
        for k in range(6):
            body += _pine(30 + k * 52 + r.uniform(-8, 8), 150 + r.uniform(-4, 4), r.uniform(34, 46), "#2f6a5a", snow="#ffffff")
        body += _hills(166, 8, light, "s2")
        for k in range(22):
            body += circ(r.uniform(8, 312), r.uniform(8, 150), r.uniform(1.2, 2.4), "#ffffff", stroke="none", sw=0)
        body += _figure(160, 172)
    elif biome == "Castle":
        bg, defs = _sky("#c9a27a", "#f0d9b8")
        body = bg + circ(250, 52, 22, "#ffe1a0", stroke="none", sw=0)
        body += _hills(118, 18, "#a89480", "c1")
        body += _tower(70, 120, 40, 62, "#8a8377", None) + _tower(130, 120, 30, 40, "#7d766b", None) + _tower(236, 122, 44, 70, "#8a8377", "#6b4a3a")
        body += path("M90,120 L90,96 L220,96 L220,122", "#8a8377", sw=3)
        body += _hills(140, 10, base, "c2")
        for k in range(9):
            x = 10 + k * 36
            body += poly([(x, 160), (x + 14, 150), (x + 30, 160), (x + 14, 170)], light, stroke=dark, sw=2)
        body += _hills(170, 6, dark, "c3") + _figure(160, 172)
    else:  # Lava
        bg, defs = _sky("#1e0c10", "#6a1e12")
        body = bg + poly([(150, 118), (200, 42), (222, 42), (280, 118)], "#3a2824", sw=3)
        body += path("M204,44 Q212,30 218,44", "#ff7a2f", stroke="#ffd23f", sw=2)
        for k in range(5):
            body += circ(212 + r.uniform(-18, 18), 30 - k * 6 + r.uniform(-3, 3), 5 + k * 2, "#4a3a36", stroke="none", sw=0).replace('fill="#4a3a36"', 'fill="#4a3a36" fill-opacity="0.6"')
        body += path("M206,46 Q196,80 214,118", "none", stroke="#ff6a1f", sw=5)
        body += _hills(124, 20, "#2e2220", "l1") + _hills(140, 14, base, "l2")
        body += path("M0,158 Q60,140 120,160 T240,150 T320,158 L320,170 Q240,160 180,172 T60,164 L0,172 Z", "#ff6a1f", stroke="#ffd23f", sw=2)
        for k in range(10):
            body += circ(r.uniform(10, 310), r.uniform(60, 140), r.uniform(1.2, 2.2), "#ffb030", stroke="none", sw=0)
        body += _figure(150, 150)
    body += f'<rect x="2" y="2" width="316" height="176" rx="20" fill="none" stroke="{OUTLINE}" stroke-width="4"/>'
    return body, defs


def stages():
    for i, biome in enumerate(["Meadow", "Grave", "Snow", "Castle", "Lava"], 1):
        body, defs = stage_scene(biome)
        # Clipped to the rounded frame, so hills and trees never poke out of the corners.
        clip = '<clipPath id="frame"><rect x="0" y="0" width="320" height="180" rx="20"/></clipPath>'
        write(f"Stage/stage_{i:02d}", 320, 180, f'<g clip-path="url(#frame)">{body}</g>', defs + clip)
    write("Stage/stage_tutorial", 320, 180, '<rect x="0" y="0" width="320" height="180" rx="20" fill="#a08a78"/>' + diamond_stage())


def diamond_stage():
    return poly([(160, 40), (280, 110), (160, 170), (40, 110)], "#8a8377", sw=4)


def main():
    heroes()
    monsters()
    tiles()
    deco()
    items()
    effects()
    digits()
    skills()
    import json
    sk = json.load(open(os.path.join(OUT, "..", "Data", "Skill.json")))
    icons([r["SKILLID"] for r in sk])
    traits()
    stages()


if __name__ == "__main__":
    main()
