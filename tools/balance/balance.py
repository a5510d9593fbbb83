#!/usr/bin/env python3
"""Runs the autoplay bot over many seeds for each stage, hero and trait set, in parallel, and writes
what came of it: a table (results.md, results.csv, runs.csv) and a chart (chart.png) with the clear
rate, the time of death, the level reached and the kills per minute; with several heroes also
heroes.md, each hero's clear rates and mean by price, and any dearer hero whose mean is below a
cheaper one's.

    tools/balance/balance.py --exe build/emberfield --seeds 8 --out build/balance
    tools/balance/balance.py --stages Stage01,Stage03 --heroes 1001,1009 --traits none,mid --seeds 4

Every run plays one headless stage with `--autoplay` and a fresh user data folder whose save is set to
the hero and trait levels of the run before it starts; the program quits when the run ends
(EMBERFIELD_AUTOPLAY_ONE_RUN=1) and its `--dump-state` is the record of the run. Runs replay exactly
by seed, so two calls with the same arguments give the same table.
"""
import argparse
import csv
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

STAGES = ["Stage01", "Stage02", "Stage03", "Stage04", "Stage05"]
# Trait sets a player reaches: none, some gold spent, much gold spent (levels per ability id).
TRAIT_SETS = {
    "none": {},
    "mid": {"ATTACK_UP": 4, "HP_UP": 4, "ARMOR_UP": 3, "COOLTIME_DOWN": 3, "MAGNET_UP": 2, "REGEN_UP": 1},
    "high": {"ATTACK_UP": 8, "HP_UP": 8, "ARMOR_UP": 6, "MOVESPEED_UP": 3, "COOLTIME_DOWN": 6, "MAGNET_UP": 4,
             "EXP_UP": 4, "REGEN_UP": 3, "LV_UP": 2},
}
STARTER = "1001"
RUN_LIMIT_SECONDS = 3600  # unscaled seconds (level-up choices and the boss camera take some); the boss comes at 12:00 of play


def set_loadout(data_dir, hero, traits):
    """Points the save at a hero (owned and selected) and sets the trait levels, in both the device
    copy and the sync target, so whichever the game reads first says the same."""
    for name in ("cloud.db", "cloud-remote.db"):
        path = os.path.join(data_dir, name)
        if not os.path.exists(path):
            raise RuntimeError("the warm-up start wrote no %s in %s" % (name, data_dir))
        db = sqlite3.connect(path)
        try:
            rows = dict(db.execute("SELECT key, value FROM entries").fetchall())
            info = json.loads(rows["INFO_KEY"])
            info["SelectedCharacter"] = hero
            heroes = json.loads(rows["CHARA_KEY"])
            if hero not in [h["CharacterID"] for h in heroes]:
                heroes.append({"CharacterID": hero})
            abilities = json.loads(rows["ABILITY_KEY"])
            for a in abilities:
                a["Level"] = int(traits.get(a["AbilityID"], 0))
            for key, doc in (("INFO_KEY", info), ("CHARA_KEY", heroes), ("ABILITY_KEY", abilities)):
                db.execute("UPDATE entries SET value = ? WHERE key = ?", (json.dumps(doc, separators=(",", ":")), key))
            db.commit()
        finally:
            db.close()


