#!/usr/bin/env python3
"""The measurements behind bench/run, and the one table it prints.

A workload is one row of the table: an input file made on first use
(seeded, so a file of the right name is the right file), the program it
measures (the subject) and the ones it is measured against (the peers),
each with the targets it must meet. Every contender runs once untimed first
and must find the same values as the subject, to the bit (row count and each
column's fingerprint, the sum of its values' bit patterns modulo 2^64, or
for a writer the digest of the bytes it wrote); one that does not is shown
as such and no ratio is taken from it. Then all contenders of all workloads
run in interleaved rounds, so that the machine's load falls on all alike:
each round starts at the next workload and runs each workload's contenders
in turn, forwards in one round and backwards in the next. The table shows
each one's median, spread ((max - min) / median), MB/s, the ratio of its
median to the subject's and its peak resident memory (GNU time, one more
run).

Programs are timed as whole processes (the Windows ones as whole wine
processes). A library call is timed inside its own Python interpreter around
the call alone (child mode of this script), so the interpreter's start-up
and the library's import count against the subject only.

The workloads are listed in one place, bench/workloads.py.

  bench.py --build DIR [--windows-build DIR] [--rounds N] [--rows N]
           [--growth] [--only TEXT]
  bench.py --needs-wine [--only TEXT] [--growth]   (prints yes or no)
  bench.py --child CALL FILE        (one timed library call; prints JSON)
"""

import argparse
import hashlib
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


def export_data_digest(path, title_lines):
    """The digest of an export file's data lines: without its title lines
    and the empty line that closes it, and with the row count."""
    with open(path, "rb") as file:
        content = file.read()
    start = 0
    for _ in range(title_lines):
        start = content.index(b"\r\n", start) + 2
    if not content.endswith(b"\r\n\r\n"):
        raise BenchError(f"{path} does not end in an empty line")
    return data_digest(content[start:-2])


def data_digest(data):
    """(rows, digest) of data lines that end in CR LF."""
    return data.count(b"\n"), hashlib.sha256(data).hexdigest()


# ---------------------------------------------------------------------------
# Running things


class BenchError(Exception):
    pass


def run_process(argv):
    """Runs a process to its end: (wall seconds, stdout). The time ends when
    the process does, as a shell's prompt comes back: its output goes to
    files, not pipes, since the desktop process that wine starts for a
    program's first window keeps the program's standard handles and stays
    about a second after the program has gone, and a pipe would wait for it."""
    seconds, out, _ = run_process_told(argv)
    return seconds, out


def run_process_told(argv):
    """run_process, with what the process told on standard error as well:
    (wall seconds, stdout, stderr)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        status = subprocess.Popen(argv, stdout=out, stderr=err).wait()
        seconds = time.perf_counter() - start
        out.seek(0)
        err.seek(0)
        told = err.read().decode(errors="replace")
        if status != 0:
            raise BenchError(f"{' '.join(argv)} failed with status {status}: {told.strip()}")
        return seconds, out.read().decode(), told


def peak_rss_mib(argv):
    """The peak resident memory of one run, by GNU time: a child forked from
    this interpreter would start its count at the interpreter's own size."""
    with tempfile.NamedTemporaryFile("r", suffix=".rss") as report:
        run_process(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv)
        return int(report.read().split()[-1]) / 1024.0


class Reader:
    """Something the table times. `run` gives (seconds, Found); `check`
    gives the Found of an untimed run with fingerprints; `peak` the peak
    resident memory in MiB, or None. Before each timed run, `prepare`
    sets up what the run must find (untimed), then `settle` seconds pass,
    for a system that must first finish with the process before (one that
    freed a quarter of a gigabyte, a wine server's clean-up)."""

    settle = 0.0
    # False for a floor, which reads no values to check.
    reads_values = True

    def __init__(self, name):
        self.name = name

    def prepare(self):
        pass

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


