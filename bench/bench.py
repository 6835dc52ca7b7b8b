#!/usr/bin/env python3
"""The measurements behind bench/run, and the one table it prints.

A workload is one row of the table: an input file made on first use
(seeded, so a file of the right name is the right file), the reader it
measures (the subject) and the readers it is measured against (the peers),
each with the targets it must meet. Every reader runs once untimed first and
must find the same values as the subject's read path, to the bit (row count
and each column's fingerprint, the sum of its values' bit patterns modulo
2^64); a reader that does not is shown as such and no ratio is taken from
it. Then all readers of all workloads run in interleaved rounds, so that the
machine's load falls on all alike; the table shows each one's median,
spread ((max - min) / median), MB/s, the ratio of its median to the
subject's and its peak resident memory (GNU time, one more run).

Programs are timed as whole processes. A library call is timed inside its
own Python interpreter around the call alone (child mode of this script),
so the interpreter's start-up and the library's import count against the
subject only.

The workloads are listed in one place, bench/workloads.py.

  bench.py --build DIR [--rounds N] [--rows N] [--growth] [--only TEXT]
  bench.py --child READER FILE      (one timed library call; prints JSON)
"""

import argparse
import json
import os
import platform
import statistics
import struct
import subprocess
import sys
import tempfile
import time

# ---------------------------------------------------------------------------
# What a reader found


class Found:
    """The rows a reader read and each column's fingerprint; `sums` as
    vxtxt info prints them, when the reader prints them."""

    def __init__(self, rows, fingerprints, sums=None):
        self.rows = rows
        self.fingerprints = fingerprints
        self.sums = sums or {}

    def same_values(self, other):
        return self.rows == other.rows and self.fingerprints == other.fingerprints


def parse_report(text):
    """rows, sums and fingerprints from the output of vxtxt info, the
    literal reader or the fingerprint program."""
    rows, sums, fingerprints = None, {}, {}
    for line in text.splitlines():
        words = line.split()
        if words[:1] == ["data-lines"]:
            rows = int(words[1])
        elif words[:1] == ["sum"] and len(words) == 3:
            sums[words[1]] = words[2]
        elif words[:1] == ["fingerprint"] and len(words) == 3:
            fingerprints[words[1]] = int(words[2])
    return Found(rows, fingerprints, sums)


def fingerprint(column):
    """The sum of a numpy column's bit patterns modulo 2^64."""
    import numpy

    return int(numpy.ascontiguousarray(column, dtype=numpy.float64).view(numpy.uint64).sum(
        dtype=numpy.uint64))


# ---------------------------------------------------------------------------
# Running things


class BenchError(Exception):
    pass


def run_process(argv):
    """Runs a process to its end: (wall seconds, stdout)."""
    start = time.perf_counter()
    child = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if child.returncode != 0:
        raise BenchError(f"{' '.join(argv)} failed with status {child.returncode}: "
                         f"{child.stderr.decode(errors='replace').strip()}")
    return seconds, child.stdout.decode()


def peak_rss_mib(argv):
    """The peak resident memory of one run, by GNU time: a child forked from
    this interpreter would start its count at the interpreter's own size."""
    with tempfile.NamedTemporaryFile("r", suffix=".rss") as report:
        run_process(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv)
        return int(report.read().split()[-1]) / 1024.0


class Reader:
    """Something the table times. `run` gives (seconds, Found); `check`
    gives the Found of an untimed run with fingerprints; `peak` the peak
    resident memory in MiB, or None."""

    def __init__(self, name):
        self.name = name

    def run(self, path):
        raise NotImplementedError

    def check(self, path):
        return self.run(path)[1]

    def peak(self, path):
        return None


class Program(Reader):
    """A program run whole on the file: argv_for(path) is its command line;
    it prints a report that parse_report reads. `checked_by`, when given,
    is the program whose report with fingerprints stands for this one's
    values (vxtxt info prints sums only; the fingerprint program reads
    through the same read path and prints the same sums)."""

    def __init__(self, name, argv_for, checked_by=None):
        super().__init__(name)
        self.argv_for = argv_for
        self.checked_by = checked_by

    def run(self, path):
        seconds, output = run_process(self.argv_for(path))
        return seconds, parse_report(output)

    def check(self, path):
        found = self.run(path)[1]
        if self.checked_by is None:
            return found
        checked = parse_report(run_process(self.checked_by(path))[1])
        if checked.rows != found.rows or checked.sums != found.sums:
            raise BenchError(f"{self.name}: its sums differ from its read path's on {path}")
        return checked

    def peak(self, path):
        return peak_rss_mib(self.argv_for(path))


