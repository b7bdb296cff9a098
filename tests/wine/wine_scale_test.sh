# vorniska.exe under Wine with the display's DPI at 192 (LogPixels in Wine's registry), on a
# 2560 x 1600 display of the test's own: the window is 2044 x 1440, every 2 x 2 block one colour,
# and a hold at twice the dummy's neck position turns the neck, the status line saying so. The
# window is kept as wine-scaled-window.png in the build folder, for a person to look at.
MakeStudio() {
    local path
    path=$(wine "$build/make_fixture_studio.exe" | tr -d '\r') && winepath -u "$path"
}
source "$(dirname "$0")/../lib/program_window.sh" "$1"

UseOwnXServer -screen 0 2560x1600x24
# A Wine prefix of the test's own: a prefix's programs see the monitors of the display its
# desktop process is on, which for the other tests' prefix is the shared display. It is made as
# ./test makes the shared one, and ends with the test.
source "$libFolder/wine_prefix.sh"
MakeWorkFolder ownWine
PushCleanup StopWine
StartWine "$ownWine/prefix" ||
    fail "Wine could not make the test's own prefix: $(tail -n 3 "$wineStartLog")"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 \
    </dev/null || fail "cannot set LogPixels in Wine's registry"
# Wine 10 (Debian 13) reads the DPI once, as its session starts: the session that made the prefix
# is ended, so that the program's own session starts with the new value.
wineserver --kill 2>/dev/null
wineserver --wait 2>/dev/null
wineserver --persistent=60 >/dev/null 2>&1 || fail "no Wine server for the test's own prefix"

StartProgram wine "$build/vorniska.exe"
CheckWindowSize 2044x1440
Screenshot title.png
CheckBlocks title.png
Brighter "$(RegionMean half-title.png 20 290 900 120)" 0.01 || fail "no title banner"

PressKey Return
sleep 0.3
Screenshot before.png
ClickAt $(ScaledPlace 2 $neckPlace) 0.4  # the dummy's neck
Screenshot after.png
CheckBlocks before.png
CheckBlocks after.png
[ "$(Differing half-before.png half-after.png $statusLine)" != 0 ] ||
    fail "the status line did not change"
[ "$(Differing half-before.png half-after.png $largeFigure)" != 0 ] ||
    fail "the hold at (186, 566) did not turn the neck"
import -window root "$build/wine-scaled-window.png" || fail "no screenshot of the screen"

PressKey Escape
WaitForExit
echo "vorniska.exe under Wine at 192 DPI: ok"
