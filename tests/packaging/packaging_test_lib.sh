# Shared steps of the packaging tests. Every test sources this with the build folder as $1 and
# works in a temporary folder of its own, $work.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/test_script.sh"
build=$1
MakeWorkFolder work

# NeedTools PACKAGE COMMAND...: fails, naming the package, when a command is missing.
NeedTools() {
    local package=$1 command
    shift
    for command in "$@"; do
        command -v "$command" >/dev/null || fail "$command is missing (Debian package $package)"
    done
}

# InstallInto PREFIX [DESTDIR]: cmake --install of the build.
InstallInto() {
    DESTDIR=${2:-} cmake --install "$build" --prefix "$1" >"$work/install.log" 2>&1 ||
        fail "cmake --install failed: $(tail -n 3 "$work/install.log")"
}

# The project's version, as the program reports it.
ProgramVersion() { "$build/vorniska" --version | sed -n 's/^vorniska //p'; }
