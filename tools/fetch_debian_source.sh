#!/usr/bin/env bash
# Fetches the upstream source of a library that Debian ships (the upstream tarball of its source
# package, through apt-get source with a private copy of the machine's package sources, so the
# system's apt setup is untouched) and unpacks it into FOLDER. The fuzz build compiles libpng
# with the fuzzer's instrumentation, so that coverage reaches into the decoder and the
# sanitizers watch its memory too; the Windows and web builds compile libpng and zlib from it.
#   tools/fetch_debian_source.sh SOURCE-PACKAGE FOLDER    (libpng1.6 or zlib)
set -u
package=${1:?source package}
target=${2:?folder}
case $package in
libpng1.6) marker=png.c ;;
zlib) marker=deflate.c ;;
*) echo "fetch_debian_source: no rule for $package" >&2; exit 2 ;;
esac
[ -f "$target/$marker" ] && exit 0
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/parts"
# The machine's own package sources, turned into source-package sources.
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$work/sources.list"
else
    : >"$work/sources.list"
fi
for parts in /etc/apt/sources.list.d/*.sources; do
    [ -f "$parts" ] || continue
    sed 's/^Types: *deb$/Types: deb-src/' "$parts" >"$work/parts/$(basename "$parts")"
done
for parts in /etc/apt/sources.list.d/*.list; do
    [ -f "$parts" ] || continue
    sed -n 's/^deb \(.*\)/deb-src \1/p' "$parts" >"$work/parts/$(basename "$parts")"
done
options=(-q -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/parts"
    -o Dir::State::Lists="$work/lists" -o Dir::Cache::archives="$work" -o APT::Sandbox::User=root)
apt=(apt-get "${options[@]}")
# FetchSource: the newest version whose files the mirror has (a security update's source may be
# missing); every Debian revision of one upstream version shares one upstream tarball.
FetchSource() {
    local version
    for version in $(apt-cache "${options[@]}" showsrc "$package" 2>/dev/null |
        sed -n 's/^Version: //p'); do
        (cd "$work" && "${apt[@]}" source --download-only "$package=$version") >>"$work/log" 2>&1 &&
            return 0
    done
    return 1
}
if ! "${apt[@]}" update >"$work/log" 2>&1 || ! FetchSource; then
    echo "fetch_debian_source: apt-get source $package failed:" >&2
    tail -n 5 "$work/log" >&2
    exit 1
fi
tarball=""
for candidate in "$work/${package}_"*.orig.tar.*; do
    [ -f "$candidate" ] && tarball=$candidate && break
done
if [ -z "$tarball" ]; then
    echo "fetch_debian_source: no upstream tarball in the source package" >&2
    exit 1
fi
mkdir -p "$target" && tar -xf "$tarball" -C "$target" --strip-components=1 || exit 1
[ -f "$target/$marker" ] ||
    { echo "fetch_debian_source: $tarball holds no $marker" >&2; exit 1; }
