# cpack builds vorniska_<version>_<arch>.deb: it holds exactly what cmake --install lays out
# under /usr, and its dependencies, worked out from the executable, name SDL2 and libpng.
source "$(dirname "$0")/packaging_test_lib.sh" "$1"
NeedTools dpkg-dev dpkg-shlibdeps
NeedTools file file
NeedTools dpkg dpkg-deb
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
for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
    grep -qxF "$library" <<<"$dependencyNames" || fail "Depends lacks $library: $depends"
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
echo "deb package $(basename "$deb"): ok"
