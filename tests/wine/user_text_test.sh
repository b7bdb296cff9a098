# What a user sees of vorniska.exe --version, --help and a wrong argument: started from a
# command prompt, the text in that prompt's console; started from the desktop, a message box
# holding it (closed here with its button). The exit codes are the program's as ever.
source "$(dirname "$0")/../lib/test_script.sh"
build=$1
[ -n "${DISPLAY:-}" ] || fail "no X display (./test starts Xvfb)"
for startedFrom in console desktop; do
    for case in "--version|vorniska 1.|0" "--help|usage: vorniska [--studio|0" \
        "--stduio|unknown argument '--stduio'|2"; do
        IFS='|' read -r argument shows exitCode <<<"$case"
        seen=$(wine "$build/start_as_user.exe" "$startedFrom" "$build/vorniska.exe" "$argument" |
            tr -d '\r')
        [[ "$seen" == *"$shows"* ]] ||
            fail "from the $startedFrom, $argument shows: $seen"
        [[ "$seen" == *"exit code $exitCode" ]] ||
            fail "from the $startedFrom, $argument ends with: ${seen##*$'\n'}"
    done
done
echo "--version, --help and a wrong argument from a console and from the desktop: ok"
