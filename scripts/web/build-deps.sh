#!/usr/bin/env bash
# Builds the C libraries of the web build with emscripten, from Debian's own source packages,
# into a cache outside the repo:
#   SDL2, SDL2_ttf, SDL2_mixer (WAV, OGG), SDL2_image (SVG, PNG, JPG), freetype, zlib, libpng, nettle.
# The install prefix is printed as the last line of stdout (all else goes to stderr), so
#   prefix=$(scripts/web/build-deps.sh)
# and the game's CMake includes "$prefix/ChainlyWebDeps.cmake" instead of calling find_package.
# A second run with the same source versions and the same recipe returns at once.
#
# Settings (environment):
#   CHAINLY_WEB_DEPS          cache folder (default: ${XDG_CACHE_HOME:-$HOME/.cache}/chainly/web-deps)
#   CHAINLY_WEB_DEPS_JOBS     parallel compiles (default 6, the machine is shared)
#   CHAINLY_WEB_DEPS_REFRESH  1 = fetch fresh source indexes before choosing versions
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=${CHAINLY_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/chainly/web-deps}
prefix=$root/prefix
jobs=${CHAINLY_WEB_DEPS_JOBS:-6}
packages=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image zlib libpng1.6 nettle)

aptdir=$root/apt
srcroot=$root/src
build=$root/build
stage=$root/prefix.new

log() { echo "build-deps: $*" >&2; }
die() { log "error: $*"; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# ---------------------------------------------------------------- tools

ensure_tools() {
  local t
  for t in emcc emar emconfigure make cc flock; do
    command -v "$t" >/dev/null || die "$t not found (emscripten and build-essential are needed)"
  done
  if ! command -v dpkg-source >/dev/null; then
    log "installing dpkg-dev for dpkg-source"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
      install -y -qq --no-install-recommends dpkg-dev </dev/null >&2
  fi
  # Debian's emcc links through node scripts that need acorn from Debian's node modules.
  if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs/acorn ]; then
    export NODE_PATH=/usr/share/nodejs
  fi
}

# ---------------------------------------------------------------- sources

# A private apt: the machine's own Debian entries turned into deb-src, with their own index
# folder, so the system's apt config is never changed and no mirror is written down here.
apt_opts=()
setup_private_apt() {
  apt_opts=(
    -o "Dir::Etc::SourceList=$aptdir/sources.list"
    -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
    -o "Dir::State::Lists=$aptdir/lists"
    -o "Dir::Cache=$aptdir/cache"
    # _apt cannot read a cache under root's home
    -o "APT::Sandbox::User=$(id -un)"
  )
  mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"

  local codename derived
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || die "no VERSION_CODENAME in /etc/os-release"
  derived=$(derive_src_entries "$codename")
  [ -n "$derived" ] || die "no Debian $codename entries in the apt sources to derive deb-src from"

  # New entries mean old indexes (and what failed to fetch from them) no longer hold.
  if [ "$derived" != "$(cat "$aptdir/sources.list.d/derived.sources" 2>/dev/null)" ]; then
    printf '%s\n' "$derived" >"$aptdir/sources.list.d/derived.sources"
    : >"$aptdir/sources.list"
    rm -f "$aptdir/updated"
  fi
  if [ ! -e "$aptdir/updated" ] || [ "${CHAINLY_WEB_DEPS_REFRESH:-0}" = 1 ]; then
    log "fetching source indexes"
    apt-get "${apt_opts[@]}" -qq update >&2
    rm -f "$aptdir/unfetchable"
    touch "$aptdir/updated"
  fi
}

