#!/usr/bin/env python3
# The text-table generator (cmake/textTable.py): the sample table, which holds every kind of
# entry, gives the headers in expected/ byte for byte; a second run leaves them untouched; and a
# faulty table stops with its file and line and writes nothing.
# Usage: checkTextTable.py <generator>
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "tests/texts/sample.texts"

# table text | the error it gives (after "bad.texts:")
FAULTS = [
    ('kText = "x"\n', '1: error: an entry before the first \'header\' line'),
    ('header a.h\nkText = "x"\n', '2: error: a text before the first \'type\' line'),
    ('header a.h\ntype wchar_t\n', '2: error: the type of texts is char, char16_t or WChar'),
    ('header a.h\ntype char\nkText = "x" + y\n', "3: error: a text holds only string literals, not '+'"),
    ('header a.h\ntype char\nkText = "unterminated\n', '3: error: a text holds only string literals'),
    ('header a.h\ntype char\nkText = "x"\n  - "y"\n', '4: error: an indented line that continues nothing'),
    ('header a.h\ntype char\nkList[] =\n  "y"\n', "4: error: an array's elements start with '- '"),
    ('header a.h\ntype char\nstruct Row {\n  int a;\n', 'error: a struct or enum without its closing'),
    ('header ../a.h\n', "1: error: 'header' takes a relative include path"),
    ('header a.h\nheader a.h\n', '2: error: the header a.h twice'),
    ('header a.h\nnamespace a b\n', "2: error: 'a b' is not a namespace name"),
    ('header a.h\ntype char\nkText "x"\n', '3: error: not an entry of a text table'),
]


def run(generator, *args):
    return subprocess.run([sys.executable, generator, *args], capture_output=True, text=True)


def main():
    generator = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as out:
        r = run(generator, os.path.join(HERE, "sample.texts"), out, NAME)
        if r.returncode:
            failures.append(f"the sample table failed: {r.stderr}")
        stamps = {}
        for root, _, files in os.walk(os.path.join(HERE, "expected")):
            for file in files:
                want = os.path.join(root, file)
                rel = os.path.relpath(want, os.path.join(HERE, "expected"))
                got = os.path.join(out, rel)
                if not os.path.exists(got):
                    failures.append(f"{rel}: not written")
                    continue
                if open(got, "rb").read() != open(want, "rb").read():
                    failures.append(f"{rel}: differs from expected/{rel}")
                stamps[got] = os.stat(got).st_mtime_ns
        listed = run(generator, "--list", os.path.join(HERE, "sample.texts")).stdout.split()
        if sorted(listed) != sorted(os.path.relpath(p, out) for p in stamps):
            failures.append(f"--list names {listed}")
        run(generator, os.path.join(HERE, "sample.texts"), out, NAME)
        for path, stamp in stamps.items():
            if os.stat(path).st_mtime_ns != stamp:
                failures.append(f"{path}: written again though unchanged")
    for table, error in FAULTS:
        with tempfile.TemporaryDirectory() as out:
            bad = os.path.join(out, "bad.texts")
            with open(bad, "w", encoding="utf-8") as f:
                f.write(table)
            r = run(generator, bad, os.path.join(out, "headers"), "bad.texts")
            if r.returncode != 1 or f"bad.texts:{error}" not in r.stderr.replace("bad.texts: error", "bad.texts:error"):
                failures.append(f"{table!r}: exit {r.returncode}, said {r.stderr.strip()!r}, wanted {error!r}")
            if os.path.exists(os.path.join(out, "headers")):
                failures.append(f"{table!r}: wrote headers")
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"the sample table gives its headers; {len(FAULTS)} faulty tables refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
