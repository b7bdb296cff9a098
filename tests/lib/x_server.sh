# The one way the tests and the measuring tools start an X server: Xvfb on a display it picks
# itself (-displayfd), with -noreset (without it the server resets when its last client leaves,
# and a program that connects meanwhile finds no display), a 1280 x 800 screen (options that
# name another, "-screen 0 WxHxD", take its place) and no TCP,
# checked to accept a client before it is used. Sourced, it gives StartXvfb and UseXServer;
# run as a program (bash tests/lib/x_server.sh [XVFB-OPTION...]), it starts a server and prints
# "DISPLAY PID" for a caller that ends it itself (tools/live_programs.py).

# StartXvfb [XVFB-OPTION...]: starts the server with the options on top and prints "DISPLAY PID"
# once a client can connect to it; fails, saying why, when it does not come up within 10 s.
StartXvfb() {
    local fdFile pid display=""
    fdFile=$(mktemp) || return 1
    Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp "$@" 3>"$fdFile" \
        </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        display=$(head -n 1 "$fdFile")
        [ -n "$display" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$fdFile"
    if [ -z "$display" ] || ! DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
        kill "$pid" 2>/dev/null
        echo "Xvfb $* did not come up" >&2
        return 1
    fi
    echo ":$display $pid"
}

# UseXServer [XVFB-OPTION...]: a server of this script's own, as StartXvfb starts it, made the
# display of every program started after it and ended when the script exits; its process in
# xServerPid.
UseXServer() {
    local started
    started=$(StartXvfb "$@") || return 1
    read -r DISPLAY xServerPid <<<"$started"
    export DISPLAY
    PushCleanup kill "$xServerPid"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    StartXvfb "$@"
fi
