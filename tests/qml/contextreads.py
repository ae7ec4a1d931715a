#!/usr/bin/env python3
"""Finds documents and scripts that read the application object by its old
root-context name, ZUVApplication: views reach the shell and the features
through their registered singletons (ZUVShell, ZUVMessaging, ...), which
qmllint checks. A name in a text or a comment is no read.

  contextreads.py FOLDER_OR_FILE...   lists the reads; fails when any
  contextreads.py --fixture FILE      fails unless exactly the lines marked
                                      "// fails" are found
"""

import pathlib
import sys

from untranslatedtexts import check_marked, tokens

NAME = "ZUVApplication"


def sources(paths):
    for path in map(pathlib.Path, paths):
        if path.is_dir():
            yield from sorted(p for p in path.rglob("*") if p.suffix in (".qml", ".js"))
        else:
            yield path


def reads(text):
    """Lines that read the name, each with what follows it on the line."""
    found = []
    for token in tokens(text):
        if token.kind == "name" and token.value == NAME:
            line = text.splitlines()[token.line - 1].strip()
            found.append((token.line, line))
    return found


def check_fixture(path):
    return check_marked(path, "// fails", reads, "a read")


def main(arguments):
    if not arguments:
        print(__doc__)
        return 2
    if arguments[0] == "--fixture":
        return check_fixture(pathlib.Path(arguments[1]))
    failures = 0
    for source in sources(arguments):
        for line, text in reads(source.read_text(encoding="utf-8")):
            print(f"{source}:{line}: {text}")
            failures += 1
    if failures:
        print(f"{failures} read(s) of {NAME}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
