#!/usr/bin/env python3
"""The --benchmark_out file of a benchmark program: a run killed on the way leaves the file that was
there (or none), a whole run leaves one that a JSON reader reads, a run that matches no case leaves
the old one."""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
OLD = '{"old": true}\n'


def run_killed(folder):
    """Runs until the holding case starts, then kills the run; returns the exit status."""
    mark = os.path.join(folder, "mark")
    env = dict(os.environ, OUTPUT_TEST_MARK=mark)
    process = subprocess.Popen([PROGRAM, "--benchmark_out=out.json", "--benchmark_min_time=0.001"],
                               cwd=folder, env=env, stdout=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while not os.path.exists(mark) and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.01)
        if not os.path.exists(mark):
            raise AssertionError("the holding case did not start")
        os.remove(mark)
    finally:
        process.kill()
        process.wait()
    return process.returncode


def run_whole(folder, *flags):
    return subprocess.run([PROGRAM, "--benchmark_out=out.json", "--benchmark_min_time=0.001", *flags],
                          cwd=folder, stdout=subprocess.DEVNULL).returncode


def main():
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    # (case, old file there, how the run goes)
    for name, old, run in [
        ("killed, old file kept", True, "killed"),
        ("killed, no file left", False, "killed"),
        ("no case matched, old file kept", True, "no match"),
        ("whole run over an old file", True, "whole"),
        ("whole run", False, "whole"),
    ]:
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "out.json")
            if old:
                with open(target, "w") as file:
                    file.write(OLD)
            if run == "killed":
                check(f"{name}: status", run_killed(folder) == -signal.SIGKILL)
            elif run == "no match":
                check(f"{name}: status", run_whole(folder, "--benchmark_filter=nothing") == 0)
            else:
                check(f"{name}: status", run_whole(folder, "--benchmark_filter=sum") == 0)
            files = sorted(os.listdir(folder))
            if run == "whole":
                check(f"{name}: files {files}", files == ["out.json"])
                try:
                    with open(target) as file:
                        names = [case["name"] for case in json.load(file)["benchmarks"]]
                    check(f"{name}: cases {names}", names == ["ours/sum", "ref/sum"])
                except (OSError, ValueError, KeyError) as error:
                    check(f"{name}: {error}", False)
            elif old:
                check(f"{name}: files {files}", files == ["out.json"])
                with open(target) as file:
                    check(f"{name}: old file changed", file.read() == OLD)
            else:
                check(f"{name}: files {files}", files == [])
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