def play(exe, assets, stage, hero, trait_name, seed, keep):
    data_dir = tempfile.mkdtemp(prefix="emberfield-balance-")
    dump = os.path.join(data_dir, "state.json")
    env = dict(os.environ, EMBERFIELD_AUTOPLAY_ONE_RUN="1", SDL_AUDIODRIVER="dummy")
    base = [exe, "--headless", "--data-dir", data_dir]
    try:
        if hero != STARTER or TRAIT_SETS[trait_name]:
            # A short first start writes a fresh save, which then gets the run's hero and traits.
            subprocess.run(base + ["--stage", stage, "--seconds", "0.1"], env=env, cwd=assets,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=120)
            set_loadout(data_dir, hero, TRAIT_SETS[trait_name])
        started = time.time()
        proc = subprocess.run(base + ["--stage", stage, "--autoplay", "--seed", str(seed),
                                      "--seconds", str(RUN_LIMIT_SECONDS), "--dump-state", dump],
                              env=env, cwd=assets, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, timeout=3600)
        wall = time.time() - started
        row = dict(stage=stage, hero=hero, traits=trait_name, seed=seed, wall=round(wall, 1), exit=proc.returncode)
        try:
            with open(dump) as f:
                state = json.load(f)
        except (OSError, ValueError) as e:
            row.update(result="error", note="no state dump (%s); %s" % (e, proc.stderr.strip()[-300:]))
            return row
        run = state.get("run") or {}
        player = state.get("player") or {}
        if player.get("selected") not in (None, hero):
            row.update(result="error", note="the save did not take the hero %s" % hero)
            return row
        row.update(read_run(run), note="")
        if proc.returncode != 0:
            # A frame that failed ends the program early: neither a death nor a timeout.
            row.update(result="error", note="exit %d: %s" % (proc.returncode, proc.stderr.strip()[-300:]))
        return row
    finally:
        if keep:
            print("kept", data_dir, file=sys.stderr)
        else:
            shutil.rmtree(data_dir, ignore_errors=True)


def read_run(run):
    """The figures of one run's state dump. A run that reaches the time cap with the hero alive is a
    timeout, whether or not the boss was still being fought; only a hero at 0 health is a death."""
    boss = run.get("boss") or {}
    seconds = run.get("seconds") or 0
    if boss.get("dead"):
        result = "clear"
    elif run.get("hp") is not None and run["hp"] <= 0:
        result = "death"
    else:
        result = "timeout"
    if result == "clear" and boss.get("deathSecond") is not None:
        seconds = boss["deathSecond"]  # the run is won there, whatever the clock says at the quit
    taken = run.get("damageTaken") or {}
    by_minute = run.get("monstersByMinute") or []
    at = lambda m: by_minute[m - 1] if len(by_minute) >= m else None
    return dict(result=result, seconds=seconds, level=run.get("level"), kills=run.get("kills"),
                gold=run.get("gold"), peak=run.get("peakMonsters"),
                dmg_monsters=taken.get("monsters"), dmg_boss=taken.get("boss"), dmg_traps=taken.get("traps"),
                boss_seconds=run.get("bossSeconds"), evolutions=run.get("evolutions"),
                alive3=at(3), alive6=at(6), alive10=at(10))


def summarise(rows):
    groups = {}
    for r in rows:
        groups.setdefault((r["hero"], r["traits"], r["stage"]), []).append(r)
    out = []
    for (hero, traits, stage), rs in groups.items():
        ok = [r for r in rs if r["result"] != "error"]
        n = len(ok)
        clears = [r for r in ok if r["result"] == "clear"]
        deaths = [r for r in ok if r["result"] == "death"]
        mean = lambda xs: sum(xs) / len(xs) if xs else float("nan")
        num = lambda r, k: r.get(k) not in (None, "")
        total = lambda k: sum(float(r[k]) for r in ok if num(r, k))
        taken = total("dmg_monsters") + total("dmg_boss") + total("dmg_traps")
        share = lambda k: total(k) / taken if taken > 0 else float("nan")
        out.append(dict(
            hero=hero, traits=traits, stage=stage, runs=n, errors=len(rs) - n,
            clear_rate=len(clears) / n if n else float("nan"),
            timeouts=len([r for r in ok if r["result"] == "timeout"]),
            death_min=mean([r["seconds"] / 60.0 for r in deaths]),
            level=mean([r["level"] for r in ok if r.get("level") is not None]),
            kills_per_min=mean([r["kills"] / max(r["seconds"], 1) * 60.0 for r in ok if r.get("kills") is not None]),
            clear_min=mean([r["seconds"] / 60.0 for r in clears]),
            peak=mean([float(r["peak"]) for r in ok if num(r, "peak")]),
            alive3=mean([float(r["alive3"]) for r in ok if num(r, "alive3")]),
            alive6=mean([float(r["alive6"]) for r in ok if num(r, "alive6")]),
            alive10=mean([float(r["alive10"]) for r in ok if num(r, "alive10")]),
            share_monsters=share("dmg_monsters"), share_boss=share("dmg_boss"), share_traps=share("dmg_traps"),
            boss_seconds=mean([float(r["boss_seconds"]) for r in clears if num(r, "boss_seconds")]),
            evolutions=mean([float(r["evolutions"]) for r in ok if num(r, "evolutions")])))
    order = {s: i for i, s in enumerate(STAGES)}
    out.sort(key=lambda g: (g["hero"], list(TRAIT_SETS).index(g["traits"]), order.get(g["stage"], 99)))
    return out


