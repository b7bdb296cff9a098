# Driving the real vorniska in a real X window with xdotool, for the window, robustness and
# windows layers. Every test sources this with the build folder as $1 and runs in a fresh fixture
# studio, removed on exit; a program still running then is ended first. A test may define
# MakeStudio first (the windows layer makes the studio under Wine).
libFolder=$(dirname "${BASH_SOURCE[0]}")
source "$libFolder/test_script.sh"
source "$libFolder/x_server.sh"
build=$1
convert=/usr/bin/convert  # ImageMagick's own, whatever else is first on PATH
[ -n "${DISPLAY:-}" ] || fail "no X display (./test starts Xvfb)"
# Where to press each control ("X Y", unquoted: two arguments), as the native build writes them;
# the windows layer has them from the Linux build beside it.
placesFile=${VORNISKA_LINUX_BUILD_DIR:-$build}/control_places.sh
source "$placesFile" || fail "no $placesFile: build the native build's control_places"
# The window's scale comes from the display (and --scale), not from the tester's own desktop.
unset GDK_SCALE

declare -F MakeStudio >/dev/null || MakeStudio() { "$build/make_fixture_studio"; }

studio=$(MakeStudio) || fail "cannot make a fixture studio"
PushCleanup rm -rf "$studio"
cd "$studio" || fail "cannot enter $studio"

programPid=""
# StopProgram: ends the program started last, when it still runs.
StopProgram() {
    [ -n "$programPid" ] || return 0
    kill "$programPid" 2>/dev/null
    wait "$programPid" 2>/dev/null
    programPid=""
}
PushCleanup StopProgram

# StartProgram [COMMAND...]: starts vorniska (the build's, when no command is given) and waits
# for its window, up to a minute (Wine on a new display of a busy machine took over ten seconds to
# show it); sets programPid, window, originX/Y.
StartProgram() {
    [ $# -gt 0 ] || set -- "$build/vorniska"
    "$@" >program.log 2>&1 &
    programPid=$!
    window=""
    for _ in $(seq 600); do
        kill -0 "$programPid" 2>/dev/null || fail "the program ended before its window appeared"
        window=$(xdotool search --onlyvisible --pid "$programPid" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the window did not appear"
    # The keyboard to the program's window, as a window manager would give it on the first map:
    # the test display has none, and its server, which never resets, keeps the focus where the
    # last program left it (nowhere, after an SDL window), so a window that does not take the
    # focus itself (Wine's) would get no key.
    xdotool windowfocus --sync "$window" || fail "the window cannot have the keyboard"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    originX=$X
    originY=$Y
    MoveTo $emptyPlace
    sleep 0.3
}

# UseOwnXServer [XVFB-OPTION...]: this test's own X server, started with the options given (a
# screen of 1280 x 800 unless they say "-screen 0 WxHxD") and ended with the test or the next
# UseOwnXServer; the programs started after it show their windows there.
UseOwnXServer() {
    # The test's own server before, if any, ends first, and the program on it.
    if [ -n "${ownServerPid:-}" ]; then
        StopProgram
        kill "$ownServerPid" 2>/dev/null
    fi
    UseXServer "$@" || fail "the test's own X server did not start"
    ownServerPid=$xServerPid
    # A program on it ends before it does.
    PushCleanup StopProgram
}

# Place NAME: the place of the control NAME ("X Y"), for a name made as the test goes
# ("figure$n").
Place() {
    local variable="$1Place"
    echo "${!variable}"
}

# ScaledPlace SCALE X Y: the window pixel of drawing-area pixel (X, Y) at that window scale.
ScaledPlace() { echo "$(($1 * $2)) $(($1 * $3))"; }

# MoveTo X Y: the mouse to window pixel (X, Y). (xdotool's --sync waits for a motion, which
# never comes when the pointer is there already.)
MoveTo() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" -eq $((originX + $1)) ] && [ "$Y" -eq $((originY + $2)) ] && return 0
    xdotool mousemove --sync $((originX + $1)) $((originY + $2))
}

# ClickAt X Y [SECONDS]: press the left button there, hold it, release.
ClickAt() {
    MoveTo "$1" "$2"
    xdotool mousedown 1
    sleep "${3:-0.1}"
    xdotool mouseup 1
    sleep 0.1
}

# PressKey NAME: one key press and release, e.g. Return, Escape, space, 1.
PressKey() {
    xdotool key "$1"
    sleep 0.15
}

# Screenshot FILE: the window's content as PNG.
Screenshot() { import -window "$window" "$1" || fail "no screenshot"; }

# RegionMean FILE X Y WIDTH HEIGHT: the mean brightness of a region, 0 (black) to 1 (white).
RegionMean() { "$convert" "$1" -crop "$4x$5+$2+$3" +repage -format '%[fx:mean]' info:; }

# Places in the editor's window, in drawing-area pixels: the status line; the controls, the
# status and the hint lines, drawn the same on every start; the large figure.
statusLine=1022x16+0+650
controls=1022x270+0+450
largeFigure=600x440+300+0

# CheckWindowSize WIDTHxHEIGHT: the size of the window StartProgram found.
CheckWindowSize() {
    [ "${WIDTH}x${HEIGHT}" = "$1" ] || fail "the window is ${WIDTH}x${HEIGHT}, not $1"
}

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

# PictureSize FILE: "WIDTH HEIGHT".
PictureSize() { "$convert" "$1" -format '%w %h' info:; }

# WaitForFile FILE: up to 10 seconds.
WaitForFile() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    fail "$1 was not written"
}

# WaitForExit: waits up to 10 seconds for the program to end and checks its exit code is 0.
WaitForExit() {
    for _ in $(seq 100); do
        kill -0 "$programPid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$programPid" 2>/dev/null && fail "the program did not end"
    wait "$programPid"
    local code=$?
    programPid=""
    [ "$code" -eq 0 ] || fail "exit code $code"
}

# Brighter A B: whether A > B as decimals.
Brighter() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# ClickBothExports: EXPORT 9 PNGs, then RPG EXPORT, waiting for every file and checking the
# pictures' sizes and that the small sheet is not black. EXPORT 9 PNGs shows nine presents and
# nine counting pauses, so it gets time. The last picture is followed by one more pause, during
# which the program reads no input: a click that came and went meanwhile would not be seen. RPG
# EXPORT is clicked right of its drawn rectangle, where its hit area still reaches.
ClickBothExports() {
    local frame size
    ClickAt $exportPicturesPlace
    for frame in 1 2 3 4 5 6 7 8 9; do
        WaitForFile "animout$frame.png"
        size=$(PictureSize "animout$frame.png")
        [ "$size" = "400 400" ] || fail "animout$frame.png is $size"
    done
    sleep 1
    ClickAt $rpgExportReachPlace 0.3
    WaitForFile spritesheet.png
    size=$(PictureSize bigspritesheet.png)
    [ "$size" = "650 610" ] || fail "bigspritesheet.png is $size"
    size=$(PictureSize spritesheet.png)
    [ "$size" = "220 200" ] || fail "spritesheet.png is $size"
    Brighter "$(RegionMean spritesheet.png 0 0 220 200)" 0.001 || fail "spritesheet.png is black"
}
