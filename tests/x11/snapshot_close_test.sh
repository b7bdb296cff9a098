# Space writes artout.png; a close request from the window manager ends with code 0.
source "$(dirname "$0")/../lib/program_window.sh" "$1"
StartProgram
PressKey Return
PressKey space
WaitForFile artout.png
[ "$(PictureSize artout.png)" = "400 400" ] || fail "artout.png is $(PictureSize artout.png)"
"$build/send_close_request" "$window" || fail "cannot send the close request"
WaitForExit
echo "snapshot and close request: ok"
