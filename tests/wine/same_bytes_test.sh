# One fixed session (run_session fixed) on both builds, each in its own copy of the shipped
# figure sets: the Linux program (the system's libpng and zlib, in $VORNISKA_LINUX_BUILD_DIR) and
# the Windows one under Wine (the same versions compiled from source, in $1) must write the same
# files, byte for byte, as the Linux build's compare_pictures finds them.
source "$(dirname "$0")/../lib/test_script.sh"
windowsBuild=$1
linuxBuild=${VORNISKA_LINUX_BUILD_DIR:-}
source="$(cd "$(dirname "$0")/../.." && pwd)"
for program in run_session compare_pictures; do
    [ -x "$linuxBuild/$program" ] || fail "no Linux build of $program in $linuxBuild"
done
MakeWorkFolder work
for side in linux windows; do
    mkdir "$work/$side"
    cp -r "$source"/studio/fig[1-5] "$work/$side/" || fail "cannot copy the figure sets"
done
(cd "$work/linux" && "$linuxBuild/run_session" fixed) || fail "the Linux session failed"
(cd "$work/windows" && wine "$windowsBuild/run_session.exe" fixed) ||
    fail "the Windows session failed"

# Three snapshots, nine frame pictures and two sheets.
written=$(ls "$work/linux"/*.png 2>/dev/null | wc -l)
[ "$written" -eq 14 ] || fail "the Linux session wrote $written pictures, not 14"
"$linuxBuild/compare_pictures" "$work/linux" "$work/windows" || fail "the two builds' files differ"
echo "the same bytes in $written files"