class LibraryCall(Reader):
    """A library call timed inside a Python interpreter of its own, by this
    script's child mode. `key` names the call in CHILD_CALLS."""

    def __init__(self, name, key):
        super().__init__(name)
        self.key = key

    def argv(self, path, key=None):
        return [sys.executable, os.path.abspath(__file__), "--child", key or self.key, path]

    def run(self, path):
        _, output = run_process(self.argv(path))
        found = json.loads(output)
        return found["seconds"], Found(found["rows"], found["fingerprints"])

    def peak(self, path):
        return peak_rss_mib(self.argv(path))

    def idle_peak(self, path):
        """The same interpreter with the library imported, before the call."""
        return peak_rss_mib(self.argv(path, self.key + "-idle"))


# ---------------------------------------------------------------------------
# Child mode: one library call


def load_numpy(path):
    import numpy

    table = numpy.loadtxt(path, skiprows=3, delimiter="\t", usecols=(0, 1))
    return table[:, 0], table[:, 1]


def load_pandas(path, **options):
    import pandas

    frame = pandas.read_csv(path, sep="\t", skiprows=3, header=None, usecols=[0, 1], **options)
    return frame[0].to_numpy(), frame[1].to_numpy()


CHILD_CALLS = {
    "numpy.loadtxt": ("numpy", load_numpy),
    "pandas.read_csv": ("pandas", load_pandas),
    "pandas.read_csv-round-trip": (
        "pandas", lambda path: load_pandas(path, float_precision="round_trip")),
}


def child(key, path):
    idle = key.endswith("-idle")
    library, call = CHILD_CALLS[key[:-len("-idle")] if idle else key]
    __import__(library)
    if idle:
        print(json.dumps({}))
        return
    start = time.perf_counter()
    x, y = call(path)
    seconds = time.perf_counter() - start
    print(json.dumps({"seconds": seconds, "rows": int(len(x)),
                      "fingerprints": {"x": fingerprint(x), "y": fingerprint(y)}}))


# ---------------------------------------------------------------------------
# Workloads and the table


class Target:
    """`peers` (names) must take at least `ratio` times the subject's median
    (the fastest of them that read the same values, when several)."""

    def __init__(self, label, peers, ratio):
        self.label = label
        self.peers = peers
        self.ratio = ratio


class Workload:
    """One row of the table. `make_file(build)` gives the input's path,
    making it on first use; `available()` says why the workload cannot run
    here (a missing display, a build not made), or None."""

    def __init__(self, name, make_file, subject, peers=(), targets=(), available=None):
        self.name = name
        self.make_file = make_file
        self.subject = subject
        self.peers = list(peers)
        self.targets = list(targets)
        self.available = available or (lambda: None)

    @property
    def readers(self):
        return [self.subject] + self.peers


class Figure:
    """A row of the table that is a figure rather than a time: `measure()`
    gives [(reader, value text, verdict text)]."""

    def __init__(self, name, measure, available=None):
        self.name = name
        self.measure = measure
        self.available = available or (lambda: None)


class Result:
    def __init__(self, reader):
        self.reader = reader
        self.times = []
        self.same = None
        self.peak = None

    @property
    def median(self):
        return statistics.median(self.times)

    @property
    def spread(self):
        return (max(self.times) - min(self.times)) / self.median


def measure_workloads(workloads, rounds):
    """Checks every reader's values, then times all of them in interleaved
    rounds. Gives {workload: (path, [Result])}, the subject's first."""
    results = {}
    references = {}
    for workload in workloads:
        path = workload.make_file()
        reference = workload.subject.check(path)
        entries = []
        for reader in workload.readers:
            result = Result(reader)
            result.same = reader is workload.subject or reader.check(path).same_values(reference)
            entries.append(result)
        results[workload] = (path, entries)
        references[workload] = reference
    for _ in range(rounds):
        for workload, (path, entries) in results.items():
            reference = references[workload]
            for result in entries:
                seconds, found = result.reader.run(path)
                # A timed run that read otherwise than its check is no time.
                if found.rows != reference.rows and result.same:
                    raise BenchError(f"{result.reader.name} read {found.rows} rows of {path}, "
                                     f"not {reference.rows}")
                if result.same and found.sums and reference.sums and found.sums != reference.sums:
                    raise BenchError(f"{result.reader.name} read other sums from {path}")
                result.times.append(seconds)
    for workload, (path, entries) in results.items():
        for result in entries:
            result.peak = result.reader.peak(path)
    return results


