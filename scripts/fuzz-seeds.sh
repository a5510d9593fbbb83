#!/usr/bin/env bash
# Seeds the fuzz corpora from the shipped tables: CORPUS/tables/<n>-<table> is the selector byte n
# of tests/fuzz/fuzz_tables.cpp followed by the shipped file; CORPUS/saves holds documents of each
# shape (selector byte, cut byte, document) built from the shipped heroes and abilities.
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=${1:?usage: fuzz-seeds.sh CORPUS_DIR}
mkdir -p "$corpus/tables" "$corpus/saves"
tables=(Skill SKill_Stats PlayableChar LV Ability CharList MonsterList ExpDropInfo ItemDropInfo ItemResInfo Tutorial LocalizeTable)
for i in "${!tables[@]}"; do
  { printf "\\x$(printf %02x "$i")"; cat "assets/Data/${tables[$i]}.json"; } >"$corpus/tables/$i-${tables[$i]}"
done
n=${#tables[@]}
for stage in assets/Data/Stage/*.json; do
  { printf "\\x$(printf %02x "$n")"; cat "$stage"; } >"$corpus/tables/$n-$(basename "$stage" .json)"
done
python3 - "$corpus/saves" <<'PY'
import json, sys, pathlib
out = pathlib.Path(sys.argv[1])
heroes = [h["CHARID"] for h in json.load(open("assets/Data/CharList.json"))]
abilities = [a["ABILITYID"] for a in json.load(open("assets/Data/Ability.json"))]
docs = [
    (0, {"QXID": "ABCDEFGHIJ", "nickname": "NICKNAME", "Cash": 1234, "SelectedCharacter": heroes[0]}),
    (1, [{"CharacterID": h} for h in heroes]),
    (2, [{"AbilityID": a, "Level": i % 3} for i, a in enumerate(abilities)]),
]
for which, doc in docs:
    text = json.dumps(doc, separators=(",", ":")).encode()
    for cut in (0, len(text) // 2 % 256, 255):
        (out / f"{which}-{cut}").write_bytes(bytes([which, cut]) + text)
PY
echo "fuzz seeds: $(ls "$corpus/tables" | wc -l) tables, $(ls "$corpus/saves" | wc -l) save documents in $corpus"
