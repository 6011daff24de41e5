#!/usr/bin/env bash
# Builds the libraries that read the game's files (zlib, libpng,
# libjpeg-turbo, FreeType, libogg, libvorbis) from the pinned source
# tarballs with clang, under libFuzzer's coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer, into one static prefix for the fuzz build.
#   usage: build.sh TARBALL_FOLDER PREFIX JOBS
# Only the libraries themselves: no shared copies, tools, tests or docs. The
# prefix appears only when every library was built (built in PREFIX.part,
# then renamed), and holds include/, lib/ and lib/pkgconfig/.
set -euo pipefail

tarballs=$1
final=$2
jobs=$3
prefix=$final.part
work=$final.work

rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/logs"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The same instrumentation as the project's own code in the fuzz build;
# position-independent, since the programs are. -O1 with line tables only:
# quick to build, and stack traces still name the line.
export CC=clang CXX=clang++
export CFLAGS="-O1 -gline-tables-only -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# A check program that CMake links while it configures runs nothing
# instrumented for long; no leak report should fail it.
export ASAN_OPTIONS=detect_leaks=0

# library NAME TARBALL_STEM: extracts the tarball and runs build_NAME in it,
# its output in a log shown only when it fails.
library() {
  local name=$1 stem=$2 t0 t1
  t0=$(now_ms)
  tar -xf "$tarballs/$stem.tar.xz" -C "$work"
  if ! (cd "$work/$stem" && set -x && "build_$name") >"$work/logs/$name.log" 2>&1; then
    echo "fuzz-libraries: building $name failed; the end of its log:" >&2
    tail -n 40 "$work/logs/$name.log" >&2
    return 1
  fi
  t1=$(now_ms)
  printf 'fuzz-libraries:   %-14s %6.1f s\n' "$name" "$(( t1 - t0 ))e-3"
}

cmake_library() {  # cmake_library [cmake args...], in the source folder
  # Build type None: the flags above and nothing else (no -O3, no NDEBUG:
  # the libraries' own assertions stay on).
  cmake -S . -B _build -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  cmake --build _build -j "$jobs"
  cmake --install _build
}

build_zlib() {
  # Its CMake build always makes the shared library too; configure --static
  # makes only libz.a.
  ./configure --static --prefix="$prefix"
  make -j "$jobs" libz.a
  make install
  rm -rf "$prefix/share"
}

build_png() {
  cmake_library -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_TOOLS=OFF -DPNG_FRAMEWORK=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_jpeg() {
  # The C code paths, not the assembly ones: the fuzzer sees only what is
  # compiled with its coverage. The encoder's Huffman coder (jchuff.c, which
  # only the content builder runs) takes clang minutes at -O1 with these
  # checks, and seconds at -O0 with the same checks.
  echo 'set_source_files_properties(src/jchuff.c PROPERTIES COMPILE_OPTIONS -O0)' >>CMakeLists.txt
  cmake_library -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_TOOLS=OFF -DWITH_TESTS=OFF
}

build_freetype() {
  # PNG glyphs (colour fonts) and compressed fonts through the copies above;
  # nothing else from outside.
  cmake_library -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include"
}

build_ogg() {
  # Its stream buffers start as null pointers with nothing in them, and it
  # adds the 0 bytes held to them (framing.c): harmless with every
  # compiler, and that check stays off here.
  CFLAGS="$CFLAGS -fno-sanitize=pointer-overflow" cmake_library -DINSTALL_DOCS=OFF
}

build_vorbis() {
  # Its encoder's set-up (psy.c, which the test sounds and the seeds use)
  # shifts negative numbers left, and reads one element past a row of a
  # two-dimensional table (the next row's first, multiplied by 0). Both are
  # harmless with every compiler; those two checks stay off here
  # (AddressSanitizer still sees every read outside an object).
  CFLAGS="$CFLAGS -fno-sanitize=shift-base,array-bounds" cmake_library -DINSTALL_CMAKE_PACKAGE_MODULE=OFF
}

t0=$(now_ms)
library zlib zlib-1.3.1
# Two chains side by side: each CMake configure runs on one core.
(
  library png libpng-1.6.58
  library freetype freetype-2.14.3
) &
chain=$!
library jpeg libjpeg-turbo-3.1.4.1
library ogg libogg-1.3.6
library vorbis libvorbis-1.3.7
wait "$chain"

# A static library's link needs the libraries it uses: the pkg-config files
# answer with them even to a plain (not --static) query, as CMake asks.
for pc in "$prefix"/lib/pkgconfig/*.pc; do
  awk -F': *' '
    /^Requires(\.private)?:/ { requires = requires " " $2; next }
    /^Libs(\.private)?:/ { libs = libs " " $2; next }
    { print }
    END { print "Requires:" requires; print "Libs:" libs }
  ' "$pc" >"$pc.new"
  mv "$pc.new" "$pc"
done

# Paths inside the prefix name PREFIX.part: point them at the final folder.
grep -rlIF "$prefix" "$prefix" | while read -r file; do sed -i "s|$prefix|$final|g" "$file"; done
rm -rf "$work"
touch "$prefix/.complete"
rm -rf "$final"
mv "$prefix" "$final"
printf 'fuzz-libraries:   %-14s %6.1f s\n' "all libraries" "$(( $(now_ms) - t0 ))e-3"
