# The zip as a user gets it: cpack makes it, it unpacks into one folder holding vorniska.exe, the
# five figure sets, the README, the program's licence and the font's; the exe needs no DLL that
# Windows does not bring, carries its icon and version, is terminal-server aware and has a
# manifest Windows reads (as invoker, Windows 7 to 11, per-monitor DPI, long paths, UTF-8 as its
# code page); and vorniska.exe started there under Wine shows the shipped figure, writes a
# snapshot beside itself and ends with exit code 0 when the window is asked to close the way a
# window manager asks (WM_DELETE_WINDOW, which Wine passes on as WM_CLOSE); started from another
# folder, one without figures, it still works in its own. The editor's window is kept as
# wine-zip-window.png in the build folder, for a person to look at.
MakeStudio() {
    local unpacked
    unpacked=$(mktemp -d) || return 1
    (cd "$build" && cpack -G ZIP -B "$unpacked/package" >/dev/null) || return 1
    (cd "$unpacked" && cmake -E tar xf package/*.zip) || return 1
    ls -d "$unpacked"/vorniska-*-windows-x64
}
sourceTree=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/../lib/program_window.sh" "$1"
PushCleanup rm -rf "$(dirname "$studio")"

[ -f vorniska.exe ] && [ -f README.md ] || fail "the zip lacks vorniska.exe or README.md"
cmp -s LICENSE.txt "$sourceTree/LICENSE" || fail "the zip lacks the program's licence, LICENSE.txt"
cmp -s LICENSE-font.txt "$sourceTree/platform/canvas/font8x16_LICENSE.txt" ||
    fail "the zip lacks the font's licence, LICENSE-font.txt"
for folder in fig1 fig2 fig3 fig4 fig5; do
    count=$(ls "$folder"/*.png 2>/dev/null | wc -l)
    [ "$count" -eq 12 ] || fail "$folder holds $count PNG files, not 12"
done

# Windows' own DLLs only: the C++ runtime and winpthreads are linked in.
windowsOwn=" kernel32.dll user32.dll gdi32.dll msvcrt.dll winmm.dll ntdll.dll "
imports=$(x86_64-w64-mingw32-objdump -p vorniska.exe | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z')
for dll in $imports; do
    [[ "$windowsOwn" == *" $dll "* ]] || fail "vorniska.exe needs $dll"
done
strings -el vorniska.exe | grep -qx 'vorniska.exe' || fail "no version information"
x86_64-w64-mingw32-objdump -h vorniska.exe | grep -q '\.rsrc' || fail "no resources (icon)"
x86_64-w64-mingw32-objdump -p vorniska.exe | grep -qw TERMINAL_SERVICE_AWARE ||
    fail "vorniska.exe is not marked terminal-server aware"
manifest=$(wine "$build/read_manifest.exe" vorniska.exe | tr -d '\r')
expected="execution level: asInvoker
supported system: Windows 7
supported system: Windows 8
supported system: Windows 8.1
supported system: Windows 10 and 11
dpi awareness: PerMonitorV2, PerMonitor
long paths: true
active code page: UTF-8"
[ "$manifest" = "$expected" ] || fail "the manifest as Windows reads it: $manifest"

StartProgram wine ./vorniska.exe
PressKey Return
sleep 0.3
Screenshot editor.png
Brighter "$(RegionMean editor.png 20 250 170 200)" 0.02 || fail "the shipped dummy is not shown"
PressKey space
WaitForFile artout.png
[ "$(PictureSize artout.png)" = "400 400" ] || fail "artout.png is $(PictureSize artout.png)"
import -window root "$build/wine-zip-window.png" || fail "no screenshot of the screen"
closer=${VORNISKA_LINUX_BUILD_DIR:-}/send_close_request
[ -x "$closer" ] || fail "no send_close_request in the Linux build ${VORNISKA_LINUX_BUILD_DIR:-}"
"$closer" "$window" || fail "cannot send the close request"
WaitForExit

# Started from a command prompt in another folder, one without figures: the exe works in its own
# folder, reads the shipped figures there and writes its pictures there.
MakeWorkFolder elsewhere
rm -f artout.png
cd "$elsewhere" || fail "cannot enter $elsewhere"
StartProgram wine "$studio/vorniska.exe"
PressKey Return
sleep 0.3
Screenshot "$studio/elsewhere.png"
Brighter "$(RegionMean "$studio/elsewhere.png" 20 250 170 200)" 0.02 ||
    fail "started elsewhere, the shipped dummy is not shown"
PressKey space
WaitForFile "$studio/artout.png"
"$closer" "$window" || fail "cannot send the close request"
WaitForExit
written=$(ls | grep -vx program.log)
[ -z "$written" ] || fail "started elsewhere, it wrote into that folder: $written"
echo "the zip: ok"
