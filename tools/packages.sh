# Installs the Debian packages that are missing, for ./run and ./test.
# With root rights it installs them with apt-get; otherwise it prints the exact command and stops.
# The names are those of Debian 12 and 13 alike.

# The packages that building and running the program needs, and what cpack needs to make the .deb
# (file finds the executables, dpkg-dev's dpkg-shlibdeps their libraries), so that the README's
# package commands work after ./run alone; dpkg-dev also unpacks the Debian sources of
# tools/fetch_debian_source.sh.
runPackages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libxext-dev libpng-dev zlib1g-dev
    file dpkg-dev)
# What every test layer's build needs on top: GoogleTest, Google Benchmark (the benchmarks are
# built with the tests), ccache for the builds that compile the same sources again, and python3
# for ./test's summary.
testPackages=(ccache googletest libgtest-dev libbenchmark-dev python3)
# The real program on a virtual display, driven and looked at: Xvfb, xdotool, setxkbmap (the
# keyboard-layout tests), xrdb (the desktop's scale) and ImageMagick.
displayPackages=(xvfb xdotool x11-xkb-utils x11-xserver-utils imagemagick)
# The packaging layer: the desktop's and Debian's checkers of the installed files and the
# package.
packagingPackages=(desktop-file-utils appstream lintian man-db imagemagick)
# The fuzz build: clang, and its libFuzzer runtime (ClangRuntimePackage).
fuzzPackages=(clang)
# What the measuring tools need on top of building the program: a virtual display, its input tool,
# strace to time the start-up, python3 for tools/bench_ratios and tools/count_instructions, and
# valgrind (callgrind) and perf to count instructions and system calls.
measurePackages=(xvfb xdotool strace python3 valgrind linux-perf)
# The Windows layer: the mingw-w64 cross compiler and Wine to run what it builds (libpng and zlib
# are compiled from source, see FetchPngSources).
windowsPackages=(g++-mingw-w64-x86-64-posix wine wine64)

# The web build: CMake, emscripten, node (emscripten runs on it, and so do the web build's tests),
# gzip and brotli for the site's compressed copies, and Python, which serves the site
# (tools/serve_web.py); and what FetchPngSources needs, as the page compiles the libpng and zlib
# that the Linux build links: their packages, which name the versions, and dpkg-dev, which
# unpacks their Debian sources.
webPackages=(cmake make emscripten nodejs gzip brotli python3 libpng-dev zlib1g-dev dpkg-dev)
# The browser tests on top: Chromium and Firefox ESR, driven by puppeteer-core from npm, and
# Chromium's sandbox helper, with which a user without root keeps Chromium's sandbox where the
# system lets no user make namespaces (a chroot, say).
browserPackages=(chromium chromium-sandbox firefox-esr)

# How many compilers the builds run at once: CMake's own CMAKE_BUILD_PARALLEL_LEVEL when it is
# set (on a machine shared with other builds, say), else one per processor.
buildJobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# ClangRuntimePackage: the package of the clang runtime (libFuzzer) that fits the clang the fuzz
# build compiles with: the installed clang's version, or before clang is installed the version
# Debian's clang package brings (14 on Debian 12, 19 on 13).
ClangRuntimePackage() {
    local major
    major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
    [ -n "$major" ] ||
        major=$(apt-cache depends clang 2>/dev/null |
            sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' | head -n 1)
    # Without package lists to ask, the runtime of Debian's default clang, whatever its version.
    if [ -n "$major" ]; then echo "libclang-rt-$major-dev"; else echo libclang-rt-dev; fi
}

# NpmPackage: npm, when no npm comes with the installed node.
NpmPackage() {
    command -v npm >/dev/null 2>&1 || echo npm
}

# EnsurePackages NAME...: installs those of the named packages that are not installed yet (each
# named once, however many of the lists above name it).
EnsurePackages() {
    local missing=()
    local package
    local -A named=()
    for package in "$@"; do
        [ -n "${named[$package]:-}" ] && continue
        named[$package]=1
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "vorniska needs these packages first:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..."
    if ! apt-get install -y -q "${missing[@]}" >/tmp/vorniska-apt.log 2>&1; then
        apt-get update -q >>/tmp/vorniska-apt.log 2>&1
        if ! apt-get install -y -q "${missing[@]}" >>/tmp/vorniska-apt.log 2>&1; then
            echo "apt-get could not install ${missing[*]}; see /tmp/vorniska-apt.log" >&2
            exit 1
        fi
    fi
}

# ConfigureBuild [CMAKE-ARGUMENT...]: configures the Release build in build/ when it has not been
# configured yet, or again when arguments are given (./test asks for the tests this way, also in
# a build folder that ./run configured before GoogleTest was installed); false when cmake fails.
ConfigureBuild() {
    if [ ! -f build/CMakeCache.txt ] || [ $# -gt 0 ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null || return 1
    fi
}

# BuildTargets TARGET...: configures the build if needed, then builds the targets.
BuildTargets() {
    ConfigureBuild || exit 1
    cmake --build build -j "$buildJobs" --target "$@" || exit 1
}

# The sources of libpng and zlib that the Windows, web and fuzz builds compile, in one folder for
# all of them: they must compile the same versions, the versions the Linux build links, and a
# build folder made afresh needs no fetch of its own.
pngSourceFolder=build-sources
# Why FetchPngSources failed.
fetchFault=""

# FetchPngSources: libpng's and zlib's Debian sources, of the versions the system has installed,
# into build-sources/libpng and build-sources/zlib; tools/fetch_debian_source.sh keeps a folder
# until the installed version changes. build-sources/ is the build's own, so a folder that an
# older fetch left there without the script's record is fetched afresh. False, with the reason in
# fetchFault, when a fetch fails.
FetchPngSources() {
    local source package folder
    for source in "libpng1.6 libpng" "zlib zlib"; do
        read -r package folder <<<"$source"
        folder=$pngSourceFolder/$folder
        [ -f "$folder/.debian-source" ] || rm -rf "$folder"
        if ! bash tools/fetch_debian_source.sh "$package" "$folder"; then
            fetchFault="tools/fetch_debian_source.sh could not fetch $package into $folder"
            return 1
        fi
    done
}

# BuildWebTargets TARGET...: fetches the sources of libpng and zlib, configures the emscripten
# build in build-web/ once, then builds the targets; the site lands in build-web/site/.
BuildWebTargets() {
    # Debian's emscripten finds its node modules only through NODE_PATH.
    export NODE_PATH=/usr/share/nodejs
    if ! FetchPngSources; then
        echo "$fetchFault" >&2
        exit 1
    fi
    if [ ! -f build-web/CMakeCache.txt ]; then
        cmake --preset web >/dev/null || exit 1
    fi
    cmake --build build-web -j "$buildJobs" --target "$@" || exit 1
}
