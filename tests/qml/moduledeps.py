#!/usr/bin/env python3
"""Checks the dependencies of the program's QML modules as the build wrote
them (<build>/qml): a module that names a type of another module, as a base,
a property, a parameter or a return type, depends on that module (or on one
that depends on it), and no module depends on itself through others. Without
the dependency qmllint cannot type what a view reads of the module's items
unless the view imports the other module too; through a circle it types
neither module's items. Types that no module describes are left to qmllint.

  moduledeps.py FOLDER...         lists the faults of the modules in the
                                  folders; fails when any
  moduledeps.py --fixture FOLDER  fails unless exactly the modules whose
                                  qmldir holds a line "# fails" are found
"""

import pathlib
import re
import sys

COMPONENT = re.compile(r'Component\s*\{\s*(?:file:\s*"[^"]*"\s*)?name:\s*"([^"]+)"')
REFERENCE = re.compile(r'\b(?:prototype|type|extension|attachedType|valueType):\s*"([^"]+::[^"]+)"')


class Module:
    def __init__(self, qmldir):
        text = qmldir.read_text(encoding="utf-8")
        self.name = re.search(r"^module\s+(\S+)", text, re.M).group(1)
        self.depends = re.findall(r"^depends\s+(\S+)", text, re.M)
        self.marked = re.search(r"^#\s*fails\s*$", text, re.M) is not None
        types = "".join(qmldir.with_name(name).read_text(encoding="utf-8")
                        for name in re.findall(r"^typeinfo\s+(\S+)", text, re.M))
        self.declared = set(COMPONENT.findall(types))
        self.references = set(REFERENCE.findall(types))


def read_modules(folders):
    qmldirs = sorted(q for folder in folders for q in pathlib.Path(folder).rglob("qmldir"))
    return {m.name: m for m in map(Module, qmldirs)}


def reachable(modules, start):
    seen, pending = set(), list(modules[start].depends)
    while pending:
        name = pending.pop()
        if name not in seen:
            seen.add(name)
            pending.extend(modules[name].depends if name in modules else ())
    return seen


def describing(name, owners):
    """The modules describing a type, or the type that declares it (an enum
    of a class, zuv::calls::Status)."""
    while name:
        if name in owners:
            return owners[name]
        name = name.rpartition("::")[0]
    return set()


def faults(modules):
    owners = {}
    for module in modules.values():
        for name in module.declared:
            owners.setdefault(name, set()).add(module.name)
    found = []
    for module in modules.values():
        closure = reachable(modules, module.name)
        if module.name in closure:
            found.append((module.name, "depends on itself through its dependencies"))
        for name in sorted(module.references):
            from_modules = describing(name, owners)
            if from_modules and not from_modules & (closure | {module.name}):
                found.append((module.name, f"names {name} of {', '.join(sorted(from_modules))} without depending on it"))
    return found


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--fixture":
        modules = read_modules(arguments[1:])
        marked = {m.name for m in modules.values() if m.marked}
        found = {name for name, _ in faults(modules)}
        wrong = marked ^ found
        for name in sorted(wrong):
            print(f"{name}: " + ("no fault found" if name in marked else "a fault found where there is none"))
        return 0 if marked and not wrong else 1
    if not arguments:
        print(__doc__)
        return 2
    found = faults(read_modules(arguments))
    for name, text in found:
        print(f"{name}: {text}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
