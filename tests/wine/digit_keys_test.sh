# The digit keys of vorniska.exe under Wine, on a French layout: the main row's keys write
# artout1.png ... artout9.png whatever scan code Wine gives them ("&" has the usual one; Wine
# invents 0x60 up for "é", "è" and "ç", whose layout table it lacks), a key sent by its virtual
# key alone with scan code 0 (as macro and accessibility tools send them) counts by that key,
# and the keypad's digits take no snapshot. The program runs on an X server of this test's own,
# so the display the other tests use keeps its layout.
MakeStudio() {
    local path
    path=$(wine "$build/make_fixture_studio.exe" | tr -d '\r') && winepath -u "$path"
}
source "$(dirname "$0")/../lib/program_window.sh" "$1"
command -v setxkbmap >/dev/null || fail "setxkbmap is missing (package x11-xkb-utils)"
UseOwnXServer
setxkbmap -layout fr || fail "cannot set the French layout"
StartProgram wine "$build/vorniska.exe"
PressKey Return

# Each key and the snapshot it writes.
for keyAndDigit in ampersand:1 eacute:2 egrave:7 ccedilla:9; do
    PressKey "${keyAndDigit%:*}"
    WaitForFile "artout${keyAndDigit#*:}.png"
done
wine "$build/send_virtual_key.exe" 0x33 || fail "cannot send the virtual key 3"
WaitForFile artout3.png
PressKey KP_1
sleep 0.5
written=$(ls artout*.png | tr '\n' ' ')
[ "$written" = "artout1.png artout2.png artout3.png artout7.png artout9.png " ] ||
    fail "the digit keys wrote $written"
PressKey Escape
WaitForExit
echo "digit keys on a French layout and by virtual key: ok"
