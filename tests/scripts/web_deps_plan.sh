#!/usr/bin/env bash
# The web libraries' build plan (scripts/build-web-deps.sh --plan) over the cache roots a machine can
# have: empty, holding only an interrupted build, holding an older complete cache, holding this one.
# The plan shares the real build's search for an earlier cache, so a root that ends the real build
# early ends the plan too.
set -uo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/build-web-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

plan() {  # plan ROOT -> the plan's output in $out, its status in $rc
  out="$(EMBERFIELD_WEB_DEPS="$1" "$script" --plan 2>&1)"; rc=$?
}
expect_line() {  # expect_line CASE LINE
  grep -qxF -- "$2" <<<"$out" || fail "$1: no line '$2' in:"$'\n'"$out"
}

mapfile -t keys < <(EMBERFIELD_WEB_DEPS="$work/keys" "$script" --keys)
[ ${#keys[@]} -ge 10 ] || { echo "FAIL: --keys printed ${#keys[@]} steps" >&2; exit 1; }
steps=(); for k in "${keys[@]}"; do steps+=("${k%% *}"); done

# 1. An empty root (the folder need not exist yet): everything is built, nothing is reused.
plan "$work/empty"
[ $rc -eq 0 ] || fail "empty root: exit $rc: $out"
cache="$(sed -n 's/^cache \([^ ]*\) .*/\1/p' <<<"$out")"
[ -n "$cache" ] || fail "empty root: no cache line in: $out"
hash="$(basename "$cache")"
expect_line "empty root" "cache $work/empty/$hash build from nothing"
for s in "${steps[@]}"; do expect_line "empty root" "step $s build"; done

# 2. A root holding only an interrupted build of this cache: it starts again from nothing.
mkdir -p "$work/interrupted/$hash/stamps" "$work/interrupted/$hash/prefix"
for k in "${keys[@]}"; do echo "${k#* }" >"$work/interrupted/$hash/stamps/${k%% *}"; done
plan "$work/interrupted"
[ $rc -eq 0 ] || fail "interrupted root: exit $rc: $out"
expect_line "interrupted root" "cache $work/interrupted/$hash build from nothing (an interrupted build there starts again)"
for s in "${steps[@]}"; do expect_line "interrupted root" "step $s build"; done

# 3. A root with an older complete cache: its unchanged steps are reused, a changed one is rebuilt.
#    An older interrupted folder beside it is never taken as a source.
old="$work/older/0000000000000000"
mkdir -p "$old/stamps" "$old/prefix" "$work/older/1111111111111111/stamps"
for k in "${keys[@]}"; do echo "${k#* }" >"$old/stamps/${k%% *}"; done
echo stale >"$old/stamps/sdl2_mixer"
touch "$old/complete"
touch -d '2 hours ago' "$old"
plan "$work/older"
[ $rc -eq 0 ] || fail "older root: exit $rc: $out"
expect_line "older root" "cache $work/older/$hash build from $old"
for s in "${steps[@]}"; do
  if [ "$s" = sdl2_mixer ]; then expect_line "older root" "step $s build"
  else expect_line "older root" "step $s reuse"; fi
done

# 4. A root whose cache is complete: nothing to build.
mkdir -p "$work/ready/$hash"; touch "$work/ready/$hash/complete"
plan "$work/ready"
[ $rc -eq 0 ] || fail "ready root: exit $rc: $out"
expect_line "ready root" "cache $work/ready/$hash ready"
for s in "${steps[@]}"; do expect_line "ready root" "step $s reuse"; done

# An unknown argument is refused, not taken for a build.
EMBERFIELD_WEB_DEPS="$work/empty" "$script" --plna >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown argument did not exit 2"
[ ! -e "$work/empty" ] || fail "the plan wrote into the cache root"

[ $fails -eq 0 ] && echo "web deps plan: all cases hold"
exit $((fails > 0))
