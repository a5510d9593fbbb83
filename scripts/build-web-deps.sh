#!/usr/bin/env bash
# Builds the libraries of the web build (WebAssembly, Debian's emscripten) from Debian source packages
# into a cache folder outside the tree. The folder is named after a hash of this script and the
# emscripten version, so the build runs again only when a version or a recipe here changes.
#
#   scripts/build-web-deps.sh            build (or reuse) the cache; prints nothing else when it is ready
#   scripts/build-web-deps.sh --prefix   print the install prefix of the cache (building it first)
#   scripts/build-web-deps.sh --plan     print which library steps a build would reuse or build; builds nothing
#   scripts/build-web-deps.sh --keys     print each library step's key
#
# EMBERFIELD_WEB_DEPS overrides the cache root; JOBS (default 6) limits parallel jobs.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
JOBS="${JOBS:-6}"
PRINT_PREFIX=0
PLAN=0
case "${1:-}" in
  --prefix) PRINT_PREFIX=1 ;;
  --plan) PLAN=1 ;;
  --keys|"") ;;
  *) echo "build-web-deps.sh: unknown argument '$1' (use --prefix, --plan or --keys)" >&2; exit 2 ;;
esac

# Toolchain and tools this build needs; installed the same way scripts/install-deps.sh does.
# fonttools cuts the shipped fonts down to the characters the texts use (scripts/web-fonts.py).
PACKAGES=(emscripten icu-devtools ninja-build cmake dpkg-dev tcl chromium nlohmann-json3-dev fonts-dejavu-core fonts-nanum fonts-tlwg-garuda-ttf
          fonttools)

# Source packages. Two are pinned because the newest .dsc of each is missing on the security mirror.
SOURCES=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype harfbuzz box2d sqlite3 icu
         libpng1.6=1.6.39-2+deb12u5 zlib=1:1.2.13.dfsg-1)

