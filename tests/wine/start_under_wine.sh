# start_under_wine.sh PROGRAM.exe [ARGUMENT...]: runs a test program of the Windows build under
# Wine, as ctest's emulator. On a loaded machine Wine now and then ends a program it was asked to
# start before the program ran at all: within a hundredth of a second, with a failing exit and
# not a byte of output (seen twice in a day of runs here, each time while other roots were being
# mounted or unmounted beside it). A test program always says something (gtest's first line
# names its main), so one that failed without a word is started once more, and the output says
# so; any run that printed something stands as it ran.
output=$(mktemp) || exit 1
wine "$@" >"$output" 2>&1
status=$?
if [ "$status" -ne 0 ] && [ ! -s "$output" ]; then
    echo "Wine ended $1 with exit code $status before it printed anything; starting it again"
    wine "$@"
    status=$?
else
    cat "$output"
fi
rm -f "$output"
exit "$status"
