# Select frame 2, turn its neck on the dummy, copy it, paste it into frame 5: snapshots of the two
# frames are the same picture, and differ from the untouched frame 1.
source "$(dirname "$0")/../lib/program_window.sh" "$1"
StartProgram
PressKey Return
ClickAt $frame2Place
ClickAt $neckPlace 0.4    # hold on the dummy's neck for about 24 frames
PressKey 2
WaitForFile artout2.png
ClickAt $copyFramePlace
ClickAt $frame5Place
ClickAt $pasteFramePlace
PressKey 5
WaitForFile artout5.png
ClickAt $frame1Place
PressKey 1
WaitForFile artout1.png
PressKey Escape
WaitForExit
"$build/compare_pictures" artout2.png artout5.png ||
    fail "the pasted frame 5 differs from frame 2"
"$build/compare_pictures" artout1.png artout2.png >/dev/null &&
    fail "turning the neck changed nothing"
echo "edit, copy and paste: ok"
