#!/usr/bin/env bash
# zarvo.exe in a real window under Wine on a private Xvfb, from a working
# folder whose path has spaces and Japanese characters:
# - its traces reach the redirected standard output (a window program);
# - the window shows the loading screen, the very frame the test driver draws
#   once loading has finished; a click starts the opening, and the title
#   shows as the driver draws it, but for the falling decoration, which is
#   placed at random;
# - with a broken information file the "Error" box appears, and closing it
#   ends the process with exit code 255 (the game's -1).
#   usage: real-window.sh ZARVO.exe ZARVO-PLAY.exe DEMO_FOLDER WORK_FOLDER
set -euo pipefail
zarvo=$1
play=$2
demo=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xwd xwdtopnm pngtopnm python3 wine; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
folder="$work/ゲーム フォルダ"
cp -r "$demo" "$folder"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

fail() { echo "FAIL: $*"; echo "--- standard output:"; tail -n 20 "$work/out.txt" 2>/dev/null; echo "--- standard error:"; tail -n 20 "$work/err.txt" 2>/dev/null; exit 1; }

# wait_for_trace MESSAGE SECONDS: until zarvo.exe has traced the message.
wait_for_trace() {
  for _ in $(seq $(( $2 * 10 ))); do
    grep -qF ": $1" "$work/out.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "zarvo.exe did not trace $1 within $2 s"
}

# The test driver's frames to compare with: loading has finished by pass
# 100, and the click prompt then moves in a loop, so the window may show any
# of its frames; a click at pass 150 starts the opening, whose pictures have
# ended by pass 600.
shots=()
for pass in $(seq 100 149); do shots+=(--shot "$pass=$work/loading-$pass.png"); done
for pass in $(seq 600 700); do shots+=(--shot "$pass=$work/title-$pass.png"); done
printf '150 click 400 300\n' >"$work/script.txt"
(cd "$folder" && DISPLAY= wine "$play" --passes 700 --script "$work/script.txt" "${shots[@]}" >"$work/play.txt" 2>&1) ||
  fail "zarvo-play.exe failed: $(tail -n 5 "$work/play.txt")"
grep -qF ': [SecneOpening_nextTitle]' "$work/play.txt" || fail "the driver's opening did not reach the title by pass 600"
for png in "$work"/*.png; do pngtopnm "$png" >"${png%.png}.ppm" 2>/dev/null; done

(cd "$folder" && exec wine "$zarvo" >"$work/out.txt" 2>"$work/err.txt") &
game=$!
pids+=("$game")
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Zarvo$' | head -n 1) || fail "no window named Zarvo"
wait_for_trace "[SecneLoading_ok]" 60
sleep 1
xwd -silent -id "$window" | xwdtopnm >"$work/loading.ppm" 2>/dev/null
# The click prompt (30 x 33 pixels in the corner) moves with the real clock,
# so the window may catch it between two of the driver's passes.
python3 "$here/frames.py" --allow-pixels $(( 30 * 33 )) "$work/loading.ppm" "$work"/loading-*.ppm ||
  fail "the window does not show the loading screen"

xdotool mousemove --window "$window" 400 300 click 1
wait_for_trace "[SecneOpening]" 10
wait_for_trace "[SecneOpening_nextTitle]" 60
sleep 1
xwd -silent -id "$window" | xwdtopnm >"$work/title.ppm" 2>/dev/null
# Five copies of the rain picture fall at random places in either frame (the
# click prompt's movement fits in that allowance too).
rain=$(pngtopnm "$folder/data/img/0/rain.pdat" 2>/dev/null | head -c 20 | sed -n 2p | awk '{ print $1 * $2 }')
[ -n "$rain" ] || fail "cannot read the size of the rain picture"
python3 "$here/frames.py" --allow-pixels $(( 2 * 5 * rain )) "$work/title.ppm" "$work"/title-*.ppm ||
  fail "the window does not show the title"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true

# A broken information file: the error box, then exit code 255 once closed.
broken="$work/壊れた フォルダ"
cp -r "$demo" "$broken"
printf '{"width": ' >"$broken/data/zarvo.dat"
: >"$work/out.txt"
(cd "$broken" && exec wine "$zarvo" >"$work/out.txt" 2>"$work/err.txt") &
game=$!
pids+=("$game")
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^Error$' | head -n 1) || fail "no window named Error"
xdotool windowfocus "$box"
sleep 0.5
xdotool key --window "$box" Return
sleep 1
if kill -0 "$game" 2>/dev/null; then
  # The box did not take the key: press its OK button with the mouse.
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove --window "$box" $(( WIDTH / 2 )) $(( HEIGHT - 20 )) click 1
fi
code=0
wait "$game" || code=$?
[ "$code" = 255 ] || fail "closing the Error box ended zarvo.exe with $code, not 255"
echo "zarvo.exe: loading screen and title shown, Error box closed with exit code 255"
