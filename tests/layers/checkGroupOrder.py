#!/usr/bin/env python3
# Inside an area group whose areas are given an order (QV_AREA_GROUP_ORDERS,
# MicroStation/CMakeLists.txt), an area calls and includes only the areas before it: no object
# of an area refers to a symbol an area after it defines, and no source of an area (tests,
# testing helpers and fuzz targets aside) or text table includes a header of an area after it, and no command
# row or hook of an area (<area>Commands.h) names a handler an area after it defines.
# Usage: checkGroupOrder.py --build <tree> --areas <MicroStation folder> "<group>|<area> <area> ..." ...
import argparse
import os
import re
import subprocess
import sys


def symbols(obj, *flags):
    out = subprocess.run(["nm", *flags, obj], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if parts:
            yield parts[-2] if len(parts) >= 2 else "", parts[-1]


def is_test_source(name):
    return "_test" in name or "Testing" in name or name.startswith("fuzz_") or "/testing/" in name


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--areas", required=True)
    parser.add_argument("orders", nargs="+")
    args = parser.parse_args()
    failures = []
    for row in args.orders:
        group, _, areas = row.partition("|")
        order = areas.split()
        rank = {area: i for i, area in enumerate(order)}
        listing = os.path.join(args.build, "layercheck", f"objects_{group}.txt")
        with open(listing) as f:
            objects = [o for o in f.read().split() if o]
        defined = {}   # strong symbol -> (area, object)
        undefined = []  # (area, object, symbol)
        for obj in objects:
            m = re.search(r"/MicroStation/([A-Za-z]+)/", obj)
            if not m or m.group(1) not in rank:
                continue
            area = m.group(1)
            for kind, name in symbols(obj, "--defined-only", "-g"):
                if kind in "TDBR":
                    defined.setdefault(name, (area, obj))
            for _, name in symbols(obj, "-u"):
                undefined.append((area, obj, name))
        for area, obj, name in undefined:
            owner = defined.get(name)
            if owner and rank[owner[0]] > rank[area]:
                failures.append(f"{group}: {area} calls {owner[0]}: {os.path.basename(obj)} -> {name} "
                                f"({os.path.basename(owner[1])})")
        row = re.compile(r"\b(?:ROW|AGAIN|HOOK)\(\s*[0-9A-Fa-fxul]+\s*,\s*([A-Za-z_][A-Za-z_0-9]*)\s*\)")
        for area in order:
            folder = os.path.join(args.areas, area)
            for file in sorted(os.listdir(folder)):
                if not file.endswith("Commands.h"):
                    continue
                with open(os.path.join(folder, file)) as f:
                    for name in row.findall(f.read()):
                        owner = defined.get(name)
                        if owner and rank[owner[0]] > rank[area]:
                            failures.append(f"{group}: a row of {area}/{file} names {owner[0]}'s {name}")
        # A text table's "include" lines become its headers' includes (cmake/textTable.py).
        include = re.compile(r'^\s*#?\s*include\s*"MicroStation/([A-Za-z]+)/([^"]+)"')
        for area in order:
            folder = os.path.join(args.areas, area)
            for root, _, files in os.walk(folder):
                for file in files:
                    path = os.path.join(root, file)
                    relative = os.path.relpath(path, args.areas)
                    if not file.endswith((".cpp", ".h", ".texts")) or is_test_source("/" + relative):
                        continue
                    with open(path, errors="replace") as f:
                        for number, line in enumerate(f, 1):
                            m = include.match(line)
                            if m and m.group(1) in rank and rank[m.group(1)] > rank[area]:
                                failures.append(f"{group}: {area} includes {m.group(1)}: {relative}:{number} "
                                                f"-> MicroStation/{m.group(1)}/{m.group(2)}")
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} ties against the order of their group", file=sys.stderr)
        return 1
    print("every ordered group calls and includes one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
