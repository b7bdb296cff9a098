# Both export buttons in the real window: EXPORT 9 PNGs writes the nine frame pictures, RPG EXPORT
# the two sprite sheets, each file at its own size.
source "$(dirname "$0")/../lib/program_window.sh" "$1"
StartProgram
PressKey Return

ClickBothExports
# The frames are on the big sheet too, not just black.
Brighter "$(RegionMean bigspritesheet.png 0 0 650 610)" 0.001 || fail "bigspritesheet.png is black"

PressKey Escape
WaitForExit
echo "export buttons: ok"
