# Quick taps (a touchpad's tap-to-click: press and release sent together) on the figure buttons
# of vorniska.exe under Wine: every tap switches the figure, as a held click does. Each fixture
# figure's dummy has a colour of its own, so the screen tells which figure a tap left shown.
MakeStudio() {
    local path
    path=$(wine "$build/make_fixture_studio.exe" | tr -d '\r') && winepath -u "$path"
}
source "$(dirname "$0")/../lib/program_window.sh" "$1"
StartProgram wine "$build/vorniska.exe"
PressKey Return

# DummyColour: the colour of a pixel inside the dummy, as the window shows it now.
DummyColour() {
    Screenshot shown.png
    "$convert" shown.png -format '%[pixel:p{100,350}]' info:
}
# ShowsFigure N: whether the dummy turns figure N's colour within three seconds (a busy machine
# may hold a frame back; a tap that was not seen never shows it).
ShowsFigure() {
    for _ in $(seq 30); do
        sleep 0.1
        [ "$(DummyColour)" = "${colourOf[$1]}" ] && return 0
    done
    return 1
}
# Each figure's dummy colour, from a held click; a busy machine may show the new figure late.
declare -A colourOf=()
shown=$(DummyColour)
for figure in 2 3 4 5 1; do
    ClickAt $(Place "figure$figure")
    for _ in $(seq 30); do
        [ "$(DummyColour)" != "$shown" ] && break
        sleep 0.1
    done
    shown=$(DummyColour)
    colourOf[$figure]=$shown
done
[ "$(printf '%s\n' "${colourOf[@]}" | sort -u | wc -l)" -eq 5 ] ||
    fail "the five figures do not show five dummy colours: ${colourOf[*]}"

taps=0
missed=0
for round in 1 2 3 4 5; do
    for figure in 2 3 4 5 1; do
        MoveTo $(Place "figure$figure")
        xdotool click 1
        taps=$((taps + 1))
        ShowsFigure "$figure" || missed=$((missed + 1))
    done
done
[ "$missed" -eq 0 ] || fail "$missed of $taps quick taps were not acted on"
PressKey Escape
WaitForExit
echo "$taps quick taps, every one acted on: ok"
