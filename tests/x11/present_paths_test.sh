# The window shows the canvas's own pixels both ways it can be presented: through a shared image
# of the program's own where the X server has shared memory (the test display), and through SDL's
# window surface on a server without it (one of this test's own, started without MIT-SHM). The
# dummy, one solid colour in the fixture studio, shows red, green and blue in their places, and
# the controls below it come out the same both ways.
source "$(dirname "$0")/../lib/program_window.sh" "$1"

# PixelColour FILE X Y: the colour of one pixel, as "srgb(R,G,B)".
PixelColour() { "$convert" "$1" -alpha off -format "%[pixel:p{$2,$3}]" info:; }

# Whether the program made a shared-memory segment (its own presenting image).
MadeSharedImage() {
    ipcs -m -p | awk -v pid="$programPid" '$3 == pid { found = 1 } END { exit !found }'
}

dummyColour=$(PixelColour fig1/nu.png 0 0)

# ShowEditor SCREENSHOT: Enter, then the editor's screenshot with the dummy's colour checked.
ShowEditor() {
    PressKey Return
    Screenshot "$1"
    [ "$(PixelColour "$1" 100 350)" = "$dummyColour" ] ||
        fail "the dummy is $(PixelColour "$1" 100 350) in $1, not $dummyColour"
}

StartProgram
MadeSharedImage || fail "no shared image of the program's own on a server with shared memory"
ShowEditor shared.png
PressKey Escape
WaitForExit

UseOwnXServer -extension MIT-SHM

StartProgram
MadeSharedImage && fail "a shared image on a server without shared memory"
ShowEditor surface.png
PressKey Escape
WaitForExit

# The controls, the status and the hint lines (everything below the dummy) are the same pixels.
differing=$("$convert" shared.png surface.png -crop 1022x270+0+450 +repage -metric AE \
    -compare -format '%[distortion]' info: 2>&1)
[ "$differing" = 0 ] || fail "$differing pixels of the controls differ between the two ways"
echo "presenting through a shared image and through SDL's surface: ok"
