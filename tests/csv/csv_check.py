#!/usr/bin/env python3
"""Checks delimited-text files of the feature exchange with Python's csv module.

  csv_check.py read FILE SEPARATOR EXPECTED   FILE read with csv.reader (SEPARATOR, '"') must give
                                              the rows of EXPECTED (a JSON list of lists)
  csv_check.py write FILE SEPARATOR ROWS      ROWS (a JSON list of lists) written to FILE with
                                              csv.writer (minimal quoting, '\\n' line ends)
Exit status 0 when the rows agree (or the file was written), 1 with the difference otherwise.
"""
import csv
import json
import sys


def main(argv):
    if len(argv) != 5 or argv[1] not in ("read", "write"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, path, sep, rows_path = argv[1:]
    sep = "\t" if sep == "tab" else sep
    with open(rows_path, encoding="utf-8") as f:
        rows = json.load(f)
    if mode == "write":
        with open(path, "w", encoding="utf-8", newline="") as f:
            csv.writer(f, delimiter=sep, quotechar='"', lineterminator="\n").writerows(rows)
        return 0
    with open(path, encoding="utf-8", newline="") as f:
        got = list(csv.reader(f, delimiter=sep, quotechar='"'))
    if got != rows:
        print("csv rows differ:\n got      %r\n expected %r" % (got, rows), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
