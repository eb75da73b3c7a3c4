#!/usr/bin/env python3
"""A batch start-up of dgnhost with the shipped libQuorvex.so alone, in the demo's workspace, on a
machine where the libraries the plug-in loads at their first use cannot be loaded (each replaced
by an empty file in a mount namespace of the test's own): the plug-in loads, starts (its batch
start without a job prints its command-line syntax) and unloads, and the session ends with 0.
Skipped (77) where the test cannot make a mount namespace.

    tests/startup/withoutSeamLibraries.py --dgnhost PROGRAM --plugin LIB --samples DIR --sonames A,B,...
"""
import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def library_path(soname):
    """The file the dynamic loader finds for soname (ldconfig's cache), or None."""
    listing = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        name, _, rest = line.strip().partition(" ")
        if name == soname and "=>" in rest:
            return os.path.realpath(rest.split("=>", 1)[1].strip())
    return None


def main():
    parser = argparse.ArgumentParser()
    for option in ("--dgnhost", "--plugin", "--samples", "--sonames"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    if subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True).returncode != 0:
        print("no mount namespace can be made here")
        return SKIP
    hidden = []
    for soname in args.sonames.split(","):
        path = library_path(soname)
        if not path:
            print("FAIL %s: the loader does not know it" % soname)
            return 1
        hidden.append(path)
    work = tempfile.mkdtemp(prefix="quorvex-startup.")
    try:
        return run(args, hidden, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(args, hidden, work):
    for d in ("client/bin", "appdata", "logs", "temp"):
        os.makedirs(os.path.join(work, d))
    script = os.path.join(work, "empty.txt")
    open(script, "w").close()
    s = args.samples
    env = dict(os.environ,
               QUORVEX_CLIENT_DIR=work + "/client/", QUORVEX_CLIENT_BIN_PATH=work + "/client/bin/",
               QUORVEX_SERVER_DIR=s + "/server/", QUORVEX_STANDARDS_DIR=s + "/Standards",
               _QUORVEX_DISCIPLINES_DIR=s + "/Disciplines", QUORVEX_LOCK_STANDARD_NAME="Demo",
               QUORVEX_LOCK_DISCIPLINE_NAME="Roads", TEMP=work + "/temp", _QUORVEX_DRAWINGSCALE_ALLOW_NONE="1",
               _QUORVEX_USERS_ALLOW_GROUPS="1", _QUORVEX_USERS_CURRENT_GROUP="Drafters",
               _QUORVEX_AUTOLOGIN_DEFAULTVALUE="1", APPDATA=work + "/appdata", QUORVEX_LOG_FILE_DIR=work + "/logs",
               # As the other sessions of the plug-in: what its static objects hold at unload is not
               # this check's business (the later option wins over the test run's own).
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    mounts = " && ".join("mount --bind /dev/null %s" % shlex.quote(p) for p in hidden)
    session = "exec %s batch -s %s --app %s" % (shlex.quote(args.dgnhost), shlex.quote(script), shlex.quote(args.plugin))
    done = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c", mounts + " && " + session],
                          env=env, capture_output=True, text=True, timeout=120)
    failures = []
    if done.returncode != 0:
        failures.append("exit status %d, expected 0" % done.returncode)
    if "Command Line Syntax: MSBATCH QUORVEX" not in done.stdout:
        failures.append("no command-line syntax on stdout: the plug-in's start-up did not run")
    for f in failures:
        print("FAIL " + f)
    if failures:
        print("stdout:\n" + done.stdout + "\nstderr:\n" + done.stderr)
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