log() { echo "[web-deps $(date +%H:%M:%S)] $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else return 1
  fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  local src_list=/etc/apt/sources.list.d/debian-src.sources
  local need_src=0
  grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ /etc/apt/sources.list || need_src=1
  [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Cannot install packages (not root and no sudo). Please run as root:" >&2
    [ $need_src -eq 1 ] && echo "  sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > $src_list" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  if [ $need_src -eq 1 ]; then
    log "adding Debian source package lists ($src_list)"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$src_list" >/dev/null
  fi
  log "installing: ${missing[*]:-(sources list only)}"
  as_root apt-get update -q >/dev/null
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# --plan and --keys only read: they install nothing.
[ $PLAN -eq 1 ] || [ "${1:-}" = "--keys" ] || install_packages
export NODE_PATH=/usr/share/nodejs

# (sed, not head: head would close the pipe early, and pipefail would end the script.)
emver="$(emcc --version 2>/dev/null | sed -n 1p || true)"
if [ -z "$emver" ] && [ $PLAN -eq 1 ]; then echo "note: emcc is not installed; the plan's keys assume no toolchain"; fi
# The cache is named after what decides its content: the source packages, the toolchain and the recipes.
hash="$( { printf '%s\n' "${SOURCES[@]}"; echo "$emver"; sed -n '/^# >>> recipes/,/^# <<< recipes/p;/^# >>> step reuse/,/^# <<< step reuse/p' "$0"; } |
  sha256sum | cut -c1-16)"
home="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
root="${EMBERFIELD_WEB_DEPS:-${XDG_CACHE_HOME:-$home/.cache}/emberfield-web-deps}"
cache="$root/$hash"
P="$cache/prefix"


SRC="$cache/src"; B="$cache/build"; LOGS="$cache/logs"
srcdir() { find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$1" | sed -n 1p; }

# Runs one step with its output in a log; on failure prints the log's tail and fails.
step() {
  local name="$1"; shift
  local t=$SECONDS
  if ! ( set -e; "$@" ) >"$LOGS/$name.log" 2>&1; then
    echo "web-deps: step '$name' failed; last lines of $LOGS/$name.log:" >&2
    tail -30 "$LOGS/$name.log" >&2
    return 1
  fi
  log "$name done ($((SECONDS - t)) s)"
}

# >>> recipes
CM=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P")

b_sdl2() {
  mkdir -p "$B/sdl2" && cd "$B/sdl2"
  emcmake cmake "$(srcdir 'libsdl2-2*')" "${CM[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  ninja -j"$1" && ninja install
}
b_zlib() {
  cp -r "$(srcdir 'zlib-*')" "$B/zlib" && cd "$B/zlib"
  CFLAGS=-O2 emconfigure ./configure --static --prefix="$P"
  emmake make -j"$JOBS" libz.a && emmake make install
}
b_libpng() {
  mkdir -p "$B/png" && cd "$B/png"
  emcmake cmake "$(srcdir 'libpng1.6-*')" "${CM[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF \
    -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF \
    -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include"
  ninja -j"$JOBS" && ninja install
}
b_freetype() {
  mkdir -p "$B/freetype" && cd "$B/freetype"
  emcmake cmake "$(srcdir 'freetype-*')" "${CM[@]}" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
    -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include" \
    -DPNG_LIBRARY="$P/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$P/include"
  ninja -j"$JOBS" && ninja install
}
b_harfbuzz() {
  mkdir -p "$B/harfbuzz" && cd "$B/harfbuzz"
  emcmake cmake "$(srcdir 'harfbuzz-*')" "${CM[@]}" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON \
    -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DFREETYPE_LIBRARY="$P/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$P/include/freetype2"
  ninja -j"$JOBS" && ninja install
}
b_sdl2_ttf() {
  mkdir -p "$B/ttf" && cd "$B/ttf"
  emcmake cmake "$(srcdir 'libsdl2-ttf-*')" "${CM[@]}" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$P/lib/cmake/SDL2"
  ninja -j"$JOBS" && ninja install
}
b_sdl2_image() {
  mkdir -p "$B/image" && cd "$B/image"
  emcmake cmake "$(srcdir 'libsdl2-image-*')" "${CM[@]}" -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2_DIR="$P/lib/cmake/SDL2"
  ninja -j"$1" && ninja install
}
b_sdl2_mixer() {
  # OGG (the music) through the stb_vorbis decoder bundled with SDL_mixer: no libogg/libvorbis.
  mkdir -p "$B/mixer" && cd "$B/mixer"
  emcmake cmake "$(srcdir 'libsdl2-mixer-*')" "${CM[@]}" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_FLAC=ON -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_FLAC_DRFLAC=ON -DSDL2MIXER_MP3=ON \
    -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2_DIR="$P/lib/cmake/SDL2"
  grep -q 'OGG_USE_STB' build.ninja || { echo "SDL2_mixer was configured without stb_vorbis" >&2; return 1; }
  ninja -j"$1" && ninja install
}
b_box2d() {
  mkdir -p "$B/box2d" && cd "$B/box2d"
  emcmake cmake "$(srcdir 'box2d-*')" "${CM[@]}" -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  ninja -j"$JOBS" && ninja install
}
b_sqlite() {
  # Debian ships the full tree; the amalgamation is generated natively first (needs tclsh).
  mkdir -p "$B/sqlite" && cd "$B/sqlite"
  "$(srcdir 'sqlite3-*')/configure" --disable-tcl && make -j"$JOBS" sqlite3.c
  emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 -DHAVE_USLEEP=1
  emar rcs libsqlite3.a sqlite3.o && cp sqlite3.h sqlite3ext.h "$P/include/" && cp libsqlite3.a "$P/lib/"
  local ver; ver="$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)"
  printf 'prefix=%s\nincludedir=${prefix}/include\nlibdir=${prefix}/lib\n\nName: SQLite\nDescription: SQL database engine (web build)\nVersion: %s\nLibs: ${libdir}/libsqlite3.a\nCflags: -I${includedir}\n' \
    "$P" "$ver" >"$P/lib/pkgconfig/sqlite3.pc"
}
b_icu() {
  # The cross build needs ICU's native tools; mh-linux is chosen through a linux host triple
  # (config.sub does not know emscripten).
  local icusrc; icusrc="$(srcdir 'icu-*')/source"
  mkdir -p "$B/icu-host" && cd "$B/icu-host"
  "$icusrc/configure" --disable-tests --disable-samples --disable-extras --disable-layoutex \
    --enable-static --disable-shared
  make -j"$JOBS"
  mkdir -p "$B/icu-wasm" && cd "$B/icu-wasm"
  CFLAGS=-O2 CXXFLAGS=-O2 emconfigure "$icusrc/configure" --host=wasm32-unknown-linux-gnu \
    --with-cross-build="$B/icu-host" --prefix="$P" --enable-static --disable-shared --disable-tools \
    --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex \
    --with-data-packaging=archive
  emmake make -j"$JOBS" && emmake make install
}
b_icu_data() {
  # Only line and character breaking are used (with the Thai dictionary): subset the prebuilt data
  # package with the host's icupkg (icu-devtools; Debian's source has no data sources for a filter
  # file). --ignore-deps: root.res names break rules and dictionaries that are left out.
  local dat; dat="$(ls "$(srcdir 'icu-*')"/source/data/in/icudt*l.dat | sed -n 1p)"
  local name; name="$(basename "$dat")"
  mkdir -p "$B/icu-data/x" && cd "$B/icu-data"
  icupkg -l "$dat" >all.txt
  icupkg -d x -x all.txt "$dat"
  printf '%s\n' brkitr/root.res brkitr/res_index.res brkitr/line.brk brkitr/line_normal.brk \
    brkitr/line_loose.brk brkitr/char.brk brkitr/thaidict.dict res_index.res >keep.txt
  icupkg -tl --ignore-deps -s x -a keep.txt new "$name"
  mkdir -p "$P/share/emberfield" && cp "$name" "$P/share/emberfield/"
  rm -rf "$P"/share/icu/*/"$name"   # the full 31 MB package is not shipped
}
# <<< recipes

# >>> light steps: cheap, run on every call, not part of the cache hash
b_headers() {
  # Header-only nlohmann-json from the Debian package, with its CMake config beside it.
  # (cp -pu: files keep their times, so a second call does not make every game file rebuild)
  cp -rpu /usr/include/nlohmann "$P/include/"
  mkdir -p "$P/share/cmake"
  local cfg; cfg="$(dirname "$(dpkg -L nlohmann-json3-dev | grep 'nlohmann_jsonConfig.cmake$' | sed -n 1p)")"
  cp -rpu "$cfg" "$P/share/cmake/"
  # Fonts the game asks for by family, shipped inside the page (a browser has no system fonts).
  mkdir -p "$P/share/emberfield/fonts"
  for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
           /usr/share/fonts/truetype/nanum/NanumGothic.ttf /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf \
           /usr/share/fonts/truetype/tlwg/Garuda.ttf /usr/share/fonts/truetype/tlwg/Garuda-Bold.ttf; do
    [ -f "$f" ] && cp -pu "$f" "$P/share/emberfield/fonts/"
  done
}
pc_files() {
  # Static SDL2_image/ttf/mixer install CMake configs but no .pc; the game's CMake reads pkg-config.
  # SDL2_mixer is named by full path: a bare -lSDL2_mixer makes emcc fetch its own port.
  local v
  for lib in SDL2_image SDL2_ttf SDL2_mixer; do
    v="$(sed -n 's/.*PACKAGE_VERSION "\(.*\)".*/\1/p' "$P/lib/cmake/$lib/${lib}ConfigVersion.cmake" 2>/dev/null | sed -n 1p)"
    local extra=""
    [ "$lib" = SDL2_ttf ] && extra=" \${libdir}/libharfbuzz.a \${libdir}/libfreetype.a \${libdir}/libpng16.a \${libdir}/libz.a"
    printf 'prefix=%s\nincludedir=${prefix}/include\nlibdir=${prefix}/lib\n\nName: %s\nDescription: %s (web build)\nVersion: %s\nRequires: sdl2\nLibs: ${libdir}/lib%s.a%s\nCflags: -I${includedir}/SDL2\n' \
      "$P" "$lib" "$lib" "${v:-0}" "$lib" "$extra" >"$P/lib/pkgconfig/$lib.pc.new"
    if cmp -s "$P/lib/pkgconfig/$lib.pc.new" "$P/lib/pkgconfig/$lib.pc"; then rm "$P/lib/pkgconfig/$lib.pc.new"
    else mv "$P/lib/pkgconfig/$lib.pc.new" "$P/lib/pkgconfig/$lib.pc"; fi
  done
}
finish() { b_headers && pc_files; }
# <<< light steps

# >>> step reuse
# Each library step has a key: its recipe, its source package, the toolchain and the keys of the
# steps it builds on. A new cache starts from the newest complete one and reruns only the steps
# whose key changed, so a changed recipe rebuilds that library and what links it, nothing else.
declare -A STEP_DEPS=([sdl2]="" [sdl2_image]="sdl2" [sdl2_mixer]="sdl2" [zlib]="" [libpng]="zlib"
  [freetype]="zlib libpng" [harfbuzz]="freetype" [sdl2_ttf]="sdl2 harfbuzz freetype" [box2d]=""
  [sqlite]="" [icu]="" [icu_data]="icu")
declare -A STEP_SOURCE=([sdl2]=libsdl2 [sdl2_image]=libsdl2-image [sdl2_mixer]=libsdl2-mixer
  [zlib]="${SOURCES[10]}" [libpng]="${SOURCES[9]}" [freetype]=freetype [harfbuzz]=harfbuzz
  [sdl2_ttf]=libsdl2-ttf [box2d]=box2d [sqlite]=sqlite3 [icu]=icu [icu_data]=icu)
declare -A STEP_KEY=()
step_key() {
  local name="$1"
  if [ -z "${STEP_KEY[$name]:-}" ]; then
    local deps="" d
    for d in ${STEP_DEPS[$name]}; do deps+="$d=$(step_key "$d") "; done
    STEP_KEY[$name]="$( { echo "$emver"; echo "${STEP_SOURCE[$name]}"; grep '^CM=' "$0"; declare -f "b_$name"; echo "$deps"; } |
      sha256sum | cut -c1-16)"
  fi
  echo "${STEP_KEY[$name]}"
}
step_done() { [ "$(cat "$cache/stamps/$1" 2>/dev/null)" = "$(step_key "$1")" ]; }
# Runs a library step unless the cache already holds it with the same key.
lib_step() {
  local name="$1"; shift
  if step_done "$name"; then log "$name reused"; return 0; fi
  step "$name" "b_$name" "$@" && step_key "$name" >"$cache/stamps/$name"
}
# The newest complete cache other than this one, or nothing. It always succeeds: under pipefail a
# search that finds nothing must not end the script.
previous_cache() {
  local d
  for d in $(ls -td "$root"/*/ 2>/dev/null || true); do
    d="${d%/}"
    if [ "$d" != "$cache" ] && [ -f "$d/complete" ] && [ -d "$d/stamps" ]; then echo "$d"; return 0; fi
  done
  return 0
}
# Whether step $2 of the earlier cache $1 still holds for this script (same key).
reusable_from() { [ -n "$1" ] && [ "$(cat "$1/stamps/$2" 2>/dev/null)" = "$(step_key "$2")" ]; }
# Copies the newest complete cache's libraries and the stamps that still hold. Install paths
# inside text files (.pc, CMake configs, icu-config) are moved to the new folder.
seed_from_previous() {
  local prev; prev="$(previous_cache)"
  [ -n "$prev" ] || return 0
  local name kept=0
  for name in "${!STEP_DEPS[@]}"; do
    if reusable_from "$prev" "$name"; then cp "$prev/stamps/$name" "$cache/stamps/"; kept=1; fi
  done
  [ $kept -eq 1 ] || return 0
  log "reusing unchanged libraries from $prev"
  cp -a "$prev/prefix/." "$P/"
  grep -rlI --null -F "$prev/prefix" "$P" | xargs -0 -r sed -i "s|$prev/prefix|$P|g" || true
}
# <<< step reuse

# What a build would do, without installing or building anything: a line naming the cache and what it
# starts from, then one "step NAME reuse|build" line per library step, sorted.
print_plan() {
  local name
  if [ -f "$cache/complete" ]; then
    echo "cache $cache ready"
    for name in "${!STEP_DEPS[@]}"; do echo "step $name reuse"; done | sort
    return 0
  fi
  local prev; prev="$(previous_cache)"
  local from="nothing"
  [ -n "$prev" ] && from="$prev"
  local again=""
  [ -d "$cache" ] && again=" (an interrupted build there starts again)"
  echo "cache $cache build from $from$again"
  for name in "${!STEP_DEPS[@]}"; do
    if reusable_from "$prev" "$name"; then echo "step $name reuse"; else echo "step $name build"; fi
  done | sort
}

if [ "${1:-}" = "--keys" ]; then   # the step keys of this script, as "step key" lines
  for name in "${!STEP_DEPS[@]}"; do echo "$name $(step_key "$name")"; done | sort
  exit 0
fi

if [ $PLAN -eq 1 ]; then print_plan; exit 0; fi

if [ -f "$cache/complete" ]; then
  finish >/dev/null 2>&1 || { echo "web-deps: finishing $P failed" >&2; exit 1; }
  [ $PRINT_PREFIX -eq 1 ] && echo "$P"
  exit 0
fi

# A folder without the completion mark is a broken or interrupted build: start it again.
log "building web libraries into $cache (5 to 20 minutes, by cores and load, when nothing is reused)"
start=$SECONDS
rm -rf "$cache"
mkdir -p "$cache/stamps" "$P/include" "$P/lib/pkgconfig" "$P/share/emberfield"
mkdir -p "$SRC" "$B" "$LOGS"
seed_from_previous

needed=()
for name in "${!STEP_DEPS[@]}"; do step_done "$name" || needed+=("${STEP_SOURCE[$name]}"); done
[ ${#needed[@]} -gt 0 ] && mapfile -t needed < <(printf '%s\n' "${needed[@]}" | sort -u)
if [ ${#needed[@]} -gt 0 ]; then
  log "fetching source packages: ${needed[*]}"
  ( cd "$SRC" && apt-get source -q "${needed[@]}" >"$LOGS/sources.log" 2>&1 ) || {
    echo "apt-get source failed; see $LOGS/sources.log" >&2; tail -20 "$LOGS/sources.log" >&2; exit 1; }
fi

# SDL2's configure is slow and single-threaded: run the SDL chain beside the others.
(
  lib_step sdl2 2 && lib_step sdl2_image 2 && lib_step sdl2_mixer 2
) &
sdl_pid=$!
ok=1
lib_step zlib && lib_step libpng && lib_step freetype &&
  lib_step harfbuzz && lib_step box2d && lib_step sqlite && lib_step icu && lib_step icu_data || ok=0
wait $sdl_pid || ok=0
[ $ok -eq 1 ] && lib_step sdl2_ttf "$JOBS" && step finish finish || ok=0
if [ $ok -ne 1 ]; then
  echo "web-deps: build failed; logs in $LOGS (the cache is rebuilt on the next run)" >&2
  exit 1
fi

rm -rf "$SRC" "$B"
touch "$cache/complete"
log "web libraries ready in $((SECONDS - start)) s: $P"
[ $PRINT_PREFIX -eq 1 ] && echo "$P"
exit 0
