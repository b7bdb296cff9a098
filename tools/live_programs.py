"""What tools/count_instructions and tools/measure_cpu share to run the real program beside the
bare SDL loop: the build, the X servers of tests/lib/x_server.sh, the controls' places of
build/control_places.json, the xdotool input, and the processes they start, ended at exit.
"""
import atexit
import json
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
BUILD = REPO / "build"
# The rectangle the moving figure changes in every frame with the neck held (80 x 124 pixels at
# 369, 155), which the presenting loop (bare_sdl_loop --present) presents anew in every frame.
PRESENTED_RECT = ["369", "155", "80", "124"]
# The editor's cases that both tools measure: where the pointer goes (a place of
# build/control_places.json) and whether the left button is held there.
EDITOR_CASES = [
    ("idle", "editor left alone", "empty", False),
    ("moving", "neck held", "neck", True),
    ("button", "figure button 1 held", "figure1", True),
]

started = []  # every process and X server this run started (a Popen or a bare pid), newest last


# Stops the run with a message in the tool's own name; what it started is ended at exit.
def Fail(message):
    sys.exit(f"{Path(sys.argv[0]).name}: {message}")


# Ends what the run started, newest first, each by its own id, when the run exits or is
# terminated.
def EndStartedAtExit():
    atexit.register(EndStarted)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))


# Ends what the run started so far, newest first, each by its own id.
def EndStarted():
    while started:
        process = started.pop()
        if isinstance(process, int):
            try:
                os.kill(process, signal.SIGTERM)
            except ProcessLookupError:
                pass
        elif process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


# Starts a process that the run ends at exit if it is still running then.
def Start(command, **options):
    process = subprocess.Popen(command, **options)
    started.append(process)
    return process


# The packages of the named lists of tools/packages.sh installed, and the targets built in build/
# as ./test builds them (configured with the arguments first, when there are any).
def PrepareBuild(packageLists, targets, configureArguments=()):
    script = "source tools/packages.sh && EnsurePackages " + " ".join(
        f'"${{{name}[@]}}"' for name in packageLists)
    if configureArguments:
        script += " && ConfigureBuild " + " ".join(configureArguments)
    script += " && BuildTargets " + " ".join(targets)
    if subprocess.run(["bash", "-c", script], cwd=REPO, stdout=subprocess.DEVNULL).returncode:
        Fail("the build failed")


# Where to press each control, as the build wrote it from editor/control_places.h (the target
# control_places): {name: (x, y)}.
def ControlPlaces():
    path = BUILD / "control_places.json"
    try:
        return {name: tuple(place) for name, place in json.loads(path.read_text()).items()}
    except (OSError, ValueError) as fault:
        Fail(f"cannot read {path}: {fault}")


# A copy of studio/'s figure folders in work/studio, where the live programs run, so that they
# never write into the tree.
def CopyStudio(work):
    studio = work / "studio"
    studio.mkdir()
    for folder in sorted((REPO / "studio").glob("fig[1-5]")):
        shutil.copytree(folder, studio / folder.name)
    if not (studio / "fig1").is_dir():
        Fail("no figure folders in studio/")
    return studio


# A new X server from the tests' own starter (tests/lib/x_server.sh, with the same flags): its
# display and its process id; it is ended at exit.
def StartXServer():
    result = subprocess.run(["bash", str(REPO / "tests/lib/x_server.sh")], capture_output=True,
                            text=True)
    if result.returncode != 0:
        Fail(f"no X server: {result.stderr.strip()}")
    display, pid = result.stdout.split()
    started.append(int(pid))
    return display, int(pid)


# The environment of a program that runs on the display.
def OnDisplay(display):
    return dict(os.environ, DISPLAY=display)


# Runs xdotool with the arguments on the display.
def XdoTool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env=OnDisplay(display), capture_output=True,
                          text=True)


# The id of the process's visible window on the display, waiting up to `seconds` for it (a
# program under callgrind takes some); None when it does not appear or the process ends first.
def WindowOf(display, process, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        found = XdoTool(display, "search", "--onlyvisible", "--pid", str(process.pid)).stdout
        if found.split():
            return found.split()[0]
        time.sleep(0.1)
    return None


# Lets the left button go, moves the pointer to the window's pixel `place` and holds the button
# down there when asked.
def PointAt(display, window, place, held):
    XdoTool(display, "mouseup", "1")
    XdoTool(display, "mousemove", "--window", window, *map(str, place))
    if held:
        XdoTool(display, "mousedown", "1")


# A key pressed and let go in the window.
def PressKey(display, window, key):
    XdoTool(display, "key", "--window", window, key)


# top / bottom as "1.23x", or "-" when either could not be measured.
def Ratio(top, bottom):
    return "-" if not bottom or top != top or bottom != bottom else f"{top / bottom:.2f}x"
