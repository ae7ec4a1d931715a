#!/usr/bin/env python3
"""Finds interface texts of QML documents that do not go through translation.

A text is a string literal in the value of a property (or object key) whose
name says it is shown: text, title, tip, placeholderText, label, ... The
literal passes when it is an argument of a call (qsTr and the like, or a
function that takes a format or a key), an operand of a comparison, a key or
an index, or holds no letter at all.

  untranslatedtexts.py FOLDER_OR_FILE...   lists the texts; fails when any
  untranslatedtexts.py --fixture FILE      fails unless exactly the lines
                                           marked "// bare" are found
"""

import pathlib
import re
import sys

# Names of shown texts, matched at the end of the property name.
TEXT_NAME = re.compile(r"(?:^|[a-z_])(?:[Tt]ext|[Tt]exts|[Tt]itle|[Tt]ip|[Tt]ool[Tt]ip|[Pp]laceholder|[Ll]abel"
                       r"|[Mm]essage|[Dd]escription|[Cc]aption)$")
# Names that end like a text but hold none.
NOT_TEXTS = {"fileName", "objectName", "iconName", "fontName"}

TOKEN = re.compile(r"""
    (?P<newline>\n)
  | (?P<space>[ \t\r\f]+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'|`(?:[^`\\]|\\.)*`)
  | (?P<name>[A-Za-z_$][\w$]*)
  | (?P<number>\d[\w.]*)
  | (?P<regex>/(?![/*])(?:[^/\\\[\n]|\\.|\[(?:[^\]\\\n]|\\.)*\])+/[a-z]*)
  | (?P<operator>===|!==|==|!=|<=|>=|\?\?|\?\.|&&|\|\||=>|[-+*/%<>!=&|^~?:;,.(){}\[\]@#])
""", re.VERBOSE | re.DOTALL)

DIVISION = re.compile(r"(?P<operator>/)")

COMPARISONS = {"===", "!==", "==", "!=", "in"}
# Tokens after which an expression goes on past the end of its line.
OPEN_ENDED = {"?", ":", "+", "-", "*", "/", "%", "&&", "||", "??", "(", "[", "{", ",", "=", "===", "!==",
              "==", "!=", "<", ">", "<=", ">=", "!", "=>", "?.", "."}
# Tokens that carry an expression on from the previous line.
CONTINUING = {"?", ":", "+", "-", "*", "/", "%", "&&", "||", "??", ".", "?.", "===", "!==", "==", "!=",
              "<", ">", "<=", ">="}
KEYWORDS = {"return", "typeof", "in", "of", "case", "new", "delete", "void", "else"}
CLOSING = {")": "(", "]": "[", "}": "{"}


class Token:
    def __init__(self, kind, value, line, newline_before):
        self.kind = kind
        self.value = value
        self.line = line
        self.newline_before = newline_before


def tokens(text):
    result = []
    line = 1
    newline = False
    position = 0
    while position < len(text):
        match = TOKEN.match(text, position)
        # A slash after a value divides; elsewhere it starts a regular expression.
        if match and match.lastgroup == "regex" and result and (
                result[-1].kind in ("name", "number", "string") and result[-1].value != "return"
                or result[-1].value in (")", "]")):
            match = DIVISION.match(text, position)
        if not match:
            raise SyntaxError(f"line {line}: cannot read {text[position:position + 20]!r}")
        kind = match.lastgroup
        value = match.group()
        if kind in ("newline", "comment", "space"):
            newline = newline or "\n" in value
        else:
            result.append(Token(kind, value, line, newline))
            newline = False
        line += value.count("\n")
        position = match.end()
    return result


def shown_letters(literal):
    """Whether the literal's text, escapes resolved, holds a letter."""
    body = literal[1:-1]
    body = re.sub(r"\\u\{([0-9A-Fa-f]+)\}", lambda m: chr(int(m.group(1), 16)), body)
    body = re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), body)
    body = re.sub(r"\\x([0-9A-Fa-f]{2})", lambda m: chr(int(m.group(1), 16)), body)
    body = re.sub(r"\\.", "", body)
    return any(character.isalpha() for character in body)


