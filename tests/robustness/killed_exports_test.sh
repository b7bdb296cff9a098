# Kills the real program with SIGKILL at random moments while EXPORT 9 PNGs is held (it exports
# again and again), 20 times over, starting it afresh each time in the same folder. After every
# kill each picture there must be a whole PNG; once the program has started again, nothing may
# be left in the folder but its own files: a kill between a write's last step and its rename
# leaves a temporary file, which the next start removes.
source "$(dirname "$0")/../lib/program_window.sh" "$1"
kills=20

# CheckPictures KILL: every animout file whole after that kill.
CheckPictures() {
    local pictures=(animout*.png)
    if [ -e "${pictures[0]}" ]; then
        "$build/check_whole_png" "${pictures[@]}" || fail "after kill $1: a damaged picture"
    fi
}

# CheckNothingLeft KILL: nothing in the folder but the program's own files, with the program
# started again after that kill.
CheckNothingLeft() {
    local stray
    stray=$(ls -A | grep -v -E '^(fig[1-5]|animout[1-9]\.png|program\.log)$')
    [ -z "$stray" ] || fail "after kill $1 and the next start: left behind: $stray"
}

for kill in $(seq "$kills"); do
    StartProgram
    [ "$kill" -gt 1 ] && CheckNothingLeft $((kill - 1))
    PressKey Return
    MoveTo $exportPicturesPlace
    xdotool mousedown 1
    # From the start of the first round to well into the third (a round is nine pictures).
    sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + 2.5 * r / 32767 }')"
    kill -KILL "$programPid"
    wait "$programPid" 2>/dev/null
    programPid=""
    xdotool mouseup 1
    CheckPictures "$kill"
done
StartProgram
CheckNothingLeft "$kills"
PressKey Return
PressKey Escape
WaitForExit
written=$(ls animout*.png 2>/dev/null | wc -l)
[ "$written" -gt 0 ] || fail "no picture was written in $kills runs"
echo "$kills kills during held exports: every picture whole ($written present), no temporary" \
    "file after the next start"
