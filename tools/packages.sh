# Installs the Debian packages that are missing, for ./run and ./test.
# With root rights it installs them with apt-get; otherwise it prints the exact command and stops.

# The packages that building and running the program needs.
runPackages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libxext-dev libpng-dev zlib1g-dev)
# What the tests need on top: GoogleTest, Google Benchmark, a virtual display and its tools
# (setxkbmap for the keyboard-layout test), the desktop's and Debian's checkers of the installed
# files and the package, and clang with its libFuzzer runtime for the fuzz build.
testPackages=(ccache googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-xkb-utils imagemagick desktop-file-utils appstream dpkg-dev file man-db
    clang libclang-rt-14-dev)
# What the measuring tools need on top of building the program: a virtual display, its input tool,
# strace to time the start-up, python3 for tools/bench_ratios and tools/count_instructions, and
# valgrind (callgrind) and perf to count instructions and system calls.
measurePackages=(xvfb xdotool strace python3 valgrind linux-perf)
# The Windows layer: the mingw-w64 cross compiler and Wine to run what it builds (libpng and zlib
# are compiled from source, see FetchPngSources).
windowsPackages=(g++-mingw-w64-x86-64-posix wine wine64)

# The web build: emscripten, node (emscripten runs on it, and so do the web build's tests) and
# Python, whose http.server serves the site.
webPackages=(emscripten nodejs python3)
# The browser tests on top: Chromium, driven by puppeteer-core from npm.
browserPackages=(chromium)

# EnsurePackages NAME...: installs those of the named packages that are not installed yet.
EnsurePackages() {
    local missing=()
    local package
    for package in "$@"; do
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
# a build folder that ./run configured before GoogleTest was installed).
ConfigureBuild() {
    if [ ! -f build/CMakeCache.txt ] || [ $# -gt 0 ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null || exit 1
    fi
}

# StartWine: a fresh Wine prefix in build-windows/ for this run, and a wineserver that stays up
# while the tests start their many short processes. Wine's own background processes start here,
# with no output: started by a test, they would hold its output pipe open and ctest would wait.
# StopWine ends them all.
StartWine() {
    export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all
    [ -d "$WINEPREFIX" ] && wineserver --kill 2>/dev/null
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineserver --persistent=300 || return 1
    # No Mono or Gecko: nothing here needs them, and their installer would wait for a click.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1 </dev/null || return 1
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}
StopWine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver --kill 2>/dev/null
}

# BuildTargets TARGET...: configures the build if needed, then builds the targets.
BuildTargets() {
    ConfigureBuild
    cmake --build build -j "$(nproc)" --target "$@" || exit 1
}

# The sources of libpng and zlib that the Windows, web and fuzz builds compile, in one folder for
# all of them: they must compile the same versions, the versions the Linux build links, and a
# build folder made afresh needs no fetch of its own.
pngSourceFolder=build-sources
# Why FetchPngSources failed.
fetchFault=""

# UpstreamVersion PACKAGE: the upstream version of an installed Debian package (1.6.39 of
# 1.6.39-2+deb12u6, 1.2.13 of 1:1.2.13.dfsg-1); empty when it is not installed.
UpstreamVersion() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null |
        sed -E 's/^[0-9]+://; s/-[^-]*$//; s/[.+~]dfsg.*//'
}

# FetchPngSources: libpng's and zlib's upstream sources from Debian's source packages into
# build-sources/libpng and build-sources/zlib, of the versions of the system's libpng-dev and
# zlib1g-dev: a folder of another version (fetched before the system's libraries were updated)
# is fetched again. False, with the reason in fetchFault, when a fetch fails or the archive's
# version is not the system's.
FetchPngSources() {
    local source package folder header macro system found
    for source in "libpng1.6 libpng png.h PNG_LIBPNG_VER_STRING libpng-dev" \
        "zlib zlib zlib.h ZLIB_VERSION zlib1g-dev"; do
        read -r package folder header macro system <<<"$source"
        folder=$pngSourceFolder/$folder
        system=$(UpstreamVersion "$system")
        found=$(sed -n "s/^#define $macro \"\(.*\)\".*/\1/p" "$folder/$header" 2>/dev/null)
        [ -n "$found" ] && [ -n "$system" ] && [ "$found" != "$system" ] && rm -rf "$folder"
        if ! bash tools/fetch_debian_source.sh "$package" "$folder"; then
            fetchFault="tools/fetch_debian_source.sh could not fetch $package into $folder"
            return 1
        fi
        found=$(sed -n "s/^#define $macro \"\(.*\)\".*/\1/p" "$folder/$header")
        if [ -n "$system" ] && [ "$found" != "$system" ]; then
            fetchFault="Debian's archive has $package $found, but the system links $system"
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
    cmake --build build-web -j "$(nproc)" --target "$@" || exit 1
}

# EnsureNpm: npm comes with some builds of node; otherwise Debian's package brings it.
EnsureNpm() {
    command -v npm >/dev/null 2>&1 || EnsurePackages npm
}
