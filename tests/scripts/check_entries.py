#!/usr/bin/env python3
"""The CTest entries of split_suite_test, read from CTest's own listing of the build folder: a suite larger
than an entry holds is split, in the order listed, into entries Suite#1, Suite#2... of at most PER_ENTRY cases,
a smaller one is one entry named after it, a disabled case is in none, each entry's timeout is its cases'
budget, and the entries of the suite named after X11_SELECTION (SplitSuiteTest) hold the lock x11_selection.

usage: check_entries.py BUILD_DIR PER_ENTRY SECONDS_PER_CASE SECONDS_PER_ENTRY
"""
import json
import subprocess
import sys


def entries(build):
    """{name: (gtest filter, timeout, resource locks)} of the entries of split_suite_test."""
    listing = subprocess.run(["ctest", "--show-only=json-v1", "-R", "^(SplitSuiteTest|Rows/SplitParamTest)"],
                             cwd=build, capture_output=True, text=True, check=True).stdout
    found = {}
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        flag = next(arg for arg in test["command"] if arg.startswith("--gtest_filter="))
        found[test["name"]] = (flag[len("--gtest_filter="):], properties.get("TIMEOUT"),
                               properties.get("RESOURCE_LOCK", []))
    return found


def main():
    build, per_entry, per_case, per_entry_seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    cases = ["SplitSuiteTest." + name for name in ("First", "Second", "Third", "Fourth", "Fifth")]
    groups = [cases[i:i + per_entry] for i in range(0, len(cases), per_entry)]
    expected = {"SplitSuiteTest#%d" % (i + 1): group for i, group in enumerate(groups)}
    expected["Rows/SplitParamTest"] = ["Rows/SplitParamTest.Runs/0", "Rows/SplitParamTest.Runs/1"]
    found = entries(build)
    problems = []
    if sorted(found) != sorted(expected):
        problems.append("entries %s, expected %s" % (sorted(found), sorted(expected)))
    for name, group in expected.items():
        if name not in found:
            continue
        flt, timeout, locks = found[name]
        if flt != ":".join(group):
            problems.append("%s runs %s, expected %s" % (name, flt, ":".join(group)))
        if timeout != per_entry_seconds + per_case * len(group):
            problems.append("%s has the timeout %s for %d cases" % (name, timeout, len(group)))
        expected_locks = ["x11_selection"] if name.startswith("SplitSuiteTest#") else []
        if locks != expected_locks:
            problems.append("%s holds the locks %s, expected %s" % (name, locks, expected_locks))
    for problem in problems:
        print(problem)
    if not problems:
        print("entries:", ", ".join("%s (%d s)" % (name, found[name][1]) for name in sorted(found)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
