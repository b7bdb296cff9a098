# Both export buttons in the real window: EXPORT 9 PNGs writes the nine frame pictures, RPG EXPORT
# the two sprite sheets, each file at its own size.
source "$(dirname "$0")/window_test_lib.sh" "$1"
StartProgram
PressKey Return

# EXPORT 9 PNGs: nine presents and nine counting pauses, so give it time.
ClickAt 830 610
for frame in 1 2 3 4 5 6 7 8 9; do
    WaitForFile "animout$frame.png"
    size=$(PictureSize "animout$frame.png")
    [ "$size" = "400 400" ] || fail "animout$frame.png is $size"
done

# The last picture is followed by one more pause, during which the program reads no input: a
# click that came and went meanwhile would not be seen. RPG EXPORT is clicked right of its drawn
# rectangle, where its hit area still reaches.
sleep 1
ClickAt 1015 610 0.3
WaitForFile spritesheet.png
[ -s bigspritesheet.png ] || fail "bigspritesheet.png was not written"
size=$(PictureSize bigspritesheet.png)
[ "$size" = "650 610" ] || fail "bigspritesheet.png is $size"
size=$(PictureSize spritesheet.png)
[ "$size" = "220 200" ] || fail "spritesheet.png is $size"
# The frames are on the sheets, not just black.
Brighter "$(RegionMean bigspritesheet.png 0 0 650 610)" 0.001 || fail "bigspritesheet.png is black"
Brighter "$(RegionMean spritesheet.png 0 0 220 200)" 0.001 || fail "spritesheet.png is black"

PressKey Escape
WaitForExit
echo "export buttons: ok"
