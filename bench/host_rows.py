#!/usr/bin/env python3
"""Times our host, vxhost.exe under wine, against numpy on the host's side
of an import and an export, and prints one table.

Rows (each a whole wine process of vxhost; the numpy peers timed inside
their Python process around the call alone):
  import    vxhost import FILE --silent  against numpy.loadtxt of FILE
  progress  vxhost import FILE1M --silent with its progress window under the
            display against the same import with --no-progress
  export    vxhost export of N rows x 2, net of a one-row export of the same
            worksheet, against numpy.savetxt of the same doubles written as
            the export writes them (fmt "%f", delimiter tab, newline tab CR LF)

Every contender runs once per round, the rounds interleaved: the
contenders of a row run back to back, the first of them taking turns, and
the rows take turns to start a round, so that a slower spell of a shared
machine falls on all of them alike; the table shows the
median and the spread (lowest to highest) of each. Before a time counts, what
was computed is checked: every value that vxhost stored against numpy's
array (once, through vxhost's trace), every round's printed result, and
every export's bytes against numpy's file.

  host_rows.py --vxhost PATH --import-file FILE --progress-file FILE
               --work DIR [--rounds N] [--export-rows N]
  host_rows.py --child loadtxt FILE [--save ARRAY.npy]     (one child)
  host_rows.py --child savetxt ARRAY.npy OUT               (one child)
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

# The benchmark's own way of running a process to its end: (wall seconds,
# stdout text).
from bench import run_process as run

TITLE_LINES = 3  # the files here hold a main title and two column titles
SETTLE_SECONDS = 0.3


def child(args):
    """One numpy call, timed around the call alone; prints its seconds."""
    import numpy

    if args.child == "loadtxt":
        start = time.perf_counter()
        table = numpy.loadtxt(args.paths[0], skiprows=TITLE_LINES, delimiter="\t", usecols=(0, 1))
        seconds = time.perf_counter() - start
        if args.save:
            numpy.save(args.save, table)
    else:
        table = numpy.load(args.paths[0])
        start = time.perf_counter()
        numpy.savetxt(args.paths[1], table, fmt="%f", delimiter="\t", newline="\t\r\n")
        seconds = time.perf_counter() - start
    print(json.dumps({"seconds": seconds}))


def numpy_child(*words):
    me = [sys.executable, os.path.abspath(__file__), "--child"]
    _, out = run(me + list(words))
    return json.loads(out)["seconds"]


class Contender:
    """One program of a row: its times, one a round, each after its check."""

    def __init__(self, name, measure):
        self.name, self.measure, self.times = name, measure, []

    def round(self):
        # A moment for the system to finish with the process before, which
        # may have freed a quarter of a gigabyte.
        time.sleep(SETTLE_SECONDS)
        self.times.append(self.measure())

    def median(self):
        return statistics.median(self.times)

    def spread(self):
        return f"{min(self.times):.3f}-{max(self.times):.3f}"


def vxhost_import(vxhost, path, rows, options, expect_lines=()):
    """Times one import and checks what it printed: the whole file stored
    (the table's rows left out), result 0 and any further lines asked for."""

    def measure():
        seconds, out = run(["wine", vxhost, "import", path, "--silent"] + options)
        lines = out.splitlines()
        left_out = f"... {rows - 15} rows left out"
        if left_out not in lines or "result 0x00000000" not in lines:
            sys.exit(f"host_rows.py: vxhost import of {path} printed:\n" + "\n".join(lines[-20:]))
        for line in expect_lines:
            if line not in lines:
                sys.exit(f"host_rows.py: vxhost import did not print {line!r}")
        return seconds

    return measure


def check_every_stored_value(vxhost, path, work):
    """vxhost's trace of the import names every stored value by %.17g;
    they must be numpy's array, double for double, at their rows."""
    import numpy

    saved = os.path.join(work, "loadtxt.npy")
    numpy_child("loadtxt", path, "--save", saved)
    expected = numpy.load(saved)
    found = numpy.empty_like(expected)
    stored = 0
    process = subprocess.Popen(["wine", vxhost, "import", path, "--silent", "--trace"],
                               stdout=subprocess.PIPE)
    for line in process.stdout:
        if line.startswith(b"put "):
            _, column, row, value = line.split()
            found[int(row), int(column)] = float(value)
            stored += 1
    if process.wait() != 0 or stored != expected.size:
        sys.exit(f"host_rows.py: vxhost stored {stored} values, numpy read {expected.size}")
    if not numpy.array_equal(found.view(numpy.uint64), expected.view(numpy.uint64)):
        sys.exit("host_rows.py: vxhost stored other values than numpy read")


def make_export_values(rows, work):
    """A worksheet of `rows` x 2 doubles for both exporters: the numpy array,
    and the worksheet file that holds the same doubles (%.17g is exact).
    Made once for each row count, from a fixed seed."""
    import numpy

    values = os.path.join(work, f"export-values-{rows}.npy")
    sheet = os.path.join(work, f"export-{rows}.sheet")
    if os.path.exists(values) and os.path.exists(sheet):
        return values, sheet
    random = numpy.random.default_rng(20261224)
    table = numpy.column_stack([numpy.arange(rows) * 0.001, random.uniform(-1e5, 1e5, rows)])
    # Values whose "%f" is hard to get right, once every 97 rows.
    hard = [0.0078125, -0.0234375, -0.0, 5e-324, 1e300, -1.7976931348623157e308, 0.9999995,
            999999.9999999, 2147483647.9999995, 1e23]
    for i, row in enumerate(range(0, rows, 97)):
        table[row, 1] = hard[i % len(hard)]
    numpy.save(values, table)
    with open(sheet + ".part", "w") as out:
        out.write("title Bench\ncolumn-title 0 X\ncolumn-title 1 Y\n")
        for row, (x, y) in enumerate(table):
            out.write(f"number 0 {row} {x!r}\nnumber 1 {row} {y!r}\n")
    os.replace(sheet + ".part", sheet)
    return values, sheet


def remove_if_there(path):
    if os.path.exists(path):
        os.remove(path)


def data_bytes(path):
    """The data lines of an export file: without its title lines and the
    empty line that closes it."""
    with open(path, "rb") as file:
        content = file.read()
    start = 0
    for _ in range(TITLE_LINES):
        start = content.index(b"\r\n", start) + 2
    if not content.endswith(b"\r\n\r\n"):
        sys.exit(f"host_rows.py: {path} does not end in an empty line")
    return content[start:-2]


def export_contenders(vxhost, rows, work):
    values, sheet = make_export_values(rows, work)
    out = os.path.join(work, "vxhost-export.dat")
    peer_out = os.path.join(work, "numpy-export.dat")
    # numpy's file once, before any round: every later file of either
    # exporter must be it.
    reference_path = os.path.join(work, "numpy-reference.dat")
    numpy_child("savetxt", values, reference_path)
    with open(reference_path, "rb") as file:
        reference = file.read()

    def export(last_row):
        # A file that is there already would be emptied inside the timed
        # call: dropping 47 MB from the page cache takes longer than writing
        # a row.
        remove_if_there(out)
        seconds, printed = run(["wine", vxhost, "export", sheet, out, "--block",
                                f"0,0,1,{last_row}"])
        if printed != "result 0\n":
            sys.exit(f"host_rows.py: vxhost export printed {printed!r}")
        return seconds

    def whole():
        seconds = export(rows - 1)
        if data_bytes(out) != reference:
            sys.exit("host_rows.py: vxhost's export and numpy's file differ")
        return seconds

    def savetxt():
        remove_if_there(peer_out)
        seconds = numpy_child("savetxt", values, peer_out)
        with open(peer_out, "rb") as file:
            if file.read() != reference:
                sys.exit("host_rows.py: numpy.savetxt wrote another file than before")
        return seconds

    return (Contender("numpy.savetxt (the call)", savetxt),
            Contender(f"vxhost export {rows} rows x 2", whole),
            Contender("vxhost export 1 row x 2 (same worksheet)", lambda: export(0)))


def rows_of(path):
    with open(path, "rb") as file:
        return sum(1 for _ in file) - TITLE_LINES - 1


def print_table(entries, rounds):
    print(f"vxhost.exe under {subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()}; "
          f"{rounds} interleaved rounds, medians, spread lowest-highest, page cache warm")
    print()
    header = (f"{'workload':<52} {'median s':>9} {'spread s':>13}   {'peer':<40} {'median s':>9} "
              f"{'spread s':>13} {'ratio':>7} {'target':>7}")
    print(header)
    print("-" * len(header))
    for name, mine, mine_spread, peer, ratio, target, met in entries:
        peer_name, peer_median, peer_spread = peer
        print(f"{name:<52} {mine:>9.3f} {mine_spread:>13}   {peer_name:<40} {peer_median:>9.3f} "
              f"{peer_spread:>13} {ratio:>6.2f}x {target:>7} {'met' if met else 'NOT MET'}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--child", choices=["loadtxt", "savetxt"])
    parser.add_argument("--save")
    parser.add_argument("--vxhost")
    parser.add_argument("--import-file")
    parser.add_argument("--progress-file")
    parser.add_argument("--work")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--export-rows", type=int, default=1000000)
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    if args.child:
        return child(args)

    os.makedirs(args.work, exist_ok=True)
    import_rows, progress_rows = rows_of(args.import_file), rows_of(args.progress_file)
    check_every_stored_value(args.vxhost, args.import_file, args.work)

    loadtxt = Contender("numpy.loadtxt (the call)",
                        lambda: numpy_child("loadtxt", args.import_file))
    silent = Contender(f"vxhost import {import_rows} rows --silent",
                       vxhost_import(args.vxhost, args.import_file, import_rows, []))
    # Both under the display, the window checked to have been shown.
    shown = Contender(f"vxhost import {progress_rows} rows, progress shown",
                      vxhost_import(args.vxhost, args.progress_file, progress_rows,
                                    ["--report-windows"],
                                    ["host-window top-level", "progress-window shown-owned-by-host"]))
    unseen = Contender(f"vxhost import {progress_rows} rows --no-progress",
                       vxhost_import(args.vxhost, args.progress_file, progress_rows,
                                     ["--no-progress", "--report-windows"],
                                     ["host-window top-level"]))
    savetxt, whole, one_row = export_contenders(args.vxhost, args.export_rows, args.work)
    # The contenders of a row run one after the other, the first of them
    # taking turns; the rows take turns to start a round.
    rows = [[silent, loadtxt], [shown, unseen], [whole, one_row, savetxt]]
    contenders = [contender for row in rows for contender in row]
    for r in range(args.rounds):
        for row in rows[r % len(rows):] + rows[:r % len(rows)]:
            for contender in (row if r % 2 == 0 else row[::-1]):
                contender.round()

    net = [w - o for w, o in zip(whole.times, one_row.times)]
    net_median = statistics.median(net)
    entries = [
        (silent.name + " (whole process)", silent.median(), silent.spread(),
         (loadtxt.name, loadtxt.median(), loadtxt.spread()),
         loadtxt.median() / silent.median(), ">=1.5x", loadtxt.median() / silent.median() >= 1.5),
        (shown.name, shown.median(), shown.spread(),
         (unseen.name, unseen.median(), unseen.spread()),
         shown.median() / unseen.median(), "<=1.2x", shown.median() / unseen.median() <= 1.2),
        (f"vxhost export {args.export_rows} rows x 2, net of 1 row", net_median,
         f"{min(net):.3f}-{max(net):.3f}", (savetxt.name, savetxt.median(), savetxt.spread()),
         savetxt.median() / net_median, ">=3x", savetxt.median() / net_median >= 3),
    ]
    print_table(entries, args.rounds)
    print()
    print(f"export: whole {whole.median():.3f} s ({whole.spread()}), one row {one_row.median():.3f} s "
          f"({one_row.spread()}); the data lines byte for byte numpy's in every round")
    print("import: every value vxhost stored is numpy's double, checked once through its trace; "
          "the progress ratio is shown / --no-progress, the others peer / vxhost")
    print("every time, in seconds, by round:")
    for contender in contenders:
        print(f"  {contender.name:<44} " + " ".join(f"{t:.3f}" for t in contender.times))


if __name__ == "__main__":
    main()
