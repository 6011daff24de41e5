#!/usr/bin/env bash
# Checks a Windows program's file: its subsystem, the exported 32-bit words
# named after "=" (each must hold 1), and that it needs no DLL besides the
# system's own (Wine has its own copies of zlib and others, so a missing DLL
# would go unnoticed when the program runs).
#   usage: check-exe.sh PROGRAM.exe gui|console [EXPORT...]
set -euo pipefail
exe=$1
subsystem=$2
shift 2
objdump=x86_64-w64-mingw32-objdump
headers=$($objdump -p "$exe")
failed=0
fail() { echo "FAIL: $*"; failed=1; }

case $subsystem in
  gui) grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "$exe is not a window (GUI) program" ;;
  console) grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" || fail "$exe is not a console program" ;;
esac

# Windows' own DLLs (and the C runtime that ships with it).
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|imm32|winmm|version|setupapi|cfgmgr32|msvcrt|ws2_32|dwmapi|uxtheme|usp10|msimg32|comdlg32|hid|dinput8|dxgi|d3d9|d3d11|dsound|ntdll|bcrypt|rpcrt4|shlwapi)\.dll$'
while read -r dll; do
  lower=$(tr 'A-Z' 'a-z' <<<"$dll")
  grep -qE "$system_dlls" <<<"$lower" || fail "$exe needs $dll, which Windows does not have"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")

image_base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$headers")
for name in "$@"; do
  # The linker numbers the exports in the order of their sorted names, so the
  # name's place in the name table is its place in the address table.
  place=$(awk -v want="$name" '/\[Ordinal\/Name Pointer\] Table/ { t = 1; next } t && NF == 0 { exit } t { if ($NF == want) { print n + 0; exit } n++ }' <<<"$headers")
  if [ -z "$place" ]; then
    fail "$exe does not export $name"
    continue
  fi
  rva=$(awk -v want="$place" '/^Export Address Table --/ { t = 1; next } t && NF == 0 { exit } t && /Export RVA/ { if (n + 0 == want + 0) { print $(NF-2); exit } n++ }' <<<"$headers")
  if [ -z "$rva" ]; then
    fail "no address for $name"
    continue
  fi
  start=$(printf '0x%x' $(( 0x$image_base + 0x$rva )))
  stop=$(printf '0x%x' $(( start + 4 )))
  word=$($objdump -s --start-address="$start" --stop-address="$stop" "$exe" | awk '/^ [0-9a-f]+ / { print $2; exit }')
  [ "$word" = "01000000" ] || fail "$name holds $word, not the 32-bit 1"
done
[ $failed = 0 ] && echo "$exe: $subsystem program, exports $*; needs only system DLLs"
exit $failed
