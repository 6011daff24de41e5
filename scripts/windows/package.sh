#!/usr/bin/env bash
# Packs the Windows zip: the demo game ready to play (zarvo.exe in its
# working folder), and what an author needs to make a game there: the
# content builder zarvo-content.exe, the guide and the demo's source folder.
# The builder takes its pen font from the game's data/ravokePen.ttf beside it.
#   usage: package.sh BUILD_DIR DEPS_PREFIX DEMO_GAME_FOLDER ZIP
set -euo pipefail
build=$1
deps=$2
demo_game=$3
zip=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/../.." && pwd)
host=x86_64-w64-mingw32

stage=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
game=$stage/Zarvo
mkdir -p "$game"
cp -r "$demo_game/." "$game/"
# The builder's cache of drawn pictures and sounds is no part of the game.
rm -rf "$game/.content-cache"
$host-strip -o "$game/zarvo.exe" "$build/app/zarvo.exe"
$host-strip -o "$game/zarvo-content.exe" "$build/tools/content/zarvo-content.exe"
cp "$root/docs/making-a-game.md" "$game/making-a-game.md"
cp -r "$root/demo" "$game/demo"

cp -r "$deps/licenses" "$game/licenses"
mkdir -p "$game/licenses/nlohmann-json"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$game/licenses/nlohmann-json/copyright"
cp "$root/cmake/windows/LICENSES.txt" "$game/licenses/README.txt"
cp /usr/share/doc/fonts-klee/copyright "$game/licenses/font-klee-one.txt"

rm -f "$zip"
mkdir -p "$(dirname "$zip")"
(cd "$stage" && zip -qr -X "$zip.part" Zarvo)
mv "$zip.part" "$zip"