# Prints deb822 deb-src stanzas for the release's own suites (codename, -updates, -security)
# found in the enabled apt sources, in both the .sources and the one-line formats. Third-party
# and backports entries are left out: they have no sources or would win with higher versions.
derive_src_entries() {
  local codename=$1 f
  local -a lists=() deb822=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*; do
    [ -f "$f" ] || continue
    case $f in
      *.sources) deb822+=("$f") ;;
      */sources.list | *.list) lists+=("$f") ;;
    esac
  done

  if [ ${#deb822[@]} -gt 0 ]; then
    awk -v cn="$codename" -f "$here/deb822-to-src.awk" "${deb822[@]}"
  fi
  if [ ${#lists[@]} -gt 0 ]; then
    awk -v cn="$codename" -f "$here/list-to-src.awk" "${lists[@]}"
  fi
}

# Source versions apt knows for a package, newest first, minus those that failed to download
# (a mirror can list an update before its pool holds the files).
candidate_versions() {
  local pkg=$1
  apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null |
    awk -v p="$pkg" '/^Package: /{ours = ($2 == p)} ours && /^Version: /{print $2}' |
    sort -u | sort_versions_desc |
    grep -vxF -f <(sed -n "s/^$pkg=//p" "$aptdir/unfetchable" 2>/dev/null; echo '#') || true
}

sort_versions_desc() {
  local -a v=()
  mapfile -t v
  local i j t
  for ((i = 1; i < ${#v[@]}; i++)); do
    for ((j = i; j > 0; j--)); do
      dpkg --compare-versions "${v[j]}" gt "${v[j - 1]}" || break
      t=${v[j]}; v[j]=${v[j - 1]}; v[j - 1]=$t
    done
  done
  [ ${#v[@]} -eq 0 ] || printf '%s\n' "${v[@]}"
}

# The versions to build, one "package version" a line: the newest fetchable of each.
wanted_versions() {
  local pkg ver
  for pkg in "${packages[@]}"; do
    ver=$(candidate_versions "$pkg" | head -n1)
    [ -n "$ver" ] || die "no source version of $pkg is available"
    echo "$pkg $ver"
  done
}

# Downloads and unpacks one source package (Debian patches applied) into $srcroot/<pkg>_<ver>;
# falls back to the next older version when the newest cannot be fetched.
fetch_source() {
  local pkg=$1 ver dir dl
  while :; do
    ver=$(candidate_versions "$pkg" | head -n1)
    [ -n "$ver" ] || die "no source version of $pkg could be downloaded"
    dir=$srcroot/${pkg}_${ver//:/%}
    if [ -e "$dir/.unpacked" ]; then
      echo "$dir"
      return
    fi
    dl=$srcroot/download/${pkg}_${ver//:/%}
    rm -rf "$dl" "$dir"
    mkdir -p "$dl"
    log "downloading $pkg $ver"
    if ! (cd "$dl" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg=$ver" >&2 2>"$dl.log"); then
      log "$pkg $ver cannot be fetched, trying an older one"
      sed 's/^/  /' "$dl.log" >&2
      echo "$pkg=$ver" >>"$aptdir/unfetchable"
      continue
    fi
    # unpacked beside the download, as dpkg-source leaves links to the tarballs next to the tree
    dpkg-source -x "$(ls "$dl"/*.dsc)" "$dl/tree" >"$dl.log" 2>&1 || { cat "$dl.log" >&2; die "unpacking $pkg failed"; }
    mv "$dl/tree" "$dir"
    rm -rf "$dl" "$dl.log"
    touch "$dir/.unpacked"
    echo "$dir"
    return
  done
}

# ---------------------------------------------------------------- compiling

# compile <name> <source dir> <files...> -- <emcc flags...>
# Compiles the files (paths relative to the source dir) in parallel into $build/obj/<name>
# and archives them as $stage/lib/lib<name>.a.
compile() {
  local name=$1 src=$2
  shift 2
  local -a files=()
  while [ "$1" != -- ]; do files+=("$1"); shift; done
  shift
  local obj=$build/obj/$name
  rm -rf "$obj"
  mkdir -p "$obj" "$stage/lib"
  log "compiling $name (${#files[@]} files)"
  # xargs appends each file as the last argument; the object name keeps its folders apart.
  if ! (cd "$src" && printf '%s\0' "${files[@]}" |
    xargs -0 -n1 -P "$jobs" bash -c 'f=${!#}; o=${f//\//_}; exec emcc -O2 -w "${@:1:$#-1}" -c "$f" -o "$0/${o%.c}.o"' "$obj" "$@" \
    >"$build/$name.log" 2>&1); then
    tail -n 40 "$build/$name.log" >&2
    die "compiling $name failed (log: $build/$name.log)"
  fi
  rm -f "$stage/lib/lib$name.a"
  emar rcs "$stage/lib/lib$name.a" "$obj"/*.o
}

# Files matching the globs, relative to the source dir; globs that match nothing drop out.
files_in() {
  local src=$1
  shift
  (cd "$src" && shopt -s nullglob && for g in "$@"; do printf '%s\n' $g; done)
}

# ---------------------------------------------------------------- libraries

build_zlib() {
  local src=$1
  compile z "$src" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c \
    -- -DZ_HAVE_UNISTD_H
  install -m644 "$src/zlib.h" "$src/zconf.h" "$stage/include/"
}

build_libpng() {
  local src=$1
  # The prebuilt config is the library's default feature set; configure would only confirm it.
  install -m644 "$src/scripts/pnglibconf.h.prebuilt" "$stage/include/pnglibconf.h"
  install -m644 "$src/png.h" "$src/pngconf.h" "$stage/include/"
  compile png16 "$src" png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c \
    pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c \
    -- -I"$stage/include" -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0
}

build_freetype() {
  local src=$1
  # FreeType's own CMake source list with the default module set (include/freetype/config/
  # ftmodule.h). Gzip goes through our zlib: FreeType's bundled inflate leaves some zlib symbols
  # public, and those clash with libz.a at link time.
  compile freetype "$src" src/autofit/autofit.c src/base/ftbase.c src/base/ftbbox.c \
    src/base/ftbdf.c src/base/ftbitmap.c src/base/ftcid.c src/base/ftfstype.c src/base/ftgasp.c \
    src/base/ftglyph.c src/base/ftgxval.c src/base/ftinit.c src/base/ftmm.c src/base/ftotval.c \
    src/base/ftpatent.c src/base/ftpfr.c src/base/ftstroke.c src/base/ftsynth.c \
    src/base/fttype1.c src/base/ftwinfnt.c src/base/ftsystem.c src/base/ftdebug.c \
    src/bdf/bdf.c src/bzip2/ftbzip2.c src/cache/ftcache.c src/cff/cff.c src/cid/type1cid.c \
    src/gzip/ftgzip.c src/lzw/ftlzw.c src/pcf/pcf.c src/pfr/pfr.c src/psaux/psaux.c \
    src/pshinter/pshinter.c src/psnames/psnames.c src/raster/raster.c src/sdf/sdf.c \
    src/sfnt/sfnt.c src/smooth/smooth.c src/svg/svg.c src/truetype/truetype.c \
    src/type1/type1.c src/type42/type42.c src/winfonts/winfnt.c \
    -- -DFT2_BUILD_LIBRARY -DFT_CONFIG_OPTION_SYSTEM_ZLIB -Iinclude -I"$stage/include"
  mkdir -p "$stage/include/freetype2"
  cp -R "$src/include/ft2build.h" "$src/include/freetype" "$stage/include/freetype2/"
}

build_sdl2() {
  local src=$1 inc=$stage/include/SDL2
  mkdir -p "$inc"
  install -m644 "$src"/include/*.h "$inc/"
  # The installed config is the emscripten one itself, so nothing depends on the dispatcher.
  install -m644 "$src/include/SDL_config_emscripten.h" "$inc/SDL_config.h"

  # The platform-neutral core (globs as in SDL's CMake) plus the emscripten back ends; render and
  # joystick drivers for other platforms compile to nothing under the emscripten config.
  local -a files
  mapfile -t files < <(files_in "$src" \
    'src/*.c' 'src/atomic/*.c' 'src/audio/*.c' 'src/cpuinfo/*.c' 'src/dynapi/*.c' \
    'src/events/*.c' 'src/file/*.c' 'src/haptic/*.c' 'src/hidapi/*.c' 'src/joystick/*.c' \
    'src/libm/*.c' 'src/locale/*.c' 'src/misc/*.c' 'src/power/*.c' 'src/render/*.c' \
    'src/render/*/*.c' 'src/sensor/*.c' 'src/stdlib/*.c' 'src/thread/*.c' 'src/timer/*.c' \
    'src/video/*.c' 'src/video/yuv2rgb/*.c' 'src/joystick/virtual/*.c' \
    'src/audio/emscripten/*.c' 'src/audio/disk/*.c' 'src/audio/dummy/*.c' \
    'src/video/emscripten/*.c' 'src/joystick/emscripten/*.c' 'src/haptic/dummy/*.c' \
    'src/sensor/dummy/*.c' 'src/power/emscripten/*.c' 'src/filesystem/emscripten/*.c' \
    'src/locale/emscripten/*.c' 'src/misc/emscripten/*.c' 'src/timer/unix/*.c' \
    'src/loadso/dlopen/*.c' 'src/thread/generic/*.c')
  compile SDL2 "$src" "${files[@]}" -- -I"$inc" -Isrc
}

build_sdl2_ttf() {
  local src=$1
  install -m644 "$src/SDL_ttf.h" "$stage/include/SDL2/"
  compile SDL2_ttf "$src" SDL_ttf.c -- -I"$stage/include/SDL2" -I"$stage/include/freetype2"
}

build_sdl2_mixer() {
  local src=$1
  install -m644 "$src/include/SDL_mixer.h" "$stage/include/SDL2/"
  # The whole list from the package's CMake: every codec file compiles to nothing unless its
  # MUSIC_* switch is on. OGG goes through the bundled stb_vorbis, so no libogg/libvorbis.
  compile SDL2_mixer "$src" src/codecs/load_aiff.c src/codecs/load_voc.c src/codecs/mp3utils.c \
    src/codecs/music_cmd.c src/codecs/music_drflac.c src/codecs/music_drmp3.c \
    src/codecs/music_flac.c src/codecs/music_fluidsynth.c src/codecs/music_modplug.c \
    src/codecs/music_mpg123.c src/codecs/music_nativemidi.c src/codecs/music_ogg.c \
    src/codecs/music_ogg_stb.c src/codecs/music_opus.c src/codecs/music_timidity.c \
    src/codecs/music_wav.c src/codecs/music_xmp.c src/effect_position.c \
    src/effect_stereoreverse.c src/effects_internal.c src/mixer.c src/music.c src/utils.c \
    -- -I"$stage/include/SDL2" -Iinclude -Isrc -Isrc/codecs -DBUILD_SDL \
    -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB
}

build_sdl2_image() {
  local src=$1
  install -m644 "$src/SDL_image.h" "$stage/include/SDL2/"
  # IMG.c asks every loader whether it knows the file, so all IMG_*.c are built; those whose
  # LOAD_* is off only answer no. stb_image decodes PNG and JPG, nanosvg SVG, miniz and
  # tiny_jpeg (also bundled) write them.
  local -a files
  mapfile -t files < <(files_in "$src" 'IMG*.c')
  compile SDL2_image "$src" "${files[@]}" \
    -- -I"$stage/include/SDL2" -I. -DBUILD_SDL -DUSE_STBIMAGE \
    -DLOAD_SVG -DLOAD_PNG -DLOAD_JPG -DSDL_IMAGE_SAVE_PNG=1 -DSDL_IMAGE_SAVE_JPG=1
}

# Nettle's configure is slow (every check links through emcc) but single-threaded, so it runs
# in the background while the others compile. Only libnettle: no public key, so no GMP.
build_nettle() {
  local src=$1 dir=$build/nettle
  rm -rf "$dir"
  mkdir -p "$dir"
  (
    cd "$dir"
    # -O0 while configuring keeps emcc's link checks quick; the library itself gets -O2.
    # CC_FOR_BUILD builds the host tools that generate nettle's tables.
    emconfigure "$src/configure" --host=wasm32-unknown-emscripten --prefix="$stage" \
      --disable-public-key --disable-assembler --disable-shared --disable-documentation \
      --disable-openssl --disable-fat --disable-pic CFLAGS=-O0 CC_FOR_BUILD=cc
    # plain make: emmake's environment would make nettle build its table tools with emcc too
    make -j"$jobs" CFLAGS='-O2 -w' libnettle.a
    # install-static would also rerun autoheader, as Debian's patches are newer than config.h.in
    make install-headers
    install -m644 libnettle.a "$stage/lib/"
  ) >"$build/nettle.log" 2>&1
}

# ---------------------------------------------------------------- cmake config

write_cmake_config() {
  printf '%s\n' '$autoResumeAudioContext' '$dynCall' >"$stage/lib/sdl2-js-library-funcs.txt"
  cat >"$stage/ChainlyWebDeps.cmake" <<'EOF'
# Generated by scripts/web/build-deps.sh: the web build's C libraries, under the target names
# the desktop build gets from find_package. Paths are relative to this file, so the prefix
# can move.
get_filename_component(_cwd_prefix "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)

function(_cwd_static target lib includes deps)
  if(NOT TARGET ${target})
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
      IMPORTED_LOCATION "${_cwd_prefix}/lib/${lib}"
      INTERFACE_INCLUDE_DIRECTORIES "${includes}"
      INTERFACE_LINK_LIBRARIES "${deps}")
  endif()
endfunction()

_cwd_static(ZLIB::ZLIB libz.a "${_cwd_prefix}/include" "")
_cwd_static(PNG::PNG libpng16.a "${_cwd_prefix}/include" "ZLIB::ZLIB")
_cwd_static(Freetype::Freetype libfreetype.a "${_cwd_prefix}/include/freetype2" "ZLIB::ZLIB")
_cwd_static(Nettle::Nettle libnettle.a "${_cwd_prefix}/include" "")
# SDL2's folder comes first so <SDL.h> and "SDL.h" find our build, never emscripten's own
# SDL headers; the parent lets <SDL2/SDL.h> work too.
_cwd_static(SDL2::SDL2 libSDL2.a "${_cwd_prefix}/include/SDL2;${_cwd_prefix}/include" "")
_cwd_static(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${_cwd_prefix}/include/SDL2" "SDL2::SDL2;Freetype::Freetype")
_cwd_static(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${_cwd_prefix}/include/SDL2" "SDL2::SDL2")
_cwd_static(SDL2_image::SDL2_image libSDL2_image.a "${_cwd_prefix}/include/SDL2" "SDL2::SDL2")

# The browser needs no SDL_main shim.
if(NOT TARGET SDL2::SDL2main)
  add_library(SDL2::SDL2main INTERFACE IMPORTED GLOBAL)
endif()

# SDL2 is ours: emscripten's SDL port (-sUSE_SDL=2) would be downloaded, and its default SDL1
# JS library would clash. SDL's audio calls JS helpers that emscripten only links on request;
# their names start with '$', so they come from a file rather than through generator quoting.
set_property(TARGET SDL2::SDL2 APPEND PROPERTY INTERFACE_LINK_OPTIONS
  "-sUSE_SDL=0"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_cwd_prefix}/lib/sdl2-js-library-funcs.txt")
set(ChainlyWebDeps_FOUND TRUE)
unset(_cwd_prefix)
EOF
}

# ---------------------------------------------------------------- main

# What a build depends on beyond the sources: this recipe and the compiler.
recipe_id() {
  {
    cat "$here/build-deps.sh" "$here/deb822-to-src.awk" "$here/list-to-src.awk"
    emcc --version | head -n1
  } | sha256sum | cut -d' ' -f1
}

# Sources of versions no longer built only take room.
prune_sources() {
  local d keep pkg
  for d in "$srcroot"/*/; do
    d=${d%/}
    keep=0
    for pkg in "${packages[@]}"; do
      [ "$d" = "${dir[$pkg]}" ] && keep=1
    done
    [ "$keep" = 1 ] || rm -rf "$d"
  done
}

main() {
  mkdir -p "$root"
  # one build at a time per cache; a second caller waits and then finds it up to date
  exec 9>"$root/lock"
  flock 9
  ensure_tools
  setup_private_apt

  local wanted
  wanted="$(wanted_versions)
recipe $(recipe_id)"
  if [ -f "$prefix/VERSIONS" ] && [ "$(cat "$prefix/VERSIONS")" = "$wanted" ]; then
    log "up to date"
    echo "$prefix"
    return
  fi

  local -A dir
  local pkg
  for pkg in "${packages[@]}"; do
    dir[$pkg]=$(fetch_source "$pkg")
  done
  rmdir "$srcroot/download" 2>/dev/null || true

  rm -rf "$stage" "$build"
  mkdir -p "$stage/include" "$stage/lib" "$build"

  log "configuring and building nettle in the background"
  build_nettle "${dir[nettle]}" &
  local nettle_pid=$!

  build_zlib "${dir[zlib]}"
  build_libpng "${dir[libpng1.6]}"
  build_freetype "${dir[freetype]}"
  build_sdl2 "${dir[libsdl2]}"
  build_sdl2_ttf "${dir[libsdl2-ttf]}"
  build_sdl2_mixer "${dir[libsdl2-mixer]}"
  build_sdl2_image "${dir[libsdl2-image]}"

  log "waiting for nettle"
  if ! wait "$nettle_pid"; then
    tail -n 40 "$build/nettle.log" >&2
    die "building nettle failed (log: $build/nettle.log)"
  fi

  write_cmake_config
  # Versions as actually fetched (an older one may have stood in for an unfetchable newest).
  for pkg in "${packages[@]}"; do
    echo "$pkg $(basename "${dir[$pkg]}" | sed "s/^${pkg}_//; s/%/:/")"
  done >"$stage/VERSIONS"
  echo "recipe $(recipe_id)" >>"$stage/VERSIONS"

  # Swap in the finished prefix only now, so an interrupted run never looks complete.
  rm -rf "$prefix"
  mv "$stage" "$prefix"
  rm -rf "$build"
  prune_sources
  log "done"
  echo "$prefix"
}

main "$@"
