# Without --scale the window takes the desktop's scale: the display's Xft.dpi resource / 96,
# rounded down, or GDK_SCALE where it is set, and 1 where neither says anything; lowered until the
# window fits the screen, never below 1, for a scale asked with --scale too, which is then said
# on stderr. Each case on a display of the test's own.
source "$(dirname "$0")/../lib/program_window.sh" "$1"

# SCREEN | RESOURCES | GDK_SCALE | ARGUMENTS | WINDOW | STDERR HAS
cases='
2560x1600 | Xft.dpi: 192 |   |           | 2044x1440 |
1280x1024 | Xft.dpi: 192 |   |           | 1022x720  |
2560x1600 |              |   |           | 1022x720  |
2560x1600 | Xft.dpi: 144 |   |           | 1022x720  |
2560x1600 | Xft.dpi: 200.5 |   |         | 2044x1440 |
3200x2200 | Xft.dpi: 288 |   |           | 3066x2160 |
2560x1600 | Xft.dpi: 288 |   |           | 2044x1440 |
2560x1600 |              | 2 |           | 2044x1440 |
2560x1600 | Xft.dpi: 192 | 1 |           | 1022x720  |
2560x1600 | Xft.dpi: 192 |   | --scale 1 | 1022x720  |
2560x1600 |              |   | --scale 3 | 2044x1440 | at scale 3 the window (3066 x 2160) would not fit
'

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
while IFS='|' read -r screen resources gdkScale arguments expected said; do
    screen=$(trim "$screen")
    [ -n "$screen" ] || continue
    resources=$(trim "$resources") gdkScale=$(trim "$gdkScale") arguments=$(trim "$arguments")
    expected=$(trim "$expected") said=$(trim "$said")
    case="screen $screen, resources '$resources', GDK_SCALE '$gdkScale', arguments '$arguments'"
    # The resources stay when xrdb, the only client so far, lets go: the server never resets.
    UseOwnXServer -screen 0 "${screen}x24"
    if [ -n "$resources" ]; then
        xrdb -nocpp -merge <<<"$resources" || fail "xrdb cannot set $resources"
    fi
    # shellcheck disable=SC2086 # the arguments are words
    StartProgram env ${gdkScale:+GDK_SCALE=$gdkScale} "$build/vorniska" $arguments
    [ "${WIDTH}x${HEIGHT}" = "$expected" ] || fail "$case: a ${WIDTH}x${HEIGHT} window, not $expected"
    if [ -n "$said" ]; then
        grep -qF "$said" program.log || fail "$case: stderr does not say '$said': $(cat program.log)"
    fi
    PressKey Return
    PressKey Escape
    WaitForExit
done <<<"$cases"
echo "the desktop's scale, fitted to the screen: ok"
