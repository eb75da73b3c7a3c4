#!/usr/bin/env python3
"""Times Python's csv module on a file: csv_bench.py read|write FILE PASSES.

read: csv.reader over the whole file into a list of rows; write: those rows written with
csv.writer to FILE.py.csv. Prints the mean seconds of one pass and the number of rows.
"""
import csv
import sys
import time


def main(argv):
    mode, path, passes = argv[1], argv[2], int(argv[3])
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    start = time.perf_counter()
    for _ in range(passes):
        if mode == "read":
            with open(path, encoding="utf-8", newline="") as f:
                rows = list(csv.reader(f))
        else:
            with open(path + ".py.csv", "w", encoding="utf-8", newline="") as f:
                csv.writer(f, lineterminator="\n").writerows(rows)
    print("%.9f %d" % ((time.perf_counter() - start) / passes, len(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
