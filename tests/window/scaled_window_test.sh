# The window at scale 2 on a 2560 x 1600 display of the test's own: 2044 x 1440 screen pixels,
# every 2 x 2 block one colour and the very pixel the window at scale 1 shows there, through the
# shared image and through SDL's surface alike, on the whole title and after the changed
# rectangles of a turning neck; and a hold at screen (186, 566), twice the neck's place, turns
# the neck as (93, 283) does at scale 1, the status line saying so.
source "$(dirname "$0")/window_test_lib.sh" "$1"

statusLine=1022x16+0+650
controls=1022x270+0+450  # the controls, the status and the hint lines: the same on every start
largeFigure=1200x880+600+0

# Differing FILE1 FILE2 [GEOMETRY]: how many pixels differ, within GEOMETRY when it is given.
Differing() {
    local crop=()
    [ $# -gt 2 ] && crop=(-crop "$3" +repage)
    "$convert" "$1" "$2" "${crop[@]}" -metric AE -compare -format '%[distortion]' info: 2>&1
}

# CheckBlocks FILE: every 2 x 2 block of the picture is one colour; half-FILE is left with one
# pixel for each block.
CheckBlocks() {
    "$convert" "$1" -sample 50% "half-$1" || fail "cannot halve $1"
    "$convert" "half-$1" -sample 200% "blocks-$1" || fail "cannot double half-$1"
    [ "$(Differing "$1" "blocks-$1")" = 0 ] || fail "$1 has 2 x 2 blocks of more than one colour"
}

# CheckWindowSize WIDTHxHEIGHT: the size of the window StartProgram found.
CheckWindowSize() {
    [ "${WIDTH}x${HEIGHT}" = "$1" ] || fail "the window is ${WIDTH}x${HEIGHT}, not $1"
}

UseOwnXServer -screen 0 2560x1600x24

# At scale 1: the title, and the editor before and after a hold on the dummy's neck.
StartProgram "$build/vorniska" --scale 1
CheckWindowSize 1022x720
Screenshot title1.png
PressKey Return
Screenshot editor1.png
ClickAt 93 283 0.4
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
    ClickAt 186 566 0.4
    Screenshot "neck-$1.png"
    CheckBlocks "neck-$1.png"
    [ "$(Differing neck1.png "half-neck-$1.png" $controls)" = 0 ] ||
        fail "the controls and status line at scale 2 ($1) are not those at scale 1"
    [ "$(Differing "editor-$1.png" "neck-$1.png" $largeFigure)" != 0 ] ||
        fail "the hold at (186, 566) did not turn the neck ($1)"
    PressKey Escape
    WaitForExit
}

ScaledSession shared
cp neck-shared.png "$build/scaled-window.png"  # for a person to look at
UseOwnXServer -extension MIT-SHM -screen 0 2560x1600x24
ScaledSession surface
echo "the window at scale 2, through a shared image and through SDL's surface: ok"
