#!/usr/bin/env bash
# The demo played by the same script and seed through the Linux zarvo-play
# and through zarvo-play.exe under Wine: the traces are the same (but for
# Windows' line ends), the frames at ten passes are the same files byte for
# byte, and so is the recorded mix.
#   usage: same-play.sh LINUX_ZARVO_PLAY WINDOWS_ZARVO_PLAY.exe DEMO_FOLDER WORK_FOLDER
set -euo pipefail
linux_play=$1
windows_play=$2
demo=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"

# From the loading screen through the opening, the title, the story with its
# questions and an ending, back to the opening.
for pass in $(seq 60 12 3990); do echo "$pass click 400 300"; done >"$work/script.txt"
passes=(100 250 400 700 1000 1300 1700 2100 2800 3600)

run() {  # run linux|windows PROGRAM [wine]
  local side=$1 program=$2 shots=()
  shift 2
  for pass in "${passes[@]}"; do shots+=(--shot "$pass=$work/$side/frame-$pass.png"); done
  (cd "$demo" && "$@" "$program" --seed 7 --passes 4000 --script "$work/script.txt" --wav "$work/$side/mix.wav" \
    "${shots[@]}" >"$work/$side/traces.txt" 2>"$work/$side/errors.txt") ||
    { echo "FAIL: $side zarvo-play failed"; cat "$work/$side/errors.txt"; exit 1; }
}
run linux "$linux_play"
run windows "$windows_play" env DISPLAY= wine

failed=0
tr -d '\r' <"$work/windows/traces.txt" >"$work/windows/traces-lf.txt"
if ! diff -u "$work/linux/traces.txt" "$work/windows/traces-lf.txt" >"$work/traces.diff"; then
  echo "FAIL: the traces differ:"
  head -n 40 "$work/traces.diff"
  failed=1
fi
grep -qF ': [SecneEnding]' "$work/linux/traces.txt" || { echo "FAIL: the script did not reach an ending"; failed=1; }
for pass in "${passes[@]}"; do
  if ! cmp -s "$work/linux/frame-$pass.png" "$work/windows/frame-$pass.png"; then
    echo "FAIL: the frames after pass $pass differ:"
    pngtopnm "$work/linux/frame-$pass.png" >"$work/linux/frame-$pass.ppm" 2>/dev/null
    pngtopnm "$work/windows/frame-$pass.png" >"$work/windows/frame-$pass.ppm" 2>/dev/null
    python3 "$here/compare-frames.py" "$work/linux/frame-$pass.ppm" "$work/windows/frame-$pass.ppm" || true
    failed=1
  fi
done
cmp -s "$work/linux/mix.wav" "$work/windows/mix.wav" || { echo "FAIL: the recorded mixes differ"; failed=1; }
[ $failed = 0 ] && echo "same traces ($(wc -l <"$work/linux/traces.txt") lines), frames at passes ${passes[*]} and mix on Linux and Windows"
exit $failed
