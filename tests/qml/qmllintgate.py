#!/usr/bin/env python3
"""Runs qmllint and fails on every finding of warning level or above.

Usage: qmllintgate.py --styles <Styles folder> [--fixture <document>] <qmllint> <arguments>...

With --fixture, the check itself is checked: it fails unless the findings
that fail are exactly those on the fixture's lines marked "// fails".

A styled component's `style` property is a plain QtObject by design, so that
a caller can pass any group of the same shape, and the style module's types
are its own: qmllint cannot see the members of a style group. Such a finding
("Property "X" not found on type "QObject"") is accepted only when its
receiver names a style (`style`, `...Style`, `__style`, `CurrentStyle.object...`)
and some document of the style module declares a property X, so a misspelt
style member still fails.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# A property declaration of a style document: its name is the last word.
STYLE_PROPERTY = re.compile(
    r"^\s*(?:readonly\s+|default\s+|required\s+)*property\s+[\w.<>]+\s+(\w+)", re.MULTILINE)
MEMBER_OF_QOBJECT = re.compile(r'^Property "(\w+)" not found on type "QObject"$')
# The expression a member access is made on: names joined by "." or "?.",
# read backwards from the member.
RECEIVER = re.compile(r"((?:[A-Za-z_]\w*\s*\??\.\s*)*[A-Za-z_]\w*)\s*\??\.\s*$")
FAILING_LEVELS = {"warning", "critical"}


def style_members(styles_folder):
    members = set()
    for folder, _, files in os.walk(styles_folder):
        for name in files:
            if name.endswith(".qml"):
                with open(os.path.join(folder, name), encoding="utf-8") as document:
                    members.update(STYLE_PROPERTY.findall(document.read()))
    return members


def receiver_names_style(text_before):
    match = RECEIVER.search(text_before)
    if not match:
        return False
    names = re.split(r"\s*\??\.\s*", match.group(1))
    if names[:2] == ["CurrentStyle", "object"]:
        return True
    return names[-1].lower().endswith("style")


def accepted_style_access(finding, source, members):
    match = MEMBER_OF_QOBJECT.match(finding.get("message", ""))
    if not match or match.group(1) not in members:
        return False
    offset = finding.get("charOffset")
    if offset is None:
        return False
    return receiver_names_style(source[:offset])


def run_qmllint(command):
    with tempfile.TemporaryDirectory() as folder:
        report_path = os.path.join(folder, "qmllint.json")
        completed = subprocess.run(command + ["--json", report_path],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if not os.path.exists(report_path):
            sys.stdout.write(completed.stdout)
            print(f"qmllint wrote no report (exit code {completed.returncode})")
            return None
        with open(report_path, encoding="utf-8") as report:
            return json.load(report)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--styles", required=True)
    parser.add_argument("--fixture")
    parser.add_argument("qmllint", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    members = style_members(arguments.styles)
    report = run_qmllint(arguments.qmllint)
    if report is None:
        return 1

    failing = []
    accepted = 0
    for document in report.get("files", []):
        path = document.get("filename", "")
        source = None
        for finding in document.get("warnings", []):
            if finding.get("type") not in FAILING_LEVELS:
                continue
            if source is None:
                with open(path, encoding="utf-8") as text:
                    source = text.read()
            if accepted_style_access(finding, source, members):
                accepted += 1
                continue
            failing.append((path, finding.get("line", 0)))
            print(f"{path}:{finding.get('line', 0)}:{finding.get('column', 0)}: "
                  f"{finding.get('type')}: {finding.get('message')}")
        if not document.get("success", True) and not document.get("warnings"):
            failing.append((path, 0))
            print(f"{path}: qmllint could not read the document")

    print(f"{accepted} accesses to members of style groups checked against the style module")
    if arguments.fixture:
        return check_fixture(arguments.fixture, failing)
    if failing:
        print(f"{len(failing)} findings fail the check")
        return 1
    return 0


def check_fixture(path, failing):
    with open(path, encoding="utf-8") as document:
        expected = {number for number, line in enumerate(document.read().split("\n"), 1)
                    if line.rstrip().endswith("// fails")}
    found = {line for document, line in failing if os.path.samefile(document, path)}
    if found != expected:
        print(f"fixture: expected failing lines {sorted(expected)}, found {sorted(found)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
