# The installed desktop entry, metainfo, manual page and icons: clean under the freedesktop and
# AppStream validators and man, and consistent with each other and with the program.
source "$(dirname "$0")/packaging_test_lib.sh" "$1"
NeedTools desktop-file-utils desktop-file-validate
NeedTools appstream appstreamcli
NeedTools man-db man
NeedTools imagemagick identify
prefix="$work/prefix"
InstallInto "$prefix"
share="$prefix/share"

desktop="$share/applications/vorniska.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate has remarks: $report"
grep -qx 'Exec=vorniska --studio' "$desktop" || fail "the menu entry does not start vorniska --studio"
[ -x "$prefix/bin/vorniska" ] || fail "bin/vorniska is not installed"

metainfo=$(find "$share/metainfo" -name '*.metainfo.xml')
[ "$(wc -l <<<"$metainfo")" -eq 1 ] && [ -f "$metainfo" ] || fail "not one metainfo file: $metainfo"
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo file is not named after $id"
# The whole installed tree, as lintian has it checked. The project has no home page yet, and the
# metainfo names none rather than an invented one: AppStream 1.0 (Debian 13) warns of that, and
# only that warning is let through (packaging/vorniska.lintian-overrides tells lintian so).
validate=(appstreamcli validate-tree --no-net)
report=$("${validate[@]}" "$prefix" 2>&1) ||
    { grep -q 'url-homepage-missing' <<<"$report" &&
        report=$("${validate[@]}" --override=url-homepage-missing=info "$prefix" 2>&1); } ||
    fail "appstreamcli: $report"
grep -q '<launchable type="desktop-id">vorniska.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch vorniska.desktop"
grep -q "<release version=\"$(ProgramVersion)\"" "$metainfo" ||
    fail "the metainfo's release is not the program's version $(ProgramVersion)"

manPage="$share/man/man1/vorniska.1.gz"
[ -f "$manPage" ] || fail "no manual page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manPage" 2>&1 >"$work/man.txt")
[ -z "$warnings" ] || fail "man warns: $warnings"
for topic in --studio --scale GDK_SCALE Xft.dpi --help --version CONTROLS FILES artout.png \
    bigspritesheet.png '~/vorniska'; do
    grep -qF -- "$topic" "$work/man.txt" || fail "the manual page does not mention $topic"
done
grep -qF "vorniska $(ProgramVersion)" "$work/man.txt" || fail "the manual page has another version"

for size in 48 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/vorniska.png"
    [ "$(identify -format '%w %h' "$icon" 2>/dev/null)" = "$size $size" ] ||
        fail "$icon is not a $size x $size picture"
done
echo "installed files: ok"
