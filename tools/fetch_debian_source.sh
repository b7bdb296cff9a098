#!/usr/bin/env bash
# Fetches the Debian source of a library at the version this machine has installed (the upstream
# tarball with Debian's patches applied, so a security fix of that version is in it too) and puts
# it in FOLDER. The fuzz build compiles libpng from it with the fuzzer's instrumentation; the
# Windows and web builds compile libpng and zlib from it.
#   tools/fetch_debian_source.sh SOURCE-PACKAGE FOLDER    (libpng1.6 or zlib)
# apt-get source works from a private copy of the machine's Debian sources, so the system's apt
# setup is untouched; the release's security archive is added there when the machine lacks it,
# as a security update's source is only there.
set -u
package=${1:?source package}
target=${2:?folder}
case $package in
libpng1.6) marker=png.c ;;
zlib) marker=deflate.c ;;
*) echo "fetch_debian_source: no rule for $package (libpng1.6 or zlib)" >&2; exit 2 ;;
esac
Fail() {
    echo "fetch_debian_source: $*" >&2
    exit 1
}

# The source version of the installed binary packages built from the source package
# (libpng16-16t64 or libpng16-16 for libpng1.6, zlib1g for zlib).
installed=$(dpkg-query -W -f='${db:Status-Abbrev}|${source:Package}|${source:Version}\n' |
    awk -F'|' -v p="$package" '$1 ~ /^ii/ && $2 == p {print $3}' | sort -u -V | tail -n 1)
[ -n "$installed" ] || Fail "no installed package is built from $package"

# A folder fetched before for the same installed version is kept; one this script did not make
# is never touched.
stamp="$target/.debian-source"
if [ -f "$stamp" ] && [ "$(head -n 1 "$stamp")" = "$package $installed" ]; then
    exit 0
fi
if [ -e "$target" ] && [ ! -f "$stamp" ] && [ -n "$(ls -A "$target" 2>/dev/null)" ]; then
    Fail "$target holds files this script did not fetch; remove it or name another folder"
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || Fail "/etc/os-release names no release"

# The machine's entries of this release's suites (trixie, trixie-updates, trixie-security, ...)
# as source entries, one line each; other archives (a vendor's node, a cloud tool) are left out.
# A deb822 stanza becomes one line per address and suite.
{
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        awk -v release="$codename" '
            $1 == "deb" {
                uri = 2
                if ($2 ~ /^\[/) {
                    while ($uri !~ /\]$/) uri++
                    uri++
                }
                suite = $(uri + 1)
                if (suite == release || index(suite, release "-") == 1) {
                    sub(/^deb/, "deb-src")
                    print
                }
            }' "$list"
    done
    for parts in /etc/apt/sources.list.d/*.sources; do
        [ -f "$parts" ] || continue
        awk -v release="$codename" '
            function Value(line) { sub(/^[^:]*:[ \t]*/, "", line); return line }
            BEGIN { RS = "" }
            {
                types = uris = suites = components = signedBy = ""; enabled = 1
                lines = split($0, line, "\n")
                for (i = 1; i <= lines; i++) {
                    name = tolower(line[i]); sub(/:.*/, "", name)
                    if (name == "types") types = " " Value(line[i]) " "
                    else if (name == "uris") uris = Value(line[i])
                    else if (name == "suites") suites = Value(line[i])
                    else if (name == "components") components = Value(line[i])
                    else if (name == "enabled") enabled = tolower(Value(line[i])) != "no"
                    else if (name == "signed-by" && Value(line[i]) ~ /^\//)
                        signedBy = "[signed-by=" Value(line[i]) "] "
                }
                if (!enabled || types !~ / deb /) next
                uriCount = split(uris, uri, /[ \t]+/)
                suiteCount = split(suites, suite, /[ \t]+/)
                for (u = 1; u <= uriCount; u++)
                    for (s = 1; s <= suiteCount; s++)
                        if (suite[s] == release || index(suite[s], release "-") == 1)
                            print "deb-src " signedBy uri[u] " " suite[s] " " components
            }' "$parts"
    done
} >"$work/entries"
if ! grep -qE "^deb-src .* $codename-security( |$)" "$work/entries"; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "http://deb.debian.org/debian-security $codename-security main" >>"$work/entries"
fi

# Each archive gets a source list and an index of its own, so that a version both archives hold
# (a security update also taken into a point release) can be fetched from either.
archives=0
while read -r entry; do
    archives=$((archives + 1))
    mkdir -p "$work/$archives/parts" "$work/$archives/lists/partial"
    echo "$entry" >"$work/$archives/sources.list"
done <"$work/entries"
[ "$archives" -gt 0 ] || Fail "the machine's apt sources name no archive of $codename"
# Apt ARCHIVE ARGUMENT...: apt-get or apt-cache (the first argument) with that archive alone.
Apt() {
    local archive=$1 command=$2
    shift 2
    local folder=$work/$archive
    "$command" -q -o Dir::Etc::SourceList="$folder/sources.list" \
        -o Dir::Etc::SourceParts="$folder/parts" -o Dir::State::Lists="$folder/lists" \
        -o Dir::Cache::archives="$folder" -o APT::Sandbox::User=root "$@"
}

# The installed version itself first; then, when the archives have moved on past it or a mirror
# lacks its files, the other Debian revisions of the same upstream version, newest first (the
# same upstream tarball, with the fixes of that revision).
upstream=${installed#*:}
upstream=${upstream%-*}
: >"$work/log"
for archive in $(seq "$archives"); do
    Apt "$archive" apt-get update >>"$work/log" 2>&1 || continue
    Apt "$archive" apt-cache showsrc "$package" 2>/dev/null | sed -n "s/^Version: /$archive /p"
done | awk -v u="$upstream" -v i="$installed" '
    {v = $2; sub(/^[0-9]+:/, "", v); sub(/-[^-]*$/, "", v)}
    v == u {print ($2 == i ? 1 : 0), $2, $1}' | sort -k1,1nr -k2,2Vr -k3,3n >"$work/candidates"
[ -s "$work/candidates" ] ||
    Fail "no archive of $codename holds the source of $package $upstream (installed:" \
        "$installed): $(tail -n 3 "$work/log")"
version=""
while read -r _ candidate archive; do
    if (cd "$work/$archive" && Apt "$archive" apt-get source "$package=$candidate" </dev/null) \
        >>"$work/log" 2>&1; then
        version=$candidate
        break
    fi
done <"$work/candidates"
[ -n "$version" ] || Fail "apt-get source $package failed: $(tail -n 3 "$work/log")"
[ "$version" = "$installed" ] ||
    echo "fetch_debian_source: $package $installed cannot be fetched; took $version" >&2
unpacked=$(find "$work/$archive" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
[ -n "$unpacked" ] && [ -f "$unpacked/$marker" ] ||
    Fail "the source of $package $version holds no $marker"

rm -rf "$target"
mkdir -p "$(dirname "$target")" && mv "$unpacked" "$target" || exit 1
printf '%s\n' "$package $installed" "fetched $version" >"$stamp"
