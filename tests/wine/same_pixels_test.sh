# One fixed session on both builds, each in its own copy of the shipped figure sets: the Linux
# program (libpng, in $VORNISKA_LINUX_BUILD_DIR) and the Windows one under Wine (WIC, in $1)
# must write the same files with the same pixels. The PNG bytes may differ; ImageMagick,
# neither build's own loader, compares.
source "$(dirname "$0")/../lib/test_script.sh"
windowsBuild=$1
linuxBuild=${VORNISKA_LINUX_BUILD_DIR:-}
source="$(cd "$(dirname "$0")/../.." && pwd)"
[ -x "$linuxBuild/fixed_session" ] || fail "no Linux build of fixed_session in $linuxBuild"
MakeWorkFolder work
for side in linux windows; do
    mkdir "$work/$side"
    cp -r "$source"/studio/fig[1-5] "$work/$side/" || fail "cannot copy the figure sets"
done
(cd "$work/linux" && "$linuxBuild/fixed_session") || fail "the Linux session failed"
(cd "$work/windows" && wine "$windowsBuild/fixed_session.exe") || fail "the Windows session failed"

written() { (cd "$1" && ls -- *.png 2>/dev/null | sort); }
[ -n "$(written "$work/linux")" ] || fail "the session wrote nothing"
linuxFiles=$(written "$work/linux" | tr '\n' ' ')
windowsFiles=$(written "$work/windows" | tr '\n' ' ')
[ "$linuxFiles" = "$windowsFiles" ] || fail "different files: $linuxFiles / $windowsFiles"
for name in $(written "$work/linux"); do
    differing=$(compare -metric AE "$work/linux/$name" "$work/windows/$name" null: 2>&1)
    [ "$differing" = "0" ] || fail "$name: $differing pixels differ"
done
echo "same pixels in $(written "$work/linux" | wc -l) files"
