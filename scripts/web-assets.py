#!/usr/bin/python3
"""The assets the web page ships, in two parts.

  web-assets.py ASSETS_DIR OUT_DIR
      OUT_DIR/first: what the first screen needs (packed into emberfield.data, downloaded before start)
      OUT_DIR/later: the stage music the first screen does not play, fetched by the page while the
                     player is in the lobby or the tutorial (web/shell.html writes it into /assets)
Only what the game loads is copied: development notes (*.md) and files beside the tables that are
not tables (Data/*.png charts) stay out. Files are copied only when they changed, so the link that
packs them runs again only then.
"""
import json
import pathlib
import shutil
import sys


def first_screen_music(assets):
    """The lobby's music and the tutorial stage's (the first start plays the tutorial)."""
    keep = {"LobbyBGM"}
    tutorial = assets / "Data" / "Stage" / "Tutorial_Stage.json"
    try:
        doc = json.loads(tutorial.read_text(encoding="utf-8"))
    except (OSError, json.JSONDecodeError) as e:
        sys.exit(f"web-assets: {tutorial}: {e}")
    records = doc if isinstance(doc, list) else [doc]
    for r in records:
        if isinstance(r, dict) and isinstance(r.get("StageBGM"), str):
            keep.add(r["StageBGM"])
    return keep


def shipped(rel):
    if rel.suffix == ".md":
        return False
    if rel.parts[0] == "Data" and rel.suffix != ".json":
        return False
    return True


def sync(files, out):
    """Copies {relative path: source} into out, removing what is no longer shipped."""
    out.mkdir(parents=True, exist_ok=True)
    for rel, src in files.items():
        dst = out / rel
        s = src.stat()
        if dst.is_file() and dst.stat().st_size == s.st_size and dst.stat().st_mtime_ns == s.st_mtime_ns:
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(src, dst)
    for old in sorted(out.rglob("*"), reverse=True):
        rel = old.relative_to(out)
        if old.is_file() and rel not in files:
            old.unlink()
        elif old.is_dir() and not any(old.iterdir()):
            old.rmdir()


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    assets, out = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    music_now = first_screen_music(assets)
    first, later = {}, {}
    for src in sorted(assets.rglob("*")):
        if not src.is_file():
            continue
        rel = src.relative_to(assets)
        if not shipped(rel):
            continue
        if rel.parts[0] == "Sound" and rel.suffix == ".ogg" and rel.stem not in music_now:
            later[rel] = src
        else:
            first[rel] = src
    sync(first, out / "first")
    sync(later, out / "later")
    size = lambda d: sum(p.stat().st_size for p in d.values())
    print(f"web-assets: {len(first)} files ({size(first)} bytes) before the first screen, "
          f"{len(later)} ({size(later)} bytes) after it")


if __name__ == "__main__":
    main(sys.argv)
