# Shared by scripts/build-windows and scripts/test-windows (sourced, not run).
# Sets: ROOT, HOST, SYSROOT, THIRD_PARTY, JOBS, DEPS_PREFIX (after windows_deps),
# and the functions below.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
HOST=x86_64-w64-mingw32
SYSROOT=/usr/$HOST
# Beside the clone; for a git worktree, beside the clone it belongs to; for
# a clone of a clone on this machine, beside the one it was cloned from.
THIRD_PARTY=${ZARVO_THIRD_PARTY:-$ROOT/../shared/third-party}
if [ -z "${ZARVO_THIRD_PARTY:-}" ] && [ ! -d "$THIRD_PARTY" ]; then
  common_git=$(git -C "$ROOT" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  origin=$(git -C "$ROOT" config --get remote.origin.url 2>/dev/null || true)
  for beside in "$common_git/../.." "$origin/.."; do
    if [ -d "$beside/shared/third-party" ]; then
      THIRD_PARTY=$(cd "$beside/shared/third-party" && pwd)
      break
    fi
  done
fi
JOBS=${ZARVO_JOBS:-$(nproc)}
WINDOWS_BUILD=${ZARVO_WINDOWS_BUILD_DIR:-$ROOT/build-windows}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# step NAME COMMAND...: runs a step and prints its wall time.
step() {
  local name=$1 t0 t1
  shift
  t0=$(now_ms)
  "$@"
  t1=$(now_ms)
  printf 'windows: %-28s %7.1f s\n' "$name" "$(( t1 - t0 ))e-3"
}

windows_setup() {
  local packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    cmake ninja-build meson nasm pkg-config patch xz-utils zip unzip
    googletest nlohmann-json3-dev
    wine wine64 xvfb xauth xdotool x11-utils x11-apps netpbm fonts-klee fonts-dejavu-core python3
  )
  local missing=() package
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "windows: installing ${missing[*]}"
  local as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if ! "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# Checks every pinned tarball; says where to get the missing ones and stops.
windows_check_sources() {
  local sums=$ROOT/cmake/windows/SHA256SUMS missing=() name
  while read -r _ name; do
    [ -f "$THIRD_PARTY/$name" ] || missing+=("$name")
  done <"$sums"
  if [ ${#missing[@]} -gt 0 ]; then
    {
      echo "windows: the source tarballs are not in $THIRD_PARTY:"
      printf '  %s\n' "${missing[@]}"
      echo "Put them there (or point ZARVO_THIRD_PARTY at their folder). Where each comes from:"
      sed -n '/^| tarball/,/^$/p' "$ROOT/cmake/windows/third-party.md"
      echo "The expected hashes are in cmake/windows/SHA256SUMS."
    } >&2
    exit 1
  fi
  if ! (cd "$THIRD_PARTY" && sha256sum --quiet -c "$sums"); then
    echo "windows: a tarball in $THIRD_PARTY does not match cmake/windows/SHA256SUMS" >&2
    exit 1
  fi
}

# The dependency cache lives outside the clone and is keyed by the tarballs'
# hashes, the recipe and the tool versions, so a second run builds nothing.
windows_deps() {
  local key cache
  key=$(
    {
      cat "$ROOT/cmake/windows/SHA256SUMS" "$ROOT/scripts/windows/deps.sh" "$ROOT/cmake/windows/mingw-w64.cmake"
      $HOST-gcc-posix --version
      dpkg-query -W -f='${Version}\n' mingw-w64-x86-64-dev libz-mingw-w64-dev
      cmake --version
      meson --version
      nasm -v
    } | sha256sum | cut -c1-16
  )
  cache=${ZARVO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zarvo/windows-deps}
  DEPS_PREFIX=$cache/$key
  if [ -f "$DEPS_PREFIX/.complete" ]; then
    echo "windows: dependencies from the cache $DEPS_PREFIX"
    return 0
  fi
  echo "windows: building the dependencies into $DEPS_PREFIX"
  bash "$ROOT/scripts/windows/deps.sh" "$THIRD_PARTY" "$DEPS_PREFIX" "$JOBS"
}

# A private Wine prefix with one lasting wineserver: every test would start
# its own server otherwise, which holds CTest's output open for seconds.
windows_wine_start() {
  export WINEPREFIX=${ZARVO_WINEPREFIX:-$WINDOWS_BUILD/wine}
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    DISPLAY= wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # A crash must fail its test at once: no debugger dialog to wait on.
    DISPLAY= wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Debugger /d 'zarvo-no-debugger.exe' /f >/dev/null 2>&1 || true
    DISPLAY= wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Auto /d 1 /f >/dev/null 2>&1 || true
    DISPLAY= wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Windows always has fonts in its fonts folder; Wine's is empty. Give it
  # the faces this machine's fontconfig picks for sans, serif and monospace,
  # and Klee One for Japanese, so text draws as on Linux.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font
  mkdir -p "$fonts"
  for font in dejavu/DejaVuSans.ttf dejavu/DejaVuSerif.ttf dejavu/DejaVuSansMono.ttf \
              klee/KleeOne-Regular.ttf klee/KleeOne-SemiBold.ttf; do
    [ -f "/usr/share/fonts/truetype/$font" ] && cp -f "/usr/share/fonts/truetype/$font" "$fonts/"
  done
  wineserver -p
  DISPLAY= wine cmd /c exit >/dev/null 2>&1 || true
}

windows_wine_stop() {
  wineserver -k 2>/dev/null || true
}

# The Windows build (Release, warnings are errors) in build-windows/; extra
# arguments go to CMake.
windows_configure() {
  # A build folder made with other libraries starts afresh: CMake would keep
  # what pkg-config said about the old ones (their paths) in its cache.
  local cache=$WINDOWS_BUILD/CMakeCache.txt
  if [ -f "$cache" ] && ! grep -qxF "PKG_CONFIG_EXECUTABLE:FILEPATH=$DEPS_PREFIX/cross/pkg-config" "$cache"; then
    echo "windows: the libraries changed; configuring $WINDOWS_BUILD afresh"
    rm -rf "$cache" "$WINDOWS_BUILD/CMakeFiles"
  fi
  cmake -S "$ROOT" -B "$WINDOWS_BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/windows/mingw-w64.cmake" \
    -DZARVO_WINDOWS_PREFIX="$DEPS_PREFIX" -DCMAKE_BUILD_TYPE=Release -DZARVO_WERROR=ON "$@" >/dev/null
}
