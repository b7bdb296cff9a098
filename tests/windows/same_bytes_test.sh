# One fixed session on both builds, each in its own copy of the shipped figure sets: the Linux
# program (the system's libpng and zlib, in $VORNISKA_LINUX_BUILD_DIR) and the Windows one under
# Wine (the same versions compiled from source, in $1) must write the same files, byte for byte.
set -u
windowsBuild=$1
linuxBuild=${VORNISKA_LINUX_BUILD_DIR:-}
source="$(cd "$(dirname "$0")/../.." && pwd)"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -x "$linuxBuild/fixed_session" ] || fail "no Linux build of fixed_session in $linuxBuild"
work=$(mktemp -d) || fail "no temporary folder"
trap 'rm -rf "$work"' EXIT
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
    cmp -- "$work/linux/$name" "$work/windows/$name" ||
        fail "$name differs: $(stat -c %s "$work/linux/$name") bytes on Linux," \
            "$(stat -c %s "$work/windows/$name") on Windows"
done
echo "the same bytes in $(written "$work/linux" | wc -l) files"
