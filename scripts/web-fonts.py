#!/usr/bin/python3
"""Fonts of the web page, cut down to the characters the game can show.

  web-fonts.py subset FONT_DIR OUT_DIR ASSETS_DIR [SOURCE_DIR...]
      writes each font of FONT_DIR into OUT_DIR keeping only the characters found in the strings of
      ASSETS_DIR's JSON files (tables, screens) and in the string literals of the game's sources,
      plus basic Latin and digits (numbers and names are formatted at run time).
  web-fonts.py check FONT_DIR ASSETS_DIR
      every shipped string, character by character, against the font the game picks for it (the
      script rule of engine/ui/UIText.cpp, the families of engine/platform/WebFonts.cpp); fails
      naming the string and the character that has no glyph.

Needs Debian's fonttools (python3-fonttools).
"""
import json
import logging
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Always kept: what run-time formatting can produce in any language.
ALWAYS = set(chr(c) for c in range(0x20, 0x7F)) | set("\u00a0\u00d7\u00b7\u2026\u2013\u2014\u2019\u201c\u201d\u25b6\u2605\ufffd")

# Which shipped font draws which script (engine/platform/WebFonts.cpp, engine/ui/UIFont.cpp).
FONTS = {
    "Latin": ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"),
    "Hangul": ("NanumGothic.ttf", "NanumGothicBold.ttf"),
    "Thai": ("Garuda.ttf", "Garuda-Bold.ttf"),
}


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings_of(v)


def shipped_strings(assets):
    """(file, text) for every string value of every JSON file under assets."""
    for path in sorted(pathlib.Path(assets).rglob("*.json")):
        try:
            doc = json.loads(path.read_text(encoding="utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            sys.exit(f"web-fonts: {path}: not readable JSON ({e})")
        for s in strings_of(doc):
            yield str(path), s


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def source_literals(dirs):
    for d in dirs:
        for path in sorted(pathlib.Path(d).rglob("*.cpp")):
            for m in LITERAL.finditer(path.read_text(encoding="utf-8", errors="replace")):
                yield m.group(1)


def script_of(c):
    cp = ord(c)
    if 0x0E00 <= cp <= 0x0E7F:
        return "Thai"
    if (0x1100 <= cp <= 0x11FF or 0x3130 <= cp <= 0x318F or 0xAC00 <= cp <= 0xD7AF or 0xA960 <= cp <= 0xA97F
            or 0xD7B0 <= cp <= 0xD7FF or 0x3000 <= cp <= 0x303F or 0x4E00 <= cp <= 0x9FFF or 0xFF00 <= cp <= 0xFFEF):
        return "Hangul"
    if "A" <= c <= "Z" or "a" <= c <= "z" or 0x00C0 <= cp <= 0x024F or 0x0370 <= cp <= 0x04FF:
        return "Latin"
    return None


def scripts_along(text):
    """The script each character is drawn in: a common character (digit, space, punctuation) takes the
    script before it, or the first one after it at the start, or Latin in a text with none."""
    own = [script_of(c) for c in text]
    first = next((s for s in own if s), "Latin")
    out, last = [], first
    for s in own:
        if s:
            last = s
        out.append(last)
    return out


def invisible(c):
    return c in "\n\r\t" or 0x200B <= ord(c) <= 0x200F or 0xFE00 <= ord(c) <= 0xFE0F or c == "\u00ad"


def do_subset(font_dir, out_dir, assets, sources):
    # Tables fonttools cannot cut (FontForge and VTT sources) are dropped, which is what we want.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    chars = set(ALWAYS)
    for _, s in shipped_strings(assets):
        chars.update(s)
    for s in source_literals(sources):
        chars.update(c for c in s if ord(c) > 0x7F)
    unicodes = sorted(ord(c) for c in chars if not invisible(c))
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for font in sorted(pathlib.Path(font_dir).glob("*.ttf")):
        options = subset.Options()
        options.layout_features = ["*"]      # Thai marks and Korean jamo need their positioning rules
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.glyph_names = False
        options.hinting = True               # FreeType draws the small sizes with the fonts' own hints
        f = TTFont(str(font), lazy=True)
        s = subset.Subsetter(options)
        s.populate(unicodes=unicodes)
        s.subset(f)
        tmp = out / (font.name + ".tmp")
        f.save(str(tmp))
        tmp.replace(out / font.name)
        print(f"web-fonts: {font.name} {font.stat().st_size} -> {(out / font.name).stat().st_size} bytes")


def do_check(font_dir, assets):
    cmaps = {}
    for script, files in FONTS.items():
        for name in files:
            path = pathlib.Path(font_dir) / name
            if not path.is_file():
                sys.exit(f"web-fonts: {path} is missing (the {script} font)")
            cmaps[name] = TTFont(str(path), lazy=True).getBestCmap()
    missing, checked = {}, 0
    for file, text in shipped_strings(assets):
        for c, script in zip(text, scripts_along(text)):
            if invisible(c):
                continue
            checked += 1
            for name in FONTS[script]:
                if ord(c) not in cmaps[name] and (name, c) not in missing:
                    missing[(name, c)] = (file, text)
    for (name, c), (file, text) in sorted(missing.items()):
        print(f"web-fonts: {name} has no glyph for U+{ord(c):04X} '{c}', needed by {file}: {text[:60]!r}")
    if missing:
        sys.exit(1)
    print(f"web-fonts: {checked} characters of the shipped strings all have glyphs in {font_dir}")


def main(argv):
    if len(argv) >= 5 and argv[1] == "subset":
        do_subset(argv[2], argv[3], argv[4], argv[5:])
    elif len(argv) == 4 and argv[1] == "check":
        do_check(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
