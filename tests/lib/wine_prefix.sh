# Wine prefixes made afresh: the windows layer's, in build-windows/wineprefix for each run of
# ./test, and any a test makes of its own, each with a wineserver that stays up while the tests
# start their many short processes. Wine's own background processes start here, their output in
# the prefix's start log: started by a test, they would hold its output pipe open and ctest
# would wait.

# StartWine [PREFIX]: makes the prefix (build-windows/wineprefix unless another is named) afresh
# and starts its server; false when Wine cannot, with what it said in $wineStartLog.
StartWine() {
    export WINEPREFIX=${1:-$PWD/build-windows/wineprefix} WINEDEBUG=-all
    wineStartLog=$WINEPREFIX-start.log
    # The last run's server, if it lingers, ends before its prefix goes.
    [ -d "$WINEPREFIX" ] && wineserver --kill --wait 2>/dev/null
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    {
        wineserver --persistent=300 &&
            # No Mono or Gecko: nothing here needs them, and their installer would wait for a
            # click.
            WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init &&
            wine cmd /c exit
    } >"$wineStartLog" 2>&1 </dev/null
}

# StopWine: ends the prefix's server and every Wine process of it.
StopWine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver --kill 2>/dev/null
}
