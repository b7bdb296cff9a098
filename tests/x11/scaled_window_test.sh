# The window at scale 2 on a 2560 x 1600 display of the test's own: 2044 x 1440 screen pixels,
# every 2 x 2 block one colour and the very pixel the window at scale 1 shows there, through the
# shared image and through SDL's surface alike, on the whole title and after the changed
# rectangles of a turning neck; and a hold at twice the neck's place (186, 566) turns the neck as
# the place itself (93, 283) does at scale 1, the status line saying so.
source "$(dirname "$0")/../lib/program_window.sh" "$1"

UseOwnXServer -screen 0 2560x1600x24

# At scale 1: the title, and the editor before and after a hold on the dummy's neck.
StartProgram "$build/vorniska" --scale 1
CheckWindowSize 1022x720
Screenshot title1.png
PressKey Return
Screenshot editor1.png
ClickAt $neckPlace 0.4
Screenshot neck1.png
[ "$(Differing editor1.png neck1.png $statusLine)" != 0 ] || fail "no status line for the neck"
PressKey Escape
WaitForExit

# ScaledSession NAME: the same at scale 2, its screenshots named for the way it presents.
ScaledSession() {
    StartProgram "$build/vorniska" --scale 2
    CheckWindowSize 2044x1440
    Screenshot "title-$1.png"
    CheckBlocks "title-$1.png"
    [ "$(Differing title1.png "half-title-$1.png")" = 0 ] ||
        fail "the title at scale 2 ($1) is not the title at scale 1"
    PressKey Return
    Screenshot "editor-$1.png"
    ClickAt $(ScaledPlace 2 $neckPlace) 0.4
    Screenshot "neck-$1.png"
    CheckBlocks "neck-$1.png"
    [ "$(Differing neck1.png "half-neck-$1.png" $controls)" = 0 ] ||
        fail "the controls and status line at scale 2 ($1) are not those at scale 1"
    CheckBlocks "editor-$1.png"
    [ "$(Differing "half-editor-$1.png" "half-neck-$1.png" $largeFigure)" != 0 ] ||
        fail "the hold at (186, 566) did not turn the neck ($1)"
    PressKey Escape
    WaitForExit
}

ScaledSession shared
cp neck-shared.png "$build/scaled-window.png"  # for a person to look at
UseOwnXServer -extension MIT-SHM -screen 0 2560x1600x24
ScaledSession surface
echo "the window at scale 2, through a shared image and through SDL's surface: ok"