def fmt(v, digits=1, pct=False):
    if v != v:  # NaN
        return "-"
    return ("%d %%" % round(v * 100)) if pct else ("%.*f" % (digits, v))


def write_tables(out_dir, rows, groups, hero_names):
    with open(os.path.join(out_dir, "runs.csv"), "w", newline="") as f:
        cols = ["stage", "hero", "traits", "seed", "result", "seconds", "level", "kills", "gold", "peak", "alive3",
                "alive6", "alive10", "dmg_monsters", "dmg_boss", "dmg_traps", "boss_seconds", "evolutions", "wall",
                "exit", "note"]
        w = csv.DictWriter(f, fieldnames=cols, extrasaction="ignore")
        w.writeheader()
        for r in sorted(rows, key=lambda r: (r["hero"], r["traits"], r["stage"], r["seed"])):
            w.writerow(r)
    with open(os.path.join(out_dir, "results.csv"), "w", newline="") as f:
        cols = ["hero", "traits", "stage", "runs", "errors", "clear_rate", "timeouts", "death_min", "clear_min", "level",
                "kills_per_min", "peak", "alive3", "alive6", "alive10", "share_monsters", "share_boss", "share_traps",
                "boss_seconds", "evolutions"]
        w = csv.DictWriter(f, fieldnames=cols)
        w.writeheader()
        for g in groups:
            w.writerow({k: (round(v, 3) if isinstance(v, float) else v) for k, v in g.items()})
    lines = ["| hero | traits | stage | runs | clear rate | timeouts | death at (min) | clear at (min) | level | "
             "kills/min | alive at 3/6/10 min | peak alive | damage from monsters/boss/traps | boss fight (s) | "
             "evolutions |",
             "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for g in groups:
        name = hero_names.get(g["hero"], g["hero"])
        lines.append("| %s | %s | %s | %d%s | %s | %d | %s | %s | %s | %s | %s / %s / %s | %s | %s / %s / %s | %s | %s |" % (
            name, g["traits"], g["stage"], g["runs"], (" (+%d failed)" % g["errors"]) if g["errors"] else "",
            fmt(g["clear_rate"], pct=True), g["timeouts"], fmt(g["death_min"]), fmt(g["clear_min"]),
            fmt(g["level"], 0), fmt(g["kills_per_min"], 0), fmt(g["alive3"], 0), fmt(g["alive6"], 0),
            fmt(g["alive10"], 0), fmt(g["peak"], 0), fmt(g["share_monsters"], pct=True),
            fmt(g["share_boss"], pct=True), fmt(g["share_traps"], pct=True), fmt(g["boss_seconds"], 0),
            fmt(g["evolutions"], 1)))
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out_dir, "results.md"), "w") as f:
        f.write(text)
    return text


