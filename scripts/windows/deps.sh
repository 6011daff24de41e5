#!/usr/bin/env bash
# Cross-compiles the game's libraries for Windows x64 (MinGW-w64, posix
# threads) from the pinned source tarballs into one static prefix.
#   usage: deps.sh TARBALL_FOLDER PREFIX JOBS
# The prefix appears only when every library was built (built in PREFIX.part,
# then renamed), and holds include/, lib/, licenses/ and the tools' files in
# cross/ (meson cross file, pkg-config wrapper).
set -euo pipefail

tarballs=$1
final=$2
jobs=$3
host=x86_64-w64-mingw32
toolchain=$(cd "$(dirname "$0")/../../cmake/windows" && pwd)/mingw-w64.cmake
sysroot=/usr/$host
prefix=$final.part
work=$final.work
cross=$prefix/cross

rm -rf "$prefix" "$work"
mkdir -p "$prefix/licenses" "$work/logs" "$cross"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# library NAME TARBALL_STEM: extracts the tarball and runs build_NAME in it,
# its output in a log shown only when it fails.
library() {
  local name=$1 stem=$2 t0 t1
  t0=$(now_ms)
  tar -xf "$tarballs/$stem.tar.xz" -C "$work"
  if ! (cd "$work/$stem" && set -x && "build_$name") >"$work/logs/$name.log" 2>&1; then
    echo "windows: building $name failed; the end of its log:" >&2
    tail -n 40 "$work/logs/$name.log" >&2
    exit 1
  fi
  t1=$(now_ms)
  printf 'windows:   %-14s %6.1f s\n' "$name" "$(( t1 - t0 ))e-3"
}

licence() {  # licence LIBRARY FILE... (copied from the current source folder)
  mkdir -p "$prefix/licenses/$1"
  local name=$1
  shift
  cp "$@" "$prefix/licenses/$name/"
}

cat >"$cross/pkg-config" <<EOF
#!/bin/sh
# pkg-config that sees only the Windows prefix and the MinGW sysroot, and
# always answers for static linking.
PKG_CONFIG_LIBDIR="$final/lib/pkgconfig:$prefix/lib/pkgconfig:$sysroot/lib/pkgconfig"
export PKG_CONFIG_LIBDIR
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
exec pkg-config --static "\$@"
EOF
chmod +x "$cross/pkg-config"

cat >"$cross/meson-cross.txt" <<EOF
[binaries]
c = '$host-gcc-posix'
cpp = '$host-g++-posix'
ar = '$host-ar'
ranlib = '$host-ranlib'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = '$cross/pkg-config'

[properties]
needs_exe_wrapper = true

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

cmake_library() {  # cmake_library [cmake args...], in the source folder
  cmake -S . -B _build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DZARVO_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  cmake --build _build -j "$jobs"
  cmake --install _build
}

meson_library() {  # meson_library [meson args...], in the source folder
  meson setup _build . --cross-file "$cross/meson-cross.txt" --prefix "$prefix" --libdir lib \
    --buildtype release -Ddefault_library=static -Dprefer_static=true --wrap-mode=nofallback "$@"
  ninja -C _build -j "$jobs"
  meson install -C _build --no-rebuild
}

build_png() {
  # Debian's MinGW zlib has libz.a and libz.dll.a: name the static one.
  cmake_library -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_TOOLS=OFF -DPNG_FRAMEWORK=OFF \
    -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include"
  licence libpng LICENSE
}

build_freetype() {
  meson_library -Dbrotli=disabled -Dbzip2=disabled -Dharfbuzz=disabled -Dpng=enabled -Dzlib=system -Dtests=disabled
  licence freetype LICENSE.TXT docs/FTL.TXT
}

build_pixman() {
  # The tarball has no test/ (and demos/ needs it); and a static pixman must
  # not mark its functions for export, or every program exports them.
  patch -p1 <<'PATCH'
--- a/meson.build
+++ b/meson.build
@@ -528,8 +528,6 @@
 add_project_arguments('-DHAVE_CONFIG_H', language : ['c'])
 
 subdir('pixman')
-subdir('test')
-subdir('demos')
 
 pkg = import('pkgconfig')
 pkg.generate(
--- a/pixman/meson.build
+++ b/pixman/meson.build
@@ -31,7 +31,7 @@
 )
 
 libpixman_extra_cargs = []
-if cc.has_function_attribute('dllexport')
+if cc.has_function_attribute('dllexport') and get_option('default_library') != 'static'
   libpixman_extra_cargs = ['-DPIXMAN_API=__declspec(dllexport)']
 endif
 
PATCH
  meson_library -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled -Dtimers=false \
    -Dloongson-mmi=disabled -Dvmx=disabled -Darm-simd=disabled -Dneon=disabled \
    -Diwmmxt=disabled -Dmips-dspr2=disabled -Dmmx=enabled -Dsse2=enabled -Dssse3=enabled
  licence pixman COPYING
}

build_cairo() {
  # Its debugging tools want expat whenever the XML surface is on, with no
  # option to leave them out: build them only when expat is there.
  patch -p1 <<'PATCH'
--- a/util/meson.build
+++ b/util/meson.build
@@ -40,8 +40,8 @@
   ]
 endif
 