def verdicts(workload, entries):
    subject = entries[0]
    lines = []
    for target in workload.targets:
        counted = [e for e in entries[1:] if e.reader.name in target.peers and e.same]
        if not counted:
            lines.append(f"{target.label}: no peer read the same values")
            continue
        fastest = min(counted, key=lambda e: e.median)
        ratio = fastest.median / subject.median
        met = "met" if ratio >= target.ratio else "NOT met"
        lines.append(f"{target.label} ({fastest.reader.name}): {ratio:.2f}x, "
                     f"target {target.ratio:g}x, {met}")
    return lines


def mb(path):
    return os.path.getsize(path) / 1e6


def print_table(results, figures, rounds):
    header = (f"{'workload / reader':<46} {'median s':>9} {'spread':>7} {'MB/s':>7} "
              f"{'÷ subject':>9} {'peak MiB':>9}  values")
    print(header)
    print("-" * len(header))
    for workload, (path, entries) in results.items():
        print(f"{workload.name} ({mb(path):.0f} MB)")
        subject = entries[0]
        for result in entries:
            ratio = result.median / subject.median
            peak = f"{result.peak:9.1f}" if result.peak is not None else f"{'':>9}"
            values = "same" if result.same else "DIFFER (no ratio counts)"
            print(f"  {result.reader.name:<44} {result.median:9.3f} {result.spread * 100:6.0f}% "
                  f"{mb(path) / result.median:7.0f} {ratio:9.2f} {peak}  {values}")
        for line in verdicts(workload, entries):
            print(f"    {line}")
    for figure, lines in figures:
        print(figure.name)
        for reader, value, verdict in lines:
            print(f"  {reader:<44} {value:>36}  {verdict}")
    print()
    print(f"medians of {rounds} interleaved rounds; spread is (max - min) / median; "
          f"÷ subject is a reader's median over the row's first reader's")


def machine():
    cpu = platform.processor() or "unknown"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else float("nan")
    return (f"{cpu}, {os.cpu_count()} CPUs, load average {load:.1f} at the start; "
            f"{platform.system()} {platform.release()}; python {platform.python_version()}")


def library_versions():
    versions = []
    for library in ("numpy", "pandas"):
        try:
            versions.append(f"{library} {__import__(library).__version__}")
        except ImportError:
            versions.append(f"{library} missing")
    return ", ".join(versions)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--child", nargs=2, metavar=("READER", "FILE"))
    parser.add_argument("--build", default="build/native")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--rows", type=int, default=5_000_000)
    parser.add_argument("--growth", action="store_true",
                        help="add the rows for 1 M to 20 M rows (files up to 500 MB)")
    parser.add_argument("--only", default="", help="only the workloads whose name has TEXT")
    args = parser.parse_args()
    if args.child:
        return child(*args.child)

    # workloads.py imports this script by its name: let it find this very
    # module, not a second copy with classes of its own.
    sys.modules.setdefault("bench", sys.modules[__name__])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import workloads

    setup = workloads.Setup(os.path.abspath(args.build), args.rows)
    chosen = [w for w in workloads.workloads(setup, args.growth) if args.only in w.name]
    runnable, skipped = [], []
    for item in chosen:
        reason = item.available()
        (skipped if reason else runnable).append((item, reason))
    timed = [w for w, _ in runnable if isinstance(w, Workload)]
    figures = [f for f, _ in runnable if isinstance(f, Figure)]

    print(f"machine: {machine()}")
    print(f"peers: {library_versions()}; files in the page cache (each read once before timing)")
    print()
    try:
        results = measure_workloads(timed, args.rounds)
        measured = [(figure, figure.measure()) for figure in figures]
    except BenchError as error:
        sys.exit(f"bench: {error}")
    print_table(results, measured, args.rounds)
    for item, reason in skipped:
        print(f"not run: {item.name}: {reason}")
    for workload, (_, entries) in results.items():
        for entry in entries:
            if not entry.same:
                print(f"read other values, so no ratio counts: {entry.reader.name} in "
                      f"\"{workload.name}\"")


if __name__ == "__main__":
    main()
