#!/usr/bin/env python3
"""Runs a test suite through ctest and prints only what a reader needs: the output of the
tests that failed, every skipped test with its reason, and a short summary whose last line
reads "N passed, N failed, N skipped of N tests in S s", followed by what the build folder
says did not run and why (each FOLDER/not-run/*.txt, written when a group of tests could not
be registered: "8 browser tests not run: missing chromium"). ctest's whole output is kept in
FOLDER/test.log and its results in FOLDER/test-results.xml.

Usage: tools/run-tests.py [--require-all] FOLDER CTEST-ARGUMENTS...
The status is ctest's; with --require-all it is 1 also when a group of tests did not run.
"""
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def skip_reason(output):
    """The reason a skipped test gives: a GoogleTest skip message or a script's "skipped: ..." line."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines) and lines[i + 1].strip():
            return lines[i + 1].strip()
        match = re.match(r"skipped: (.+)", line)
        if match:
            return match.group(1)
    return "no reason given"


# How ctest marks a test that skipped itself; any other test that did not run failed
# (its program is missing, say), and ctest counts it so.
SKIP_MARKS = ("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION_MATCHED")


def read_results(path):
    """(name, status, output) of every test in ctest's JUnit file; status is run, fail or skip."""
    cases = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        output = "".join(part.text or "" for part in case.iter("system-out"))
        skipped = case.find("skipped")
        if case.find("failure") is not None:
            status = "fail"
        elif skipped is not None and skipped.get("message", "").startswith(SKIP_MARKS):
            status = "skip"
        elif skipped is not None:
            status, output = "fail", output or skipped.get("message", "not run")
        else:
            status = "run"
        cases.append((case.get("name"), status, output))
    return cases


def failure_kinds(log):
    """What ctest's log says of each failed test: Failed, Timeout, Not Run, Exception..."""
    kinds = {}
    for match in re.finditer(r"Test +#\d+: (\S+) \.*\s*\*\*\*([A-Za-z][A-Za-z ]*[a-z])", log):
        kinds[match.group(1)] = match.group(2)
    return kinds


def not_run(folder):
    """What the build folder says did not run and why, one line per group of tests."""
    notes = sorted((folder / "not-run").glob("*.txt"))
    return [line for note in notes for line in note.read_text(errors="replace").splitlines() if line.strip()]


def main():
    arguments = sys.argv[1:]
    require_all = arguments[:1] == ["--require-all"]
    arguments = arguments[require_all:]
    if not arguments:
        sys.exit("usage: tools/run-tests.py [--require-all] FOLDER CTEST-ARGUMENTS...")
    folder = Path(arguments[0])
    log, results = folder / "test.log", (folder / "test-results.xml").resolve()
    folder.mkdir(parents=True, exist_ok=True)
    results.unlink(missing_ok=True)
    print(f"running the tests (whole output in {log})", flush=True)
    start = time.monotonic()
    with open(log, "w") as out:
        status = subprocess.call(["ctest", "--no-tests=error", "--output-junit", str(results), *arguments[1:]],
                                 stdout=out, stderr=subprocess.STDOUT)
    seconds = time.monotonic() - start
    cases = read_results(results) if results.exists() else []
    if not cases:
        print(log.read_text(errors="replace"), end="")
        print(f"ctest ran no tests (status {status})")
        return status or 1
    failed = [c for c in cases if c[1] == "fail"]
    skipped = [c for c in cases if c[1] == "skip"]
    kinds = failure_kinds(log.read_text(errors="replace"))
    for name, _, output in failed:
        print(f"---- {name} failed:\n{output.rstrip()}\n")
    for name, _, output in skipped:
        print(f"skipped  {name}: {skip_reason(output)}")
    for name, _, _ in failed:
        print(f"FAILED   {name} ({kinds.get(name, 'Failed')})")
    passed = len(cases) - len(failed) - len(skipped)
    missing = not_run(folder)
    print(f"{passed} passed, {len(failed)} failed, {len(skipped)} skipped of {len(cases)} tests in {seconds:.1f} s"
          + "".join(f"; {line}" for line in missing))
    if missing and require_all:
        return status or 1
    return status


if __name__ == "__main__":
    sys.exit(main())