def ternary_colons(items):
    """Positions of the ':' that end the middle part of a ? b : c."""
    pending = [0]
    colons = set()
    for index, token in enumerate(items):
        if token.value in ("(", "[", "{"):
            pending.append(0)
        elif token.value in CLOSING:
            if len(pending) > 1:
                pending.pop()
        elif token.value == "?":
            pending[-1] += 1
        elif token.value == ":" and pending[-1] > 0:
            pending[-1] -= 1
            colons.add(index)
    return colons


def is_binding(items, index, colons):
    """A text name followed by the ':' of a binding or an object key."""
    token = items[index]
    return (token.kind == "name" and index + 1 < len(items) and items[index + 1].value == ":"
            and index + 1 not in colons and token.value not in NOT_TEXTS and bool(TEXT_NAME.search(token.value)))


def expression_end(items, start):
    """Index just past the binding's value that starts at items[start]."""
    depth = 0
    index = start
    while index < len(items):
        token = items[index]
        if index > start and depth == 0 and token.newline_before:
            if items[index - 1].value not in OPEN_ENDED and token.value not in CONTINUING:
                return index
        if token.value in ("(", "[", "{"):
            depth += 1
        elif token.value in CLOSING:
            if depth == 0:
                return index
            depth -= 1
        elif depth == 0 and token.value in (",", ";"):
            return index
        index += 1
    return index


def callee(token):
    """Whether a '(' or '[' after this token calls or indexes it."""
    return token.kind == "name" and token.value not in KEYWORDS or token.value in (")", "]")


def passes(items, index, start, colons):
    """Whether the literal at items[index] is not a shown text."""
    before = items[index - 1].value if index > 0 else ""
    after = items[index + 1].value if index + 1 < len(items) else ""
    if before in COMPARISONS or after in COMPARISONS or (after == ":" and index + 1 not in colons):
        return True
    depth = 0
    for position in range(index - 1, start - 1, -1):
        value = items[position].value
        if value in CLOSING:
            depth += 1
        elif value in ("(", "[", "{"):
            if depth > 0:
                depth -= 1
            elif value != "{" and position > 0 and callee(items[position - 1]):
                # A call's argument, or an index.
                return True
    return False


def bare_texts(text):
    items = tokens(text)
    colons = ternary_colons(items)
    found = set()
    for index in range(len(items)):
        if not is_binding(items, index, colons):
            continue
        start = index + 2
        for position in range(start, expression_end(items, start)):
            token = items[position]
            if token.kind == "string" and shown_letters(token.value) and not passes(items, position, start, colons):
                found.add((token.line, token.value))
    return sorted(found)


def documents(paths):
    for path in map(pathlib.Path, paths):
        yield from sorted(path.rglob("*.qml")) if path.is_dir() else [path]


def check_marked(path, marker, find, what):
    """A check's own cases: 0 when find(text) reports exactly the lines of
    the fixture that end in the marker (and there is one), else 1, printing
    each line it missed or found wrongly."""
    text = path.read_text(encoding="utf-8")
    marked = {number for number, line in enumerate(text.splitlines(), 1) if line.rstrip().endswith(marker)}
    found = {line for line, _ in find(text)}
    for line in sorted(marked - found):
        print(f"{path}:{line}: {what} was not found")
    for line in sorted(found - marked):
        print(f"{path}:{line}: found {what} where there is none")
    return 0 if marked == found and marked else 1


def check_fixture(path):
    return check_marked(path, "// bare", bare_texts, "a bare text")


def main(arguments):
    if arguments[:1] == ["--fixture"]:
        return check_fixture(pathlib.Path(arguments[1]))
    failures = 0
    for document in documents(arguments):
        for line, literal in bare_texts(document.read_text(encoding="utf-8")):
            print(f"{document}:{line}: text {literal} is not wrapped in qsTr()")
            failures += 1
    if failures:
        print(f"{failures} interface text(s) without translation")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
