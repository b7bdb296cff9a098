# The title is on screen, Enter leaves it for the editor, Escape ends the program with code 0.
source "$(dirname "$0")/../lib/program_window.sh" "$1"
StartProgram
Screenshot title.png
# The banner fills y 290 to 405 right of x 324; the rest of that band is black.
Brighter "$(RegionMean title.png 324 290 480 116)" 0.05 || fail "no banner on the title"
Brighter 0.001 "$(RegionMean title.png 0 290 320 116)" || fail "the banner starts too far left"
PressKey Return
Screenshot editor.png
# The strip's white buttons along y 600.
Brighter "$(RegionMean editor.png 20 600 260 20)" 0.5 || fail "the editor did not appear"
PressKey Escape
WaitForExit
echo "title, Enter and Escape: ok"