def write_hero_table(out_dir, groups, hero_names, prices):
    """With more than one hero: each hero's clear rate by stage and the mean over the stages, cheapest
    first, per trait set, and where a dearer hero's mean falls below a cheaper one's."""
    lines, broken = [], []
    for traits in TRAIT_SETS:
        by_hero = {}
        for g in groups:
            if g["traits"] == traits and g["stage"] in STAGES:
                by_hero.setdefault(g["hero"], {})[g["stage"]] = g["clear_rate"]
        if len(by_hero) < 2:
            continue
        lines += ["| hero | traits | price | " + " | ".join(STAGES) + " | mean |",
                  "|---|---|---:|" + "---:|" * (len(STAGES) + 1)]
        rows = []
        for hero, rates in by_hero.items():
            values = [rates[s] for s in STAGES if s in rates and rates[s] == rates[s]]
            rows.append((prices.get(hero, 0), hero, rates, sum(values) / len(values) if values else float("nan")))
        rows.sort(key=lambda r: (r[0], r[1]))
        for price, hero, rates, mean in rows:
            lines.append("| %s | %s | %d | %s | %s |" % (hero_names.get(hero, hero), traits, price,
                         " | ".join(fmt(rates.get(s, float("nan")), pct=True) for s in STAGES), fmt(mean, pct=True)))
        for (p1, h1, _, m1), (p2, h2, _, m2) in zip(rows, rows[1:]):
            if p2 > p1 and m2 < m1:
                broken.append("%s (%d gold, %s) is below %s (%d gold, %s) with traits %s" % (
                    hero_names.get(h2, h2), p2, fmt(m2, pct=True), hero_names.get(h1, h1), p1, fmt(m1, pct=True), traits))
        lines.append("")
    if not lines:
        return ""
    lines += ["Price order broken: " + b for b in broken] if broken else ["Every dearer hero's mean is at least a cheaper one's."]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out_dir, "heroes.md"), "w") as f:
        f.write(text)
    return text


def draw_chart(path, groups, hero_names):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is missing (Debian: python3-matplotlib); no chart drawn", file=sys.stderr)
        return False
    series = {}
    for g in groups:
        series.setdefault((g["hero"], g["traits"]), []).append(g)
    panels = [("clear_rate", "clear rate", lambda v: v * 100, "%"), ("death_min", "time of death", None, "min"),
              ("alive10", "alive at minute 10", None, ""), ("share_monsters", "damage from monsters and boss",
                                                             None, "%"),
              ("boss_seconds", "boss fight", None, "s"), ("level", "level reached", None, "")]
    fig, axes = plt.subplots(2, 3, figsize=(15, 7.5), dpi=100)
    for ax, (key, title, scale, unit) in zip(axes.flat, panels):
        for (hero, traits), gs in series.items():
            xs = [STAGES.index(g["stage"]) + 1 for g in gs if g["stage"] in STAGES]
            if key == "share_monsters":
                ys = [(g["share_monsters"] + g["share_boss"]) * 100 for g in gs if g["stage"] in STAGES]
            else:
                ys = [g[key] for g in gs if g["stage"] in STAGES]
            if scale:
                ys = [scale(y) for y in ys]
            style = "-" if traits == "none" else "--" if traits == "mid" else ":"
            ax.plot(xs, ys, style, marker="o", label="%s, traits %s" % (hero_names.get(hero, hero), traits))
        if key == "clear_rate":
            ax.axhline(80, color="grey", lw=0.6)
            ax.axhline(20, color="grey", lw=0.6)
            ax.set_ylim(-5, 105)
        ax.set_title(title + (" (%s)" % unit if unit else ""))
        ax.set_xticks(range(1, len(STAGES) + 1))
        ax.set_xticklabels(STAGES)
        ax.grid(alpha=0.3)
    axes.flat[0].legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return True


def reexec_with_matplotlib():
    """The chart needs matplotlib; Debian's python3-matplotlib belongs to the system Python, which may
    not be the first python3 on the path."""
    try:
        import matplotlib  # noqa: F401
        return
    except ImportError:
        pass
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK) \
            and subprocess.run([system, "-c", "import matplotlib"], capture_output=True).returncode == 0:
        os.execv(system, [system, os.path.abspath(__file__)] + sys.argv[1:])


