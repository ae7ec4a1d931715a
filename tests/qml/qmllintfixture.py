#!/usr/bin/env python3
"""Checks the qmllint check: runs its command on a fixture document and fails
unless the findings that fail are exactly those on the lines marked "// fails".

Usage: qmllintfixture.py <fixture> <qmllint> <arguments>...
"""

import json
import os
import subprocess
import sys
import tempfile

FAILING_LEVELS = {"warning", "critical"}


def failing_lines(command, fixture):
    with tempfile.TemporaryDirectory() as folder:
        report_path = os.path.join(folder, "qmllint.json")
        completed = subprocess.run(command + ["--json", report_path],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if not os.path.exists(report_path):
            sys.stdout.write(completed.stdout)
            raise SystemExit(f"qmllint wrote no report (exit code {completed.returncode})")
        with open(report_path, encoding="utf-8") as report:
            files = json.load(report).get("files", [])
    found = set()
    for document in files:
        if os.path.realpath(document.get("filename", "")) != os.path.realpath(fixture):
            continue
        for finding in document.get("warnings", []):
            if finding.get("type") in FAILING_LEVELS:
                print(f"{fixture}:{finding.get('line', 0)}: {finding.get('message')}")
                found.add(finding.get("line", 0))
    # A failing run must also say so by its exit code, as CI reads it.
    if bool(found) != (completed.returncode != 0):
        raise SystemExit(f"qmllint exit code {completed.returncode} for {len(found)} failing lines")
    return found


def main():
    fixture, command = sys.argv[1], sys.argv[2:]
    with open(fixture, encoding="utf-8") as document:
        expected = {number for number, line in enumerate(document.read().split("\n"), 1)
                    if line.rstrip().endswith("// fails")}
    found = failing_lines(command + [fixture], fixture)
    if found != expected:
        print(f"fixture: expected failing lines {sorted(expected)}, found {sorted(found)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
