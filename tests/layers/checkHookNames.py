#!/usr/bin/env python3
"""The plug-in's test hooks are named as hooks.

A function of the plug-in's headers (MicroStation/, QVLIB/source/, base/) that a comment
introduces as test support ("// Tests: ..." or "// Test support: ...") ends in "ForTests": the
shipped libQuorvex.so keeps such names inside (cmake/Quorvex.map) and its link drops their code,
and exports.shipped_without_test_hooks checks the shipped libraries by that name.
Usage: checkHookNames.py SOURCE_ROOT
"""
import pathlib
import re
import sys

INTRO = re.compile(r"^\s*//\s*(Tests?|Test support):")
DECLARED = re.compile(r"\b([A-Za-z_][A-Za-z_0-9]*)\s*\(")
NOT_NAMES = {"if", "while", "for", "return", "sizeof", "decltype", "QV_EXPORT", "static_assert"}


def declared_after(lines, start):
    """The function the declaration after the comment at start declares, or None."""
    for line in lines[start + 1:start + 8]:
        text = line.strip()
        if not text or text.startswith("#"):
            return None
        if text.startswith("//"):
            continue
        for name in DECLARED.findall(text):
            if name not in NOT_NAMES:
                return name
        if text.endswith(";") or text.endswith("{"):
            return None
    return None


def main(root):
    root = pathlib.Path(root)
    failures = []
    for folder in ("MicroStation", "QVLIB/source", "base"):
        for header in sorted((root / folder).rglob("*.h")):
            if "testing" in header.parts or "Test" in header.name or header.name.endswith("_test.h"):
                continue
            lines = header.read_text(errors="replace").split("\n")
            for number, line in enumerate(lines):
                if number == 0 or not INTRO.match(line):
                    continue  # a first line describes the whole header
                name = declared_after(lines, number)
                if name and "_" in name and not name.endswith("ForTests"):
                    failures.append(f"{header.relative_to(root)}:{number + 2}: {name} is test support "
                                    "but not named ...ForTests, so it ships")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
