# The Wine prefix of the windows layer, made afresh for each run of ./test in
# build-windows/wineprefix, with a wineserver that stays up while the tests start their many
# short processes. Wine's own background processes start here, their output in
# build-windows/wine-start.log: started by a test, they would hold its output pipe open and
# ctest would wait.
wineStartLog=build-windows/wine-start.log

# StartWine: makes the prefix and starts the server; false when Wine cannot, with what it said
# in $wineStartLog.
StartWine() {
    export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all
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

# StopWine: ends the prefix's server and every Wine process of the run.
StopWine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver --kill 2>/dev/null
}
