#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Puts small faults into the game one at a time and checks the tests see them.

Each entry of the list (scripts/mutants.txt) names a source file, the text of
one line in it, what that text becomes, and the rule a player would see
broken. The faults go into a scratch copy of the tree (build-mutants/tree),
never into the working tree; the copy is built incrementally and the fast
test programs run against it. A fault that no test notices is printed, and
then the script exits with status 1.

    scripts/mutants.py [--jobs N] [--only REGEX] [--list FILE] [--scratch DIR]
"""

import argparse
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The gtest programs: quick, and together they play whole games.
TEST_PROGRAMS = ["test_game", "test_text", "test_data", "test_platform"]
BUILD_TARGETS = ["drmvl"] + TEST_PROGRAMS
# A fault that makes a loop endless is caught by the clock.
TEST_TIMEOUT = 300


class Mutant:
    def __init__(self, number, file, line, replacement, rule, where):
        self.number = number
        self.file = file
        self.line = line
        self.replacement = replacement
        self.rule = rule
        self.where = where  # the entry's line in the list, for messages

    def describe(self):
        return f"{self.file}: '{self.line}' -> '{self.replacement}' ({self.rule})"


def read_list(path):
    """Entries of `key: value` lines, parted by blank lines; '#' lines are comments."""
    mutants, entry, start = [], {}, 0
    keys = ("file", "line", "with", "rule")

    def finish():
        if not entry:
            return
        missing = [k for k in keys if k not in entry]
        if missing:
            sys.exit(f"{path}:{start}: the entry lacks {', '.join(missing)}")
        mutants.append(Mutant(len(mutants) + 1, entry["file"], entry["line"], entry["with"], entry["rule"], start))

    for number, raw in enumerate(path.read_text().splitlines(), 1):
        text = raw.rstrip("\n")
        if text.strip() == "":
            finish()
            entry = {}
            continue
        if text.lstrip().startswith("#"):
            continue
        key, sep, value = text.partition(":")
        key = key.strip()
        if not sep or key not in keys:
            sys.exit(f"{path}:{number}: expected one of {', '.join(keys)} followed by ':'")
        if key in entry:
            sys.exit(f"{path}:{number}: '{key}' given twice in one entry")
        if not entry:
            start = number
        # One blank after the colon belongs to the format; the rest is the text.
        entry[key] = value[1:] if value.startswith(" ") else value
    finish()
    return mutants


def tree_files():
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=ROOT, check=True, capture_output=True).stdout
    return [Path(p.decode()) for p in listed.split(b"\0") if p]


def sync_tree(scratch):
    """Makes the scratch copy equal to the working tree, touching only what differs,
    so that the scratch build stays incremental from run to run."""
    wanted = set()
    for rel in tree_files():
        source = ROOT / rel
        if not source.is_file():
            continue
        wanted.add(rel)
        target = scratch / rel
        data = source.read_bytes()
        if target.is_file() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        shutil.copymode(source, target)
    for path in sorted(scratch.rglob("*"), reverse=True):
        rel = path.relative_to(scratch)
        if path.is_file() and rel not in wanted:
            path.unlink()


def run(command, cwd, log, timeout=None):
    try:
        with open(log, "w") as out:
            return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return None


def build(build_dir, jobs, log):
    return run(["cmake", "--build", str(build_dir), "-j", str(jobs), "--target"] + BUILD_TARGETS, ROOT, log) == 0


def first_failure(build_dir, log_dir):
    """The first failing test, as 'program: Suite.Name', or None when all pass."""
    for program in TEST_PROGRAMS:
        log = log_dir / f"{program}.log"
        status = run([str(build_dir / program), "--gtest_fail_fast"], build_dir, log, TEST_TIMEOUT)
        if status is None:
            return f"{program}: timed out"
        if status != 0:
            text = log.read_text(errors="replace")
            failed = re.search(r"^\[  FAILED  \] ([\w/.]+)", text, re.M)
            if failed:
                return f"{program}: {failed.group(1)}"
            # A test that ended the program (or crashed) leaves only its start.
            started = re.findall(r"^\[ RUN      \] ([\w/.]+)", text, re.M)
            return f"{program}: {started[-1] if started else 'no test'} (status {status})"
    return None


def apply(mutant, scratch):
    """Returns the file's original text, or an error message if the line is not found once."""
    path = scratch / mutant.file
    if not path.is_file():
        return None, "no such file"
    original = path.read_text()
    lines = original.split("\n")
    hits = [i for i, text in enumerate(lines) if mutant.line in text]
    if len(hits) != 1:
        return None, f"the line occurs {len(hits)} times"
    i = hits[0]
    lines[i] = lines[i].replace(mutant.line, mutant.replacement, 1)
    path.write_text("\n".join(lines))
    return original, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", help="only entries whose file or rule matches this regular expression")
    parser.add_argument("--list", type=Path, default=ROOT / "scripts" / "mutants.txt")
    parser.add_argument("--scratch", type=Path, default=ROOT / "build-mutants")
    args = parser.parse_args()

    mutants = read_list(args.list)
    if args.only:
        pattern = re.compile(args.only)
        mutants = [m for m in mutants if pattern.search(m.file) or pattern.search(m.rule)]
    if not mutants:
        sys.exit("no entries to try")

    scratch = args.scratch.resolve()
    tree, build_dir, logs = scratch / "tree", scratch / "build", scratch / "logs"
    for folder in (tree, build_dir, logs):
        folder.mkdir(parents=True, exist_ok=True)
    sync_tree(tree)
    configure = ["cmake", "-S", str(tree), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                 "-DBUILD_TESTING=ON", "-DDRMVL_WERROR=OFF"]
    if run(configure, ROOT, logs / "configure.log") != 0:
        sys.exit(f"configuring the scratch build failed: see {logs / 'configure.log'}")
    print(f"Building the scratch copy in {build_dir} ...", flush=True)
    if not build(build_dir, args.jobs, logs / "build.log"):
        sys.exit(f"the unchanged scratch copy does not build: see {logs / 'build.log'}")
    failure = first_failure(build_dir, logs)
    if failure:
        sys.exit(f"the unchanged scratch copy fails its tests ({failure}): see {logs}")

    missed, stale, unbuilt = [], [], []
    for m in mutants:
        started = time.monotonic()
        original, error = apply(m, tree)
        if error:
            stale.append((m, error))
            print(f"[{m.number:2}] STALE        {m.describe()}: {error}", flush=True)
            continue
        try:
            mutant_log = logs / f"mutant-{m.number}"
            mutant_log.mkdir(exist_ok=True)
            if not build(build_dir, args.jobs, mutant_log / "build.log"):
                unbuilt.append(m)
                verdict = "DOES NOT BUILD"
            else:
                failure = first_failure(build_dir, mutant_log)
                if failure is None:
                    missed.append(m)
                    verdict = "NOT CAUGHT"
                else:
                    verdict = "caught"
        finally:
            (tree / m.file).write_text(original)
        by = f" by {failure}" if verdict == "caught" else ""
        print(f"[{m.number:2}] {verdict:12} {m.describe()}{by}  [{time.monotonic() - started:.0f} s]", flush=True)

    # Leave the scratch build as the working tree has it.
    build(build_dir, args.jobs, logs / "build.log")

    tried = len(mutants) - len(stale) - len(unbuilt)
    print()
    print(f"{tried - len(missed)} of {tried} faults caught", end="")
    print(f"; {len(stale)} entries no longer match the code" if stale else "", end="")
    print(f"; {len(unbuilt)} did not build" if unbuilt else "", end="")
    print(".")
    if missed:
        print("Not caught:")
        for m in missed:
            print(f"  {m.describe()}  (list line {m.where})")
    for m, error in stale:
        print(f"  stale: {m.describe()}: {error}  (list line {m.where})")
    return 1 if missed or stale or unbuilt else 0


if __name__ == "__main__":
    sys.exit(main())
