"""The rows of bench/run's table, all in this one place.

A Workload times its subject against its peers on one input file; a Figure
measures a number of its own (memory, instructions). To add a row, add it to
workloads() below; Setup makes the input files and names the programs.
"""

import os
import re
import subprocess
import tempfile

from bench import BenchError, Figure, LibraryCall, Program, Target, Workload, peak_rss_mib, \
    run_process

MIB = 1024 * 1024


class Setup:
    """The build folder whose binaries are measured, and the benchmark's
    files, made in its bench/ folder on first use."""

    def __init__(self, build, rows):
        self.build = build
        self.rows = rows

    def binary(self, name):
        return os.path.join(self.build, "bin", name)

    def data_file(self, name, count, *mode):
        """A file of the generator, made once: the generator writes the
        same bytes every time, so a file of the right name is the right
        file."""
        folder = os.path.join(self.build, "bench")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            part = path + ".part"
            run_process([self.binary("vxbench_make_file"), part, str(count), *mode])
            os.replace(part, path)
        return path

    def export_file(self, rows):
        return self.data_file(f"export-{rows}.dat", rows)

    def seventeen_digit_file(self, rows):
        return self.data_file(f"digits17-{rows}.dat", rows, "--17")

    def one_line_file(self, megabytes):
        return self.data_file(f"one-line-{megabytes}MB.dat", megabytes * 1000 * 1000,
                              "--one-line")

    # The readers.

    def vxtxt_info(self):
        return Program("vxtxt info (whole process)",
                       lambda path: [self.binary("vxtxt"), "info", path],
                       checked_by=lambda path: [self.binary("vxbench_fingerprint"), path])

    def literal_reader(self):
        return Program("literal fgets/strtok/strtod (whole process)",
                       lambda path: [self.binary("vxbench_naive"), path])


NUMPY = "numpy.loadtxt (the call)"
PANDAS = "pandas.read_csv (the call)"
PANDAS_EXACT = "pandas.read_csv, round_trip (the call)"
LITERAL = "literal fgets/strtok/strtod (whole process)"


def python_peers():
    return [LibraryCall(NUMPY, "numpy.loadtxt"), LibraryCall(PANDAS, "pandas.read_csv"),
            LibraryCall(PANDAS_EXACT, "pandas.read_csv-round-trip")]


def reader_targets():
    return [Target("8x the faster of numpy and pandas", [NUMPY, PANDAS, PANDAS_EXACT], 8),
            Target("6x the literal reader", [LITERAL], 6)]


def millions(rows):
    return f"{rows / 1e6:g} M" if rows >= 1_000_000 else f"{rows / 1e3:g} k"


def reader_workloads(setup):
    rows = setup.rows
    return [
        Workload(f"vxtxt info, {millions(rows)} rows of the export's %f format",
                 lambda: setup.export_file(rows), setup.vxtxt_info(),
                 [setup.literal_reader()] + python_peers(), reader_targets()),
        Workload(f"vxtxt info, {millions(rows)} rows of 17-significant-digit values",
                 lambda: setup.seventeen_digit_file(rows), setup.vxtxt_info(),
                 [setup.literal_reader()] + python_peers(), reader_targets()),
        # Once quadratic in the length of a line: each 100-character piece
        # looked for the line feed through the rest of the block again.
        Workload("vxtxt info, a file of one 300 MB line", lambda: setup.one_line_file(300),
                 setup.vxtxt_info()),
    ]


def memory_figure(setup):
    """Peak memory beyond the column arrays (16 bytes a data line here):
    vxtxt info's whole process, and numpy's call beyond its interpreter with
    numpy imported."""

    def measure():
        rows = setup.rows
        path = setup.export_file(rows)
        arrays = rows * 16 / MIB
        vxtxt = peak_rss_mib([setup.binary("vxtxt"), "info", path]) - arrays
        numpy = LibraryCall(NUMPY, "numpy.loadtxt")
        numpy_extra = numpy.peak(path) - numpy.idle_peak(path) - arrays
        verdict = "target +2 MiB: " + ("met" if vxtxt <= 2.0 else "NOT met")
        return [("vxtxt info (whole process)", f"+{vxtxt:.1f} MiB", verdict),
                (NUMPY, f"+{numpy_extra:.1f} MiB", "")]

    return Figure(f"peak memory over the column arrays ({millions(setup.rows)} rows, "
                  f"{setup.rows * 16 / MIB:.1f} MiB of arrays)", measure)


def callgrind_available():
    return None if os.path.exists("/usr/bin/valgrind") else "valgrind is not installed"


def instructions_per_row(setup, path, rows, function):
    """Instructions that callgrind counts inside `function` (and what it
    calls) for one vxtxt info of the file, per row."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                        f"--toggle-collect={function}", setup.binary("vxtxt"), "info", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(out) as counts:
            for line in counts:
                found = re.match(r"(?:summary|totals): (\d+)", line)
                if found:
                    return int(found.group(1)) / rows
    raise BenchError(f"callgrind counted nothing in {function}")


def callgrind_figure(setup):
    rows = 500_000

    def measure():
        lines = []
        for label, path in (("%f", setup.export_file(rows)),
                            ("17 significant digits", setup.seventeen_digit_file(rows))):
            data = instructions_per_row(setup, path, rows, "vxformat_internal::ReadDataLinesTuned*")
            scan = instructions_per_row(setup, path, rows, "vxformat_internal::ScanHeaderTuned*")
            lines.append((f"{label}: data pass", f"{data:.0f} per row", "target: near 100"))
            lines.append((f"{label}: header scan", f"{scan:.0f} per row", ""))
        return lines

    return Figure(f"instructions per row, callgrind, vxtxt info of {millions(rows)} rows", measure,
                  callgrind_available)


def growth_figure(setup, rounds=3):
    """vxtxt info from 1 M to 20 M rows of the %f format: the time per row
    must stay flat."""
    sizes = [1_000_000, 2_000_000, 5_000_000, 10_000_000, 20_000_000]

    def measure():
        paths = {rows: setup.export_file(rows) for rows in sizes}
        times = {rows: [] for rows in sizes}
        reader = setup.vxtxt_info()
        for _ in range(rounds):
            for rows in sizes:
                times[rows].append(reader.run(paths[rows])[0])
        per_row = {rows: sorted(times[rows])[len(times[rows]) // 2] / rows * 1e9 for rows in sizes}
        first = per_row[sizes[0]]
        return [(f"{millions(rows)} rows", f"{per_row[rows]:.1f} ns per row",
                 f"{per_row[rows] / first:.2f} of 1 M's") for rows in sizes]

    return Figure(f"growth of vxtxt info, medians of {rounds} interleaved rounds", measure)


def workloads(setup, growth):
    rows = reader_workloads(setup) + [memory_figure(setup), callgrind_figure(setup)]
    if growth:
        rows.append(growth_figure(setup))
    return rows
