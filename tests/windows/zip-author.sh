#!/usr/bin/env bash
# An author on Windows with nothing but the zip: unpacked into a folder of
# its own, the zip's zarvo-content.exe builds a game from the zip's own demo
# source folder, started in the unpacked folder as the guide says, and
# zarvo-play.exe plays that game to an ending. The builder draws with the
# pen font in the zip (a game folder whose pen font is another font builds a
# game with that font); the zip carries the guide and every licence, and not
# the builder's cache.
#   usage: zip-author.sh ZIP ZARVO-PLAY.exe WORK_FOLDER
set -euo pipefail
zip=$1
play=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

unzip -q "$zip" -d "$work/unpacked"
zarvo="$work/unpacked/Zarvo"
for file in zarvo.exe zarvo-content.exe making-a-game.md demo/all.dat demo/pictures.json demo/sounds.json \
            data/ravokePen.ttf licenses/README.txt licenses/nlohmann-json/copyright; do
  [ -f "$zarvo/$file" ] || fail "the zip has no Zarvo/$file"
done
grep -q 'Copyright: 2013-2022 Niels Lohmann' "$zarvo/licenses/nlohmann-json/copyright" ||
  fail "the nlohmann-json licence does not name its author"
grep -q 'nlohmann-json/' "$zarvo/licenses/README.txt" || fail "licenses/README.txt does not name nlohmann-json"
if unzip -Z1 "$zip" | grep -q '\.content-cache'; then fail "the zip ships the builder's .content-cache"; fi

# build FOLDER: the builder of the unpacked FOLDER run there, as the author
# types it: zarvo-content.exe demo mygame-game
build() {
  (cd "$1" && DISPLAY= wine ./zarvo-content.exe demo mygame-game >"$work/content.txt" 2>&1) ||
    fail "zarvo-content.exe failed in $1: $(tail -n 5 "$work/content.txt")"
}
build "$zarvo"
game="$zarvo/mygame-game"
cmp -s "$game/data/ravokePen.ttf" "$zarvo/data/ravokePen.ttf" || fail "the built game's pen font is not the zip's"

# The pen font comes from beside the builder, not from this machine's fonts.
other="$work/other-pen"
cp -r "$zarvo" "$other"
rm -rf "$other/mygame-game"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$other/data/ravokePen.ttf"
build "$other"
cmp -s "$other/mygame-game/data/ravokePen.ttf" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ||
  fail "the builder did not take the pen font beside it"

# From the loading screen through the opening, the title and the story with
# its questions to an ending.
for pass in $(seq 60 12 3990); do echo "$pass click 400 300"; done >"$work/script.txt"
(cd "$game" && DISPLAY= wine "$play" --seed 7 --passes 4000 --script "$work/script.txt" >"$work/traces.txt" \
  2>"$work/errors.txt") || fail "zarvo-play.exe failed: $(tail -n 5 "$work/errors.txt")"
grep -qF ': [SecneEnding]' "$work/traces.txt" || fail "the game built from the zip did not reach an ending"
echo "zip: zarvo-content.exe built the zip's demo ($(grep -c . "$work/content.txt") lines said) and it played to an ending"
