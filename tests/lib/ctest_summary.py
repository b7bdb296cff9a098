#!/usr/bin/env python3
"""The summary of a ./test run, from ctest's JUnit files.

Usage: ctest_summary.py RESULTS_FOLDER LAYER...

RESULTS_FOLDER holds, for each layer, LAYER.N.xml (ctest --output-junit of its Nth build folder),
LAYER.ctest (one line "FOLDER EXIT-STATUS" per ctest run) and LAYER.problems (why the layer could
not run, one reason a line). Prints every skipped test with its reason, every failed test, every
layer that could not run, and last the line "tests: N passed, N failed, N skipped". A layer that
found no test at all, or whose ctest failed without a failed test to show for it, is a problem
too. Exits 1 when anything failed.
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

# ctest's messages for a test it skipped as the test asked: its skip pattern matched its output
# or it ended with its skip code. Any other test that did not run (its program missing, say)
# failed.
SKIP_MESSAGES = ("SKIP_REGULAR_EXPRESSION_MATCHED", "SKIP_RETURN_CODE")


def SkipReason(output):
    """What a skipped test said of why: GoogleTest's message after "Skipped", else the last line
    of its output."""
    lines = [line.strip() for line in output.replace("\r", "").splitlines()]
    lines = [line for line in lines if line]
    for at, line in enumerate(lines):
        if line.endswith(": Skipped"):
            message = []
            for following in lines[at + 1:]:
                if following.startswith("[  SKIPPED ]"):
                    break
                message.append(following)
            if message:
                return " ".join(message)
    return lines[-1] if lines else "no reason given"


def Outcome(case):
    """"passed", "failed" or "skipped", and the skip's reason."""
    status = case.get("status")
    if status == "run":
        return "passed", None
    skipped = case.find("skipped")
    if status == "disabled":
        return "skipped", "disabled in its CMake file"
    if status == "notrun" and skipped is not None:
        message = skipped.get("message", "")
        if message.startswith(SKIP_MESSAGES):
            output = case.findtext("system-out") or ""
            return "skipped", SkipReason(output)
    return "failed", None


def Main():
    if len(sys.argv) < 3:
        sys.exit("usage: ctest_summary.py RESULTS_FOLDER LAYER...")
    results = pathlib.Path(sys.argv[1])
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    skips, failures, problems = [], [], []
    for layer in sys.argv[2:]:
        problemsFile = results / f"{layer}.problems"
        layerProblems = problemsFile.read_text().splitlines() if problemsFile.exists() else []
        problems += filter(None, layerProblems)
        found = 0
        failedBefore = len(failures)
        for junit in sorted(results.glob(f"{layer}.*.xml")):
            for case in ElementTree.parse(junit).getroot().iter("testcase"):
                found += 1
                outcome, reason = Outcome(case)
                counts[outcome] += 1
                # GoogleTest's cases of a table carry "  # GetParam() = ..." after their name.
                name = case.get("name").split("  # GetParam()")[0]
                if outcome == "skipped":
                    skips.append(f"skipped: {layer}: {name}: {reason}")
                elif outcome == "failed":
                    failures.append(f"failed: {layer}: {name}")
        statusFile = results / f"{layer}.ctest"
        runs = statusFile.read_text().split("\n") if statusFile.exists() else []
        for run in filter(None, runs):
            folder, status = run.rsplit(" ", 1)
            if status != "0" and len(failures) == failedBefore:
                problems.append(f"{layer}: ctest ended with status {status} in {folder}")
        if found == 0 and not layerProblems:
            problems.append(f"{layer}: no test was found")
    for line in skips + failures + problems:
        print(line)
    # A layer that could not run counts as one failed test, so that the count never shows a pass.
    counts["failed"] += len(problems)
    print(f"tests: {counts['passed']} passed, {counts['failed']} failed, "
          f"{counts['skipped']} skipped")
    return 1 if counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(Main())
