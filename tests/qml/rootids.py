#!/usr/bin/env python3
"""Finds documents that reach the root document's ids or members by scope.

A document loaded inside the root document resolves a free name against the
root's ids and the root object's members, so that such a name works there
and nowhere else: what documents share comes from the shell (Components.Shell)
or is handed in as a property. A free name is one not read as a member
(after "." or "?.") and not a binding's or key's name. A name that the
document declares itself (an id, a member, a parameter or a variable,
anywhere in it) passes, since it may be its own.

  rootids.py --root ROOT FOLDER_OR_FILE...   lists the names; fails when any
  rootids.py --root ROOT --fixture FILE      fails unless exactly the lines
                                             marked "// fails" are found
"""

import pathlib
import sys

from untranslatedtexts import check_marked, documents, ternary_colons, tokens


def declared_name(items, index):
    """The name a "property" at items[index] declares: the last name before
    its value or the end of its line."""
    name = None
    for token in items[index + 1:]:
        if token.newline_before and name:
            break
        if token.value in (":", "}"):
            break
        if token.kind == "name":
            name = token.value
    return name


def parameters(items, index):
    """Names between the parenthesis at items[index] and its match."""
    names = []
    depth = 0
    for token in items[index:]:
        if token.value == "(":
            depth += 1
        elif token.value == ")":
            depth -= 1
            if depth == 0:
                break
        elif token.kind == "name" and depth == 1:
            names.append(token.value)
    return names


def declarations(items, root_only=False):
    """Names the document declares; with root_only, the ids and the root
    object's own members."""
    names = set()
    depth = 0
    for index, token in enumerate(items):
        after = items[index + 1] if index + 1 < len(items) else None
        if token.value == "{":
            depth += 1
        elif token.value == "}":
            depth -= 1
        if token.kind != "name":
            continue
        if token.value == "id" and after and after.value == ":" and index + 2 < len(items):
            names.add(items[index + 2].value)
            continue
        if root_only and depth != 1:
            continue
        if token.value == "property":
            names.add(declared_name(items, index))
        elif token.value in ("function", "signal") and after and after.kind == "name":
            names.add(after.value)
            if not root_only and index + 2 < len(items) and items[index + 2].value == "(":
                names.update(parameters(items, index + 2))
        elif root_only:
            continue
        elif token.value in ("let", "const", "var", "component", "catch") and after:
            names.update([after.value] if after.kind == "name" else parameters(items, index + 1))
        elif token.value == "function" and after and after.value == "(":
            names.update(parameters(items, index + 1))
        elif after and after.value == "=>":
            names.add(token.value)
    for index, token in enumerate(items):
        # (a, b) => ...: the parameters of an arrow function.
        if not root_only and token.value == ")" and index + 1 < len(items) and items[index + 1].value == "=>":
            depth = 0
            for start in range(index, -1, -1):
                depth += {")": 1, "(": -1}.get(items[start].value, 0)
                if depth == 0:
                    names.update(parameters(items, start))
                    break
    names.discard(None)
    return names


def root_reaches(text, root_names):
    items = tokens(text)
    colons = ternary_colons(items)
    own = declarations(items)
    found = []
    for index, token in enumerate(items):
        if token.kind != "name" or token.value not in root_names or token.value in own:
            continue
        before = items[index - 1].value if index > 0 else ""
        after = items[index + 1].value if index + 1 < len(items) else ""
        if before in (".", "?.") or (after == ":" and index + 1 not in colons):
            continue
        found.append((token.line, token.value))
    return found


def check_fixture(path, root_names):
    return check_marked(path, "// fails", lambda text: root_reaches(text, root_names), "a name of the root document")


def main(arguments):
    if arguments[:1] != ["--root"] or len(arguments) < 3:
        print(__doc__)
        return 2
    root = pathlib.Path(arguments[1])
    root_names = declarations(tokens(root.read_text(encoding="utf-8")), root_only=True)
    if arguments[2] == "--fixture":
        return check_fixture(pathlib.Path(arguments[3]), root_names)
    failures = 0
    for document in documents(arguments[2:]):
        if document.resolve() == root.resolve():
            continue
        for line, name in root_reaches(document.read_text(encoding="utf-8"), root_names):
            print(f"{document}:{line}: reaches \"{name}\" of the root document")
            failures += 1
    if failures:
        print(f"{failures} name(s) of the root document reached from other documents")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
