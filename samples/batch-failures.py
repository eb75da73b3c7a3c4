#!/usr/bin/env python3
"""Report jobs that fail, run as a user runs them: dgnhost in batch mode with the shipped
libQuorvex.so alone and a report job as the start-up job (-ij), in the demo's workspace (the
sample standard "Demo", discipline "Roads", the workspace group "Drafters" logging in
automatically). Each job of the table must end with its exit code and tell its error on the
host's error stream; a good job prints a line per drawing and its summary on the standard output
and ends with 0.

    samples/batch-failures.py --build TREE
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# The exit codes of a batch start (MicroStation/Common/batchOutcome.h, README "Batch runs").
JOB_UNREADABLE, JOB_INVALID, LOGIN, DESIGN_FILE, OUTPUT, CERTIFY_FAILED, RUN_FAILED = 10, 11, 12, 13, 14, 15, 16


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    samples = os.path.join(build, "samples")
    work = tempfile.mkdtemp(prefix="quorvex-batch-failures.")
    try:
        return run(build, samples, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(build, samples, work):
    for d in ("client", "appdata", "logs", "drawings", "temp", "reportdsn", "report"):
        os.makedirs(os.path.join(work, d))
    for f in os.listdir(os.path.join(samples, "drawings")):
        shutil.copy(os.path.join(samples, "drawings", f), os.path.join(work, "drawings", f))
    drawings = os.path.join(work, "drawings")
    with open(os.path.join(work, "reportdsn", "DemoReports.dsn"), "w", newline="") as f:
        f.write("[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=%s\r\n" % os.path.join(work, "report", "DemoReports.sqlite"))
    os.makedirs(os.path.join(drawings, "folder.dgn"))
    with open(os.path.join(drawings, "notes.dgn"), "w") as f:
        f.write("not a drawing\n")
    # A folder no one can make (a file stands where its parent would be), whoever runs the test.
    blocked = os.path.join(work, "blocked")
    open(blocked, "w").close()
    env = dict(os.environ,
               QUORVEX_CLIENT_DIR=work + "/client/", QUORVEX_CLIENT_BIN_PATH=work + "/client/bin/",
               QUORVEX_SERVER_DIR=samples + "/server/", QUORVEX_STANDARDS_DIR=samples + "/Standards",
               _QUORVEX_DISCIPLINES_DIR=samples + "/Disciplines", QUORVEX_LOCK_STANDARD_NAME="Demo",
               QUORVEX_LOCK_DISCIPLINE_NAME="Roads", _QUORVEX_REPORT_FILEDSN_DIR=work + "/reportdsn/*.dsn",
               _QUORVEX_REPORT_DISCIPLINES_DIR=work + "/reportfiles", TEMP=work + "/temp",
               _QUORVEX_DRAWINGSCALE_ALLOW_NONE="1", _QUORVEX_USERS_ALLOW_GROUPS="1",
               _QUORVEX_USERS_CURRENT_GROUP="Drafters", _QUORVEX_AUTOLOGIN_DEFAULTVALUE="1",
               APPDATA=work + "/appdata", QUORVEX_LOG_FILE_DIR=work + "/logs", _QUORVEX_LOG_FILE_DEBUGLEVEL="1",
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
    report_dir = os.path.join(work, "report")
    good = ["ReportName = DemoReport", "ReportDatasource = DemoReports", "FeatureTables = Demo",
            "TextOutputDir = " + report_dir, "ReportAllErrors = 1", "AddAllModels = 2"]
    one = "DGN = " + os.path.join(drawings, "site-faults-a.dgn")

    def job(*lines):
        return "\n".join(lines) + "\n"

    # (name, job text or None for a job file that does not exist, extra environment, exit code,
    #  texts the error stream must hold)
    cases = [
        ("a good job", job(*good, "DGN = " + drawings + "/site-*.dgn"), {}, 0, []),
        ("a job file that does not exist", None, {}, JOB_UNREADABLE, ["ERROR: Couldn't open report job"]),
        ("a key-in start-up file that does not exist", None, {"extension": "keyin"}, JOB_UNREADABLE,
         ["ERROR: Couldn't open Keyin Command file"]),
        ("a misspelt key", job(*good, "FeatureTabels = Demo", one), {}, JOB_INVALID,
         ["Unknown key 'FeatureTabels' at line 7 (the closest known key is 'FeatureTables')"]),
        ("another misspelt key", job(*good[:3], "TextOutptDir = " + report_dir, one), {}, JOB_INVALID,
         ["Unknown key 'TextOutptDir' at line 4 (the closest known key is 'TextOutputDir')"]),
        ("a design file that is a folder", job(*good, "DGN = " + drawings + "/folder.dgn/x.dgn", one), {},
         DESIGN_FILE, ["Couldn't locate design file"]),
        ("a design file that is no drawing", job(*good, "DGN = " + drawings + "/notes.dgn", one), {},
         DESIGN_FILE, ["notes.dgn"]),
        ("an output folder that cannot be written",
         job(*[l for l in good if not l.startswith("TextOutputDir")], "TextOutputDir = " + blocked + "/text", one), {},
         OUTPUT, ["ERROR: Couldn't overwrite temporary file", "could not be written to all of its output files"]),
        ("an unknown discipline", job(*good, one), {"QUORVEX_LOCK_DISCIPLINE_NAME": "Nowhere"}, LOGIN,
         ["ERROR: Discipline 'Nowhere' could not be located in path"]),
        ("a certification that finds errors", job(*good, "ReportWatermarks = 1", one),
         {"_QUORVEX_USERS_CURRENT_GROUP": "Certifiers", "certify": "1"}, CERTIFY_FAILED,
         ["ERROR: Certification FAILED: ERRORS FOUND in 1 of 1 design files."]),
        ("a report name that cannot name a file", job("ReportName = a/b", *good[1:], one), {}, JOB_INVALID,
         ["ERROR: 'a/b' is an invalid report name."]),
        ("no design files", job(*good), {}, RUN_FAILED, ["ERROR: No design files to report on."]),
        ("a workbook export to a folder that cannot be written", job(*good, one),
         {"script": "quorvex report file exporttoxls " + blocked + "/DemoReport.xlsx"}, OUTPUT,
         ["DemoReport.xlsx"]),
    ]
    failures = []
    none = os.path.join(work, "none.keyins")
    open(none, "w").close()
    for number, (name, text, extra, code, texts) in enumerate(cases):
        extra = dict(extra)
        path = os.path.join(work, "job%d.%s" % (number, extra.pop("extension", "repjob")))
        if text is not None:
            with open(path, "w") as f:
                f.write(text)
        client = os.path.join(work, "client%d" % number)
        os.makedirs(client)
        certify = ["--app-arg", "-icertify"] if extra.pop("certify", None) else []
        script = none
        if "script" in extra:
            script = os.path.join(work, "script%d.keyins" % number)
            with open(script, "w") as f:
                f.write(extra.pop("script") + "\n")
        run_env = dict(env, QUORVEX_CLIENT_DIR=client + "/", **extra)
        result = subprocess.run([os.path.join(build, "bin", "dgnhost"), "batch", "-s", script, "--app",
                                 os.path.join(build, "lib", "libQuorvex.so"), "--app-arg", "-ij" + path, *certify,
                                 os.path.join(samples, "drawings", "site-conforming.dgn")],
                                env=run_env, capture_output=True, text=True, timeout=300)
        problems = []
        if result.returncode != code:
            problems.append("exit code %d, %d expected" % (result.returncode, code))
        problems += ["the error stream lacks %r" % t for t in texts if t not in result.stderr]
        # What reaches the user is the product's message, never a library's raw error line.
        if "[ERROR]" in result.stderr:
            problems.append("a raw library error line on the error stream")
        if code == 0:
            if "ERROR" in result.stderr:
                problems.append("a good job told an error")
            if "Total number of elements checked" not in result.stdout:
                problems.append("the summary is not on the standard output")
            for d in ("site-conforming.dgn", "site-faults-a.dgn", "site-faults-b.dgn"):
                if not any(d in line and "errors" in line for line in result.stdout.splitlines()):
                    problems.append("no progress line for " + d)
            if not os.path.isfile(os.path.join(report_dir, "Report_All_DemoReport.txt")):
                problems.append("the report was not written")
        if problems:
            failures.append("%s: %s\n--- stdout\n%s--- stderr\n%s" % (name, "; ".join(problems), result.stdout,
                                                                      result.stderr))
    # Two jobs from one client folder: the second names no text folder, so it writes no text files
    # where the first did.
    client = os.path.join(work, "client-twice")
    os.makedirs(client)
    first_dir, second_name = os.path.join(work, "first"), "SecondReport"
    runs = [job("ReportName = FirstReport", *good[1:3], "TextOutputDir = " + first_dir, one),
            job("ReportName = " + second_name, *good[1:3], one)]
    for number, text in enumerate(runs):
        path = os.path.join(work, "twice%d.repjob" % number)
        with open(path, "w") as f:
            f.write(text)
        subprocess.run([os.path.join(build, "bin", "dgnhost"), "batch", "-s", none, "--app",
                        os.path.join(build, "lib", "libQuorvex.so"), "--app-arg", "-ij" + path,
                        os.path.join(samples, "drawings", "site-conforming.dgn")],
                       env=dict(env, QUORVEX_CLIENT_DIR=client + "/"), capture_output=True, text=True, timeout=300)
    if not os.path.isdir(first_dir) or any(second_name in f for f in os.listdir(first_dir)):
        failures.append("the second job wrote into the first job's text folder: %s" %
                        (os.listdir(first_dir) if os.path.isdir(first_dir) else "no first folder"))
    for f in failures:
        print("batch-failures: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
