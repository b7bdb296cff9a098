# Keys by their place on the keyboard: on a French layout the main row's first key (unshifted
# "&") writes artout1.png, and the keypad's Enter leaves the title. The program runs on an X
# server of this test's own, started with the French layout before the program, so the
# display the other tests use keeps its layout (the server keeps it when setxkbmap leaves: it
# never resets).
source "$(dirname "$0")/../lib/program_window.sh" "$1"
command -v setxkbmap >/dev/null || fail "setxkbmap is missing (package x11-xkb-utils)"
UseOwnXServer

setxkbmap -layout fr || fail "cannot set the French layout"
[ "$(setxkbmap -query | awk '/^layout:/ { print $2 }')" = fr ] || fail "the layout is not French"
StartProgram
PressKey KP_Enter
Screenshot editor.png
Brighter "$(RegionMean editor.png 20 600 260 20)" 0.5 || fail "keypad Enter did not leave the title"
PressKey ampersand
WaitForFile artout1.png
[ "$(PictureSize artout1.png)" = "400 400" ] || fail "artout1.png is $(PictureSize artout1.png)"
PressKey Escape
WaitForExit
echo "French layout and keypad Enter: ok"
