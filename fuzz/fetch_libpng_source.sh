#!/usr/bin/env bash
# Fetches the source of the libpng that Debian ships (the upstream tarball of its source package,
# through apt-get source with a private source list, so the system's apt setup is untouched) and
# unpacks it into FOLDER. The fuzz build compiles it with the fuzzer's instrumentation, so that
# coverage reaches into the decoder and the sanitizers watch its memory too.
#   fuzz/fetch_libpng_source.sh FOLDER
set -u
target=${1:?folder}
[ -f "$target/png.c" ] && exit 0
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial"
echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/sources.list"
apt=(apt-get -q -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$work/lists" -o Dir::Cache::archives="$work" -o APT::Sandbox::User=root)
if ! "${apt[@]}" update >"$work/log" 2>&1 ||
    ! (cd "$work" && "${apt[@]}" source --download-only libpng1.6 >>"$work/log" 2>&1); then
    echo "fetch_libpng_source: apt-get source libpng1.6 failed:" >&2
    tail -n 5 "$work/log" >&2
    exit 1
fi
tarball=""
for candidate in "$work"/libpng1.6_*.orig.tar.*; do
    [ -f "$candidate" ] && tarball=$candidate && break
done
if [ -z "$tarball" ]; then
    echo "fetch_libpng_source: no upstream tarball in the source package" >&2
    exit 1
fi
mkdir -p "$target" && tar -xf "$tarball" -C "$target" --strip-components=1 || exit 1
[ -f "$target/png.c" ] || { echo "fetch_libpng_source: $tarball holds no png.c" >&2; exit 1; }
