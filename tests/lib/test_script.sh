# What every test script shares, and ./test too: set -u, fail, and the cleanup stack, whose
# commands run when the script exits, however it exits, the last pushed first. Source it first.
set -u

cleanupStack=()

# PushCleanup COMMAND [ARGUMENT...]: runs the command (a function, say) when the script exits.
PushCleanup() {
    cleanupStack+=("$(printf '%q ' "$@")")
}

# Runs the pushed commands, the last pushed first, once.
RunCleanups() {
    local at
    for ((at = ${#cleanupStack[@]} - 1; at >= 0; at--)); do
        eval "${cleanupStack[at]}"
    done
    cleanupStack=()
}
trap RunCleanups EXIT
# Interrupted or ended from outside, the script exits, so its cleanups run.
trap 'exit 130' INT
trap 'exit 143' TERM

# fail MESSAGE...: says why on stderr and exits with 1.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# MakeWorkFolder VARIABLE: a fresh temporary folder, removed on exit, in VARIABLE.
MakeWorkFolder() {
    local folder
    folder=$(mktemp -d) || fail "cannot make a temporary folder"
    PushCleanup rm -rf "$folder"
    printf -v "$1" '%s' "$folder"
}
