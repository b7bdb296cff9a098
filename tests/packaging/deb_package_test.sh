# cpack builds vorniska_<version>_<arch>.deb: it holds exactly what cmake --install lays out
# under /usr, its dependencies, worked out from the executable, name SDL2 and libpng, it carries
# its licences and changelog as Debian asks, and lintian finds nothing to warn about.
source "$(dirname "$0")/packaging_test_lib.sh" "$1"
NeedTools dpkg-dev dpkg-shlibdeps
NeedTools file file
NeedTools dpkg dpkg-deb
NeedTools lintian lintian
version=$(ProgramVersion)
[ -n "$version" ] || fail "vorniska --version names no version"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb="$work/cpack/vorniska_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/cpack")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vorniska ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package has version $(field Version)"
depends=$(field Depends)
dependencyNames=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
# Debian 13 renamed the libraries whose interface has a time_t in it with a t64 suffix
# (libpng16-16t64).
for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
    grep -qxF -e "$library" -e "${library}t64" <<<"$dependencyNames" ||
        fail "Depends lacks $library: $depends"
done

# The same files as an install under /usr, nothing more and nothing less.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/deb.txt"
InstallInto /usr "$work/root"
(cd "$work/root" && find . -type f -o -type l) | sed 's|^\./|/|' | sort >"$work/install.txt"
diff "$work/install.txt" "$work/deb.txt" >"$work/diff.txt" ||
    fail "the package and the install differ: $(cat "$work/diff.txt")"
grep -qx /usr/bin/vorniska "$work/deb.txt" || fail "no /usr/bin/vorniska in the package"
[ "$(grep -c '^/usr/share/vorniska/fig[1-5]/.*\.png$' "$work/deb.txt")" -eq 60 ] ||
    fail "the package does not hold the five shipped sets of twelve files"

# The packaged executable is stripped and runs.
dpkg-deb --extract "$deb" "$work/extracted"
file "$work/extracted/usr/bin/vorniska" | grep -q ', stripped' || fail "the executable is not stripped"
[ "$("$work/extracted/usr/bin/vorniska" --version)" = "vorniska $version" ] ||
    fail "the packaged vorniska does not run"

# Both licences in Debian's machine-readable copyright format, and the changelog of this version.
docs="$work/extracted/usr/share/doc/vorniska"
[ -f "$docs/copyright" ] || fail "no usr/share/doc/vorniska/copyright in the package"
head -n 1 "$docs/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
for licence in Expat OFL-1.1; do
    grep -qx "License: $licence" "$docs/copyright" || fail "the copyright file has no $licence text"
done
grep -q '^ Permission is hereby granted' "$docs/copyright" || fail "the Expat licence has no text"
grep -q '^ SIL OPEN FONT LICENSE Version 1.1' "$docs/copyright" || fail "the OFL has no text"
newest=$(gzip -dc "$docs/changelog.gz" | head -n 1 | sed -n 's/^vorniska (\([^)]*\)).*/\1/p')
[ "$newest" = "$version" ] || fail "the changelog's newest entry is version $newest, not $version"

# lintian: no error and no warning (remarks of the info level are no fault).
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.txt" || cat "$work/lintian.txt")"
echo "deb package $(basename "$deb"): ok"
