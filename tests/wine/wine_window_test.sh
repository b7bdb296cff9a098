# vorniska.exe under Wine in a real X window, driven with xdotool: the title, Enter, turning the
# neck on the dummy, a snapshot, both exports, Escape and exit code 0. The editor's window is
# kept as wine-window.png in the build folder, for a person to look at.
MakeStudio() {
    local path
    path=$(wine "$build/make_fixture_studio.exe" | tr -d '\r') && winepath -u "$path"
}
source "$(dirname "$0")/../lib/program_window.sh" "$1"
StartProgram wine "$build/vorniska.exe"

[ "$(xdotool getwindowname "$window")" = "vorniska" ] || fail "the window is not titled vorniska"
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$size" = "1022x720" ] || fail "the window is $size"
Screenshot title.png
Brighter "$(RegionMean title.png 20 290 900 120)" 0.01 || fail "no title banner"

PressKey Return
sleep 0.3
Screenshot before.png
ClickAt $neckPlace 0.4    # hold on the dummy's neck for about 24 frames
Screenshot after.png
turned=$("$convert" before.png after.png -compose difference -composite -crop 400x400+202+0 \
    -format '%[fx:maxima]' info:)
Brighter "$turned" 0 || fail "turning the neck changed nothing on screen"

PressKey space
WaitForFile artout.png
[ "$(PictureSize artout.png)" = "400 400" ] || fail "artout.png is $(PictureSize artout.png)"
Brighter "$(RegionMean artout.png 0 0 400 400)" 0.001 || fail "artout.png is black"

ClickBothExports
sleep 0.3
import -window root "$build/wine-window.png" || fail "no screenshot of the screen"

PressKey Escape
WaitForExit
echo "vorniska.exe under Wine: ok"