class ExternalCall(Reader):
    """A peer in a program of its own that times its call inside itself (the
    scripts of bench/peers/): argv_for(path, values) is its command line,
    and it prints one JSON line with "seconds" and "rows"; with `values`, a
    path without its extension, it also writes the two columns it read as
    doubles to values.x and values.y. `available()` says why it cannot run
    here, or None."""

    def __init__(self, name, argv_for, available=None):
        super().__init__(name)
        self.argv_for = argv_for
        self.available = available or (lambda: None)

    def run(self, path):
        _, output = run_process(self.argv_for(path, None))
        found = json.loads(output.splitlines()[-1])
        return found["seconds"], Found(found["rows"], {})

    def columns(self, path):
        """The values it read: (x, y) as numpy arrays."""
        import numpy

        with tempfile.TemporaryDirectory() as folder:
            values = os.path.join(folder, "values")
            run_process(self.argv_for(path, values))
            return numpy.fromfile(values + ".x"), numpy.fromfile(values + ".y")

    def check(self, path):
        x, y = self.columns(path)
        return Found(len(x), {"x": fingerprint(x), "y": fingerprint(y)})

    def peak(self, path):
        return peak_rss_mib(self.argv_for(path, None))


class Floor(Reader):
    """What the machine takes to give the bytes of the file to a program
    that only reads them (cat, wc -l), its output thrown away: no values,
    so the floor of every reader's time rather than a peer."""

    reads_values = False

    def __init__(self, name, argv_for):
        super().__init__(name)
        self.argv_for = argv_for

    def run(self, path):
        start = time.perf_counter()
        subprocess.run(self.argv_for(path), stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start, Found(None, {})

    def peak(self, path):
        return None


def differences(found, reference):
    """Where two readers' columns differ, and by how much: for each column,
    how many values have other bits and the most units in the last place
    between two of them."""
    import numpy

    if len(found[0]) != len(reference[0]):
        return f"{len(found[0])} rows, not {len(reference[0])}"
    parts = []
    for name, a, b in zip(("x", "y"), found, reference):
        bits_a = a.view(numpy.int64)
        bits_b = b.view(numpy.int64)
        other = bits_a != bits_b
        count = int(other.sum())
        if count == 0:
            parts.append(f"{name} the same")
            continue
        # Ordered as integers: the distance in units in the last place
        # between two doubles of the same sign.
        ordered_a = numpy.where(bits_a < 0, numpy.int64(-2**63) - bits_a, bits_a)
        ordered_b = numpy.where(bits_b < 0, numpy.int64(-2**63) - bits_b, bits_b)
        ulps = numpy.abs(ordered_a[other] - ordered_b[other]).max()
        parts.append(f"{name} {count} of {len(a)} ({100.0 * count / len(a):.3f} %), "
                     f"at most {int(ulps)} ulp")
    return "; ".join(parts)


class LibraryCall(Reader):
    """A library call timed inside a Python interpreter of its own, by this
    script's child mode. `key` names the call in CHILD_CALLS; `python`,
    when given, gives the interpreter to run (one whose environment holds
    the library), else it is this script's own."""

    def __init__(self, name, key, settle=0.0, python=None):
        super().__init__(name)
        self.key = key
        self.settle = settle
        self.python = python

    def argv(self, path, key=None):
        python = self.python() if self.python else sys.executable
        return [python, os.path.abspath(__file__), "--child", key or self.key, path]

    def run(self, path):
        _, output = run_process(self.argv(path))
        found = json.loads(output)
        return found["seconds"], Found(found["rows"], found["fingerprints"])

    def peak(self, path):
        return peak_rss_mib(self.argv(path))

    def idle_peak(self, path):
        """The same interpreter with the library imported, before the call."""
        return peak_rss_mib(self.argv(path, self.key + "-idle"))


class NetOf(Reader):
    """The time of `whole` less that of `base`, run back to back on the same
    input (the order turning each round): what `whole` does beyond `base`,
    such as an export of a million rows beyond one of a single row of the
    same worksheet. Its values and peak are `whole`'s."""

    def __init__(self, name, whole, base):
        super().__init__(name)
        self.whole = whole
        self.base = base
        self.settle = max(whole.settle, base.settle)
        self.turn = 0
        # The times of each of the two, for the table's notes.
        self.part_times = {}

    def run(self, path):
        self.turn += 1
        pair = [self.whole, self.base] if self.turn % 2 else [self.base, self.whole]
        times = {}
        for reader in pair:
            reader.prepare()
            time.sleep(reader.settle)
            times[reader], found = reader.run(path)
            if reader is self.whole:
                whole_found = found
        for reader in pair:
            self.part_times.setdefault(reader.name, []).append(times[reader])
        return times[self.whole] - times[self.base], whole_found

    def check(self, path):
        self.base.check(path)
        return self.whole.check(path)

    def peak(self, path):
        return self.whole.peak(path)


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


def timed_load(load):
    """A reader's call: (seconds of the call alone, what it read)."""

    def call(path):
        start = time.perf_counter()
        x, y = load(path)
        seconds = time.perf_counter() - start
        return seconds, {"rows": int(len(x)),
                         "fingerprints": {"x": fingerprint(x), "y": fingerprint(y)}}

    return call


# The numbers that an export writes, for a worksheet file SHEET: the array
# SHEET.npy holds the same doubles, and the file is written beside it.
def save_numpy(path):
    import numpy

    table = numpy.load(path + ".npy")
    out = path + ".numpy-savetxt"
    # A file that is there already would be emptied inside the timed call.
    if os.path.exists(out):
        os.remove(out)
    start = time.perf_counter()
    numpy.savetxt(out, table, fmt="%f", delimiter="\t", newline="\t\r\n")
    seconds = time.perf_counter() - start
    with open(out, "rb") as file:
        rows, digest = data_digest(file.read())
    return seconds, {"rows": rows, "fingerprints": {"data": digest}}


def load_varlomet(path):
    import varlomet

    data = varlomet.read(path)
    return data.x, data.y


# The same numbers through varlomet.write, as two columns (a user's arrays),
# with the titles of the export's file; its digest is of the data lines.
def save_varlomet(path):
    import numpy
    import varlomet

    table = numpy.load(path + ".npy")
    x, y = table[:, 0].copy(), table[:, 1].copy()
    out = path + ".varlomet-write"
    if os.path.exists(out):
        os.remove(out)
    start = time.perf_counter()
    varlomet.write(out, x, y, title="Bench", column_titles=("X", "Y"))
    seconds = time.perf_counter() - start
    rows, digest = export_data_digest(out, 3)
    return seconds, {"rows": rows, "fingerprints": {"data": digest}}


CHILD_CALLS = {
    "numpy.loadtxt": ("numpy", timed_load(load_numpy)),
    "pandas.read_csv": ("pandas", timed_load(load_pandas)),
    "pandas.read_csv-round-trip": (
        "pandas", timed_load(lambda path: load_pandas(path, float_precision="round_trip"))),
    "numpy.savetxt": ("numpy", save_numpy),
    "varlomet.read": ("varlomet", timed_load(load_varlomet)),
    "varlomet.write": ("varlomet", save_varlomet),
}


def child(key, path):
    idle = key.endswith("-idle")
    library, call = CHILD_CALLS[key[:-len("-idle")] if idle else key]
    __import__(library)
    if idle:
        print(json.dumps({}))
        return
    seconds, found = call(path)
    found["seconds"] = seconds
    print(json.dumps(found))


# ---------------------------------------------------------------------------
# Workloads and the table


class Target:
    """`peers` (names) must take at least `ratio` times the subject's median
    (the fastest of them that read the same values, when several)."""

    # Whether its peers are floors, which read no values.
    of_floor = False

    def __init__(self, label, peers, ratio):
        self.label = label
        self.peers = peers
        self.ratio = ratio

    def verdict(self, subject, counted):
        fastest = min(counted, key=lambda e: e.median)
        ratio = fastest.median / subject.median
        met = "met" if ratio >= self.ratio else "NOT met"
        return f"{self.label} ({fastest.reader.name}): {ratio:.2f}x, target {self.ratio:g}x, {met}"


class Overhead(Target):
    """The subject must take at most `ratio` times the median of `peer`: what
    something costs on top of the same work without it."""

    def __init__(self, label, peer, ratio):
        super().__init__(label, [peer], ratio)

    def verdict(self, subject, counted):
        ratio = subject.median / counted[0].median
        met = "met" if ratio <= self.ratio else "NOT met"
        return (f"{self.label} ({counted[0].reader.name}): {ratio:.2f}x the time, "
                f"target at most {self.ratio:g}x, {met}")


class WithinFloor(Overhead):
    """The subject must take at most `ratio` times a floor's median."""

    of_floor = True


class PeerOverPeer(Target):
    """`slower` must take at least `ratio` times the median of `faster`, two
    readers beside the subject: a call inside a process against a peer's
    call. With no ratio, the line tells the ratio alone: a bound that no
    change of ours moves."""

    def __init__(self, label, slower, faster, ratio):
        super().__init__(label, [slower, faster], ratio)
        self.slower = slower
        self.faster = faster

    def verdict(self, subject, counted):
        named = {e.reader.name: e for e in counted}
        if self.slower not in named or self.faster not in named:
            return f"{self.label}: {self.slower} or {self.faster} read other values"
        ratio = named[self.slower].median / named[self.faster].median
        if self.ratio is None:
            return f"{self.label}: {ratio:.2f}x"
        met = "met" if ratio >= self.ratio else "NOT met"
        return f"{self.label}: {ratio:.2f}x, target {self.ratio:g}x, {met}"


class Workload:
    """One row of the table. `make_file()` gives the input's path, making it
    on first use; `available()` says why the workload cannot run here (a
    missing display, a build not made), or None; `megabytes(path)` the
    megabytes that its MB/s count, the input's size unless it says
    otherwise (an export counts what it writes). `wine` marks a workload of
    Windows programs, which bench/run gives a wine server and a display."""

    def __init__(self, name, make_file, subject, peers=(), targets=(), available=None,
                 megabytes=None, wine=False, values=None):
        self.name = name
        # values(path): the subject's columns (x, y), which say where a peer
        # that read other values differs; None where there is no way.
        self.values = values
        self.make_file = make_file
        self.subject = subject
        self.peers = list(peers)
        self.targets = list(targets)
        self.available = available or (lambda: None)
        self.megabytes = megabytes or (lambda path: os.path.getsize(path) / 1e6)
        self.wine = wine

    @property
    def readers(self):
        return [self.subject] + self.peers


class Figure:
    """A row of the table that is a figure rather than a time: `measure()`
    gives [(reader, value text, verdict text)]."""

    wine = False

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
        self.differences = None  # where its values differ from the subject's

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
        subject_values = None
        for reader in workload.readers:
            if getattr(reader, "available", lambda: None)():
                continue
            result = Result(reader)
            if not reader.reads_values:
                result.same = None
            else:
                result.same = (reader is workload.subject or
                               reader.check(path).same_values(reference))
            if result.same is False and workload.values and hasattr(reader, "columns"):
                if subject_values is None:
                    subject_values = workload.values(path)
                result.differences = differences(reader.columns(path), subject_values)
            entries.append(result)
        results[workload] = (path, entries)
        references[workload] = reference
    order = list(results.items())
    # --only may choose figures alone, and then nothing is timed.
    for r in range(rounds if order else 0):
        turned = order[r % len(order):] + order[:r % len(order)]
        for workload, (path, entries) in turned:
            reference = references[workload]
            for result in (entries if r % 2 == 0 else entries[::-1]):
                result.reader.prepare()
                time.sleep(result.reader.settle)
                seconds, found = result.reader.run(path)
                # A timed run that read otherwise than its check is no time.
                if found.rows != reference.rows and result.same:
                    raise BenchError(f"{result.reader.name} read {found.rows} rows of {path}, "
                                     f"not {reference.rows}")
                if result.same and found.sums and reference.sums and found.sums != reference.sums:
                    raise BenchError(f"{result.reader.name} read other sums from {path}")
                if (result.same and found.fingerprints and
                        found.fingerprints != reference.fingerprints):
                    raise BenchError(f"{result.reader.name} found other values in {path} "
                                     f"than in its check")
                result.times.append(seconds)
    for workload, (path, entries) in results.items():
        for result in entries:
            result.peak = result.reader.peak(path)
    return results


def verdicts(workload, entries):
    subject = entries[0]
    lines = []
    for target in workload.targets:
        counted = [e for e in entries[1:] if e.reader.name in target.peers and
                   (e.same or (e.same is None and target.of_floor))]
        if not counted:
            lines.append(f"{target.label}: no peer read the same values")
            continue
        lines.append(target.verdict(subject, counted))
    return lines


def print_table(results, figures, rounds):
    header = (f"{'workload / reader':<46} {'median s':>9} {'spread':>7} {'MB/s':>7} "
              f"{'÷ subject':>9} {'peak MiB':>9}  values")
    print(header)
    print("-" * len(header))
    for workload, (path, entries) in results.items():
        megabytes = workload.megabytes(path)
        print(f"{workload.name} ({megabytes:.0f} MB)")
        subject = entries[0]
        for result in entries:
            ratio = result.median / subject.median
            peak = f"{result.peak:9.1f}" if result.peak is not None else f"{'':>9}"
            values = ("floor" if result.same is None else
                      "same" if result.same else "DIFFER (no ratio counts)")
            print(f"  {result.reader.name:<44} {result.median:9.3f} {result.spread * 100:6.0f}% "
                  f"{megabytes / result.median:7.0f} {ratio:9.2f} {peak}  {values}")
            for part, times in getattr(result.reader, "part_times", {}).items():
                print(f"    of which {part}: {statistics.median(times):.3f} s "
                      f"({min(times):.3f} to {max(times):.3f})")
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


def wine_version():
    try:
        return subprocess.run(["wine", "--version"], capture_output=True, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "no wine"


def load_workloads(args):
    """The workloads and figures that --only and --growth choose."""
    # workloads.py imports this script by its name: let it find this very
    # module, not a second copy with classes of its own.
    sys.modules.setdefault("bench", sys.modules[__name__])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import workloads

    setup = workloads.Setup(os.path.abspath(args.build), os.path.abspath(args.windows_build),
                            args.rows)
    return [w for w in workloads.workloads(setup, args.growth) if args.only in w.name]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--child", nargs=2, metavar=("READER", "FILE"))
    parser.add_argument("--build", default="build/native")
    parser.add_argument("--windows-build", default="build/windows")
    parser.add_argument("--needs-wine", action="store_true",
                        help="print whether the chosen workloads run Windows programs")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--rows", type=int, default=5_000_000)
    parser.add_argument("--growth", action="store_true",
                        help="add the rows for 1 M to 20 M rows (files up to 500 MB)")
    parser.add_argument("--only", default="", help="only the workloads whose name has TEXT")
    args = parser.parse_args()
    if args.child:
        return child(*args.child)

    chosen = load_workloads(args)
    if args.needs_wine:
        print("yes" if any(item.wine for item in chosen) else "no")
        return
    runnable, skipped = [], []
    for item in chosen:
        reason = item.available()
        (skipped if reason else runnable).append((item, reason))
    timed = [w for w, _ in runnable if isinstance(w, Workload)]
    figures = [f for f, _ in runnable if isinstance(f, Figure)]

    print(f"machine: {machine()}")
    print(f"peers: {library_versions()}; files in the page cache (each read once before timing)")
    if any(w.wine for w in timed):
        print(f"Windows programs: 32-bit, under {wine_version()}, as whole wine processes")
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
            if entry.same is False:
                where = f": {entry.differences}" if entry.differences else ""
                print(f"read other values, so no ratio counts: {entry.reader.name} in "
                      f"\"{workload.name}\"{where}")


if __name__ == "__main__":
    main()