def main():
    reexec_with_matplotlib()
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--exe", default=os.path.join(root, "build", "emberfield"))
    ap.add_argument("--assets", default=root, help="folder the program runs in (the tree, for assets/)")
    ap.add_argument("--stages", default=",".join(STAGES))
    ap.add_argument("--heroes", default=STARTER, help="hero ids, comma separated")
    ap.add_argument("--traits", default="none", help="trait sets: " + ", ".join(TRAIT_SETS))
    ap.add_argument("--seeds", type=int, default=8, help="seeds per stage, hero and trait set")
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=6, help="runs at once (at most 8)")
    ap.add_argument("--out", default=os.path.join(root, "build", "balance"))
    ap.add_argument("--keep", action="store_true", help="keep each run's data folder")
    ap.add_argument("--combine", nargs="+", metavar="DIR",
                    help="run nothing: table and chart from the runs.csv of earlier calls")
    args = ap.parse_args()
    hero_names, prices = {}, {}
    try:
        with open(os.path.join(args.assets, "assets", "Data", "CharList.json")) as f:
            heroes = json.load(f)
        hero_names = {r["CHARID"]: r["CHARPREFABNAME"].replace("Hero_", "") for r in heroes}
        prices = {r["CHARID"]: int(r.get("UNLOCK", 0)) for r in heroes}
    except (OSError, ValueError, KeyError):
        pass
    if args.combine:
        rows = []
        for d in args.combine:
            with open(os.path.join(d, "runs.csv")) as f:
                for r in csv.DictReader(f):
                    for k in ("seed", "seconds", "level", "kills", "gold", "peak", "alive3", "alive6", "alive10",
                              "boss_seconds", "evolutions"):
                        r[k] = int(float(r[k])) if r.get(k) not in (None, "") else None
                    for k in ("dmg_monsters", "dmg_boss", "dmg_traps"):
                        r[k] = float(r[k]) if r.get(k) not in (None, "") else None
                    rows.append(r)
        os.makedirs(args.out, exist_ok=True)
        groups = summarise(rows)
        print(write_tables(args.out, rows, groups, hero_names))
        print(write_hero_table(args.out, groups, hero_names, prices))
        draw_chart(os.path.join(args.out, "chart.png"), groups, hero_names)
        return

    if not os.access(args.exe, os.X_OK):
        sys.exit("balance: no program at %s (build it first)" % args.exe)
    traits = args.traits.split(",")
    for t in traits:
        if t not in TRAIT_SETS:
            sys.exit("balance: unknown trait set '%s' (known: %s)" % (t, ", ".join(TRAIT_SETS)))
    jobs = max(1, min(args.jobs, 8))
    os.makedirs(args.out, exist_ok=True)

    plan = [(s, h, t, args.first_seed + k) for h in args.heroes.split(",") for t in traits
            for s in args.stages.split(",") for k in range(args.seeds)]
    # Long runs first, so the pool stays busy to the end.
    plan.sort(key=lambda p: -STAGES.index(p[0]) if p[0] in STAGES else 0)
    print("balance: %d runs, %d at a time" % (len(plan), jobs), file=sys.stderr)
    started = time.time()
    rows = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(play, args.exe, args.assets, *p, args.keep) for p in plan]
        for i, fut in enumerate(futures):
            r = fut.result()
            rows.append(r)
            print("  [%d/%d] %s %s %s seed %s: %s at %ss, level %s, peak %s alive" % (
                len(rows), len(plan), r["stage"], r["hero"], r["traits"], r["seed"], r["result"],
                r.get("seconds", "?"), r.get("level", "?"), r.get("peak", "?")), file=sys.stderr)
    groups = summarise(rows)
    table = write_tables(args.out, rows, groups, hero_names)
    drew = draw_chart(os.path.join(args.out, "chart.png"), groups, hero_names)
    print(table)
    print(write_hero_table(args.out, groups, hero_names, prices))
    print("balance: %d runs in %.0f s; table and %s in %s" % (
        len(rows), time.time() - started, "chart" if drew else "no chart", args.out), file=sys.stderr)


if __name__ == "__main__":
    main()