-if feature_conf.get('CAIRO_HAS_XML_SURFACE', 0) == 1
-  expat_dep = dependency('expat', fallback: ['expat', 'expat_dep'])
+expat_dep = dependency('expat', required: false)
+if feature_conf.get('CAIRO_HAS_XML_SURFACE', 0) == 1 and expat_dep.found()
   cairo_utils += [
     ['trace-to-xml.c', {'deps': [expat_dep]}],
     ['xml-to-trace.c', {'deps': [expat_dep]}],
PATCH
  # A static cairo has no DllMain, and its locks would start on first use,
  # unguarded: two threads drawing at once (the content builder's) could
  # both set them up and break them. Started before main, while there is one
  # thread, in the file every program that locks one links.
  cat >>src/cairo-mutex.c <<'C'

#if CAIRO_WIN32_STATIC_BUILD
static void __attribute__((constructor)) _cairo_mutex_initialize_at_start (void)
{
    CAIRO_MUTEX_INITIALIZE ();
}
#endif
C
  # The game draws on image surfaces only: no PNG, SVG, PDF, PostScript or
  # script surfaces (png and zlib), which are half of cairo's build.
  meson_library -Dc_args=-DCAIRO_WIN32_STATIC_BUILD \
    -Dtests=disabled -Dfreetype=enabled -Dfontconfig=disabled -Dpng=disabled -Dzlib=disabled \
    -Dxlib=disabled -Dxcb=disabled -Dquartz=disabled -Dglib=disabled \
    -Dspectre=disabled -Dsymbol-lookup=disabled -Dgtk2-utils=disabled
  # Programs that include cairo.h must know it is static as well.
  sed -i 's|^Cflags:.*|& -DCAIRO_WIN32_STATIC_BUILD|' "$prefix/lib/pkgconfig/cairo.pc"
  licence cairo COPYING COPYING-MPL-1.1 COPYING-LGPL-2.1
}

build_jpeg() {
  cmake_library -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_TOOLS=OFF -DWITH_TESTS=OFF
  licence libjpeg-turbo LICENSE.md README.ijg
}

build_ogg() {
  cmake_library -DINSTALL_DOCS=OFF
  licence libogg COPYING
}

build_vorbis() {
  # The flags its own configure script gives on Linux, which Debian's build
  # uses: the decoded samples then match the Linux game's to the last bit
  # (CMake's Release flags, without -ffast-math, round differently).
  cmake_library -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="-O2 -ffast-math -mno-ieee-fp -fsigned-char"
  licence libvorbis COPYING
}

build_samplerate() {
  # src/high_qual_coeffs.h is not in the tarball; with the best converter off
  # nothing needs it, but the library still lists it as a source.
  sed -i '/^  high_qual_coeffs\.h$/d' src/CMakeLists.txt
  ! grep -q high_qual_coeffs src/CMakeLists.txt
  cmake_library -DLIBSAMPLERATE_ENABLE_SINC_BEST_CONVERTER=OFF -DLIBSAMPLERATE_EXAMPLES=OFF \
    -DLIBSAMPLERATE_INSTALL=ON -DCMAKE_DISABLE_FIND_PACKAGE_SndFile=ON -DCMAKE_DISABLE_FIND_PACKAGE_FFTW=ON
  licence libsamplerate COPYING
}

build_sdl2() {
  # The game uses SDL's window, events, rendering, audio and message box:
  # the rest (game controllers, haptics, sensors, power, locale, Vulkan) is
  # left out of the build.
  cmake_library -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
  # The game has its own entry points (WinMain, and main for the console
  # tools): no SDL2main, no renamed main, no forced GUI subsystem.
  sed -i -e 's/ -lSDL2main//; s/ -mwindows//; s/ -Dmain=SDL_main//' \
    -e 's|^Cflags:.*|& -DSDL_MAIN_HANDLED|' "$prefix/lib/pkgconfig/sdl2.pc"
  ! grep -qE 'SDL2main|mwindows|Dmain=' "$prefix/lib/pkgconfig/sdl2.pc"
  licence SDL2 LICENSE.txt
}

t0=$(now_ms)
library png libpng-1.6.58
library freetype freetype-2.14.3
library pixman pixman-0.40.0
library cairo cairo-1.17.4-f604b4b
library jpeg libjpeg-turbo-3.1.4.1
library ogg libogg-1.3.6
library vorbis libvorbis-1.3.7
library samplerate libsamplerate-0.2.2
library sdl2 SDL2-2.32.10

# Linked in from the MinGW toolchain and Debian.
mkdir -p "$prefix/licenses/zlib" "$prefix/licenses/mingw-w64"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licenses/zlib/copyright"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$prefix/licenses/mingw-w64/copyright"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$prefix/licenses/mingw-w64/gcc-runtime-copyright"

# Paths inside the prefix name PREFIX.part: point them at the final folder.
grep -rlIF "$prefix" "$prefix" | while read -r file; do sed -i "s|$prefix|$final|g" "$file"; done
rm -rf "$work"
touch "$prefix/.complete"
rm -rf "$final"
mv "$prefix" "$final"
printf 'windows:   %-14s %6.1f s\n' "all libraries" "$(( $(now_ms) - t0 ))e-3"
