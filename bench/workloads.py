"""The rows of bench/run's table, all in this one place.

A Workload times its subject against its peers on one input file; a Figure
measures a number of its own (memory, instructions). To add a row, add it to
workloads() below; Setup makes the input files and names the programs.

The reader's rows run vxtxt info of the native build; the host's rows run
vxhost.exe of the Windows build under wine, as a user's host runs the
filter: an import, the same import with its progress window under a
display, and an export.
"""

import os
import re
import shutil
import subprocess
import tempfile

from bench import BenchError, ExternalCall, Figure, Floor, Found, LibraryCall, NetOf, Overhead, \
    PeerOverPeer, Program, Reader, Target, WithinFloor, Workload, data_digest, export_data_digest, \
    fingerprint, parse_report, peak_rss_mib, run_process, run_process_told

MIB = 1024 * 1024
# The files here hold a main title and two column titles.
TITLE_LINES = 3
# Before each run of a wine program: the wine server finishes with the
# process before, which may have freed a quarter of a gigabyte.
WINE_SETTLE_SECONDS = 0.3


class CheckProgram(Program):
    """vxtxt check, which tells in its summary how many data lines it read:
    it watches the import's own read of the file, so the fingerprint
    program, which reads through the same read path, stands for its
    values."""

    def run(self, path):
        seconds, output = run_process(self.argv_for(path))
        summary = re.search(r"^summary: (\d+) data lines", output, re.MULTILINE)
        return seconds, Found(int(summary.group(1)) if summary else None, {})

    def check(self, path):
        found = self.run(path)[1]
        checked = parse_report(run_process(self.checked_by(path))[1])
        if checked.rows != found.rows:
            raise BenchError(f"{self.name}: {found.rows} data lines of {path}, its read path's "
                             f"{checked.rows}")
        return checked


class Setup:
    """The build folders whose binaries are measured, and the benchmark's
    files, made in the native build's bench/ folder on first use."""

    def __init__(self, build, windows_build, rows):
        self.build = build
        self.windows_build = windows_build
        self.rows = rows
        self.varlomet_interpreter = None

    def binary(self, name):
        return os.path.join(self.build, "bin", name)

    def windows_binary(self, name):
        return os.path.join(self.windows_build, "bin", name)

    def bench_folder(self):
        folder = os.path.join(self.build, "bench")
        os.makedirs(folder, exist_ok=True)
        return folder

    def data_file(self, name, count, *mode):
        """A file of the generator, made once: the generator writes the
        same bytes every time, so a file of the right name is the right
        file."""
        path = os.path.join(self.bench_folder(), name)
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

    def export_sheet(self, rows):
        """A worksheet file of `rows` x 2 doubles for vxhost's export, and
        beside it (the same name and .npy) numpy's array of the same doubles."""
        path = os.path.join(self.bench_folder(), f"export-values-{rows}.sheet")
        if not (os.path.exists(path) and os.path.exists(path + ".npy")):
            make_export_values(rows, path)
        return path

    def varlomet_python(self):
        """The interpreter of a fresh virtual environment of Debian's Python
        (with its numpy and pandas) that holds the wheel of this checkout's
        python/ package, as a user installs it; made once a run, so that
        the package measured is the code as it stands."""
        if self.varlomet_interpreter is None:
            folder = os.path.join(self.bench_folder(), "varlomet")
            shutil.rmtree(folder, ignore_errors=True)
            source = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                  "python")
            dist, venv = os.path.join(folder, "dist"), os.path.join(folder, "venv")
            run_process(["/usr/bin/python3", "-m", "build", "--no-isolation", "--wheel",
                         "--outdir", dist, source])
            run_process(["/usr/bin/python3", "-m", "venv", "--system-site-packages", venv])
            python = os.path.join(venv, "bin", "python")
            wheels = [os.path.join(dist, name) for name in os.listdir(dist)]
            run_process([python, "-m", "pip", "install", "--quiet", "--no-index", "--no-deps",
                         *wheels])
            self.varlomet_interpreter = python
        return self.varlomet_interpreter

    def export_csv(self, rows):
        """The %f file of `rows` as vxtxt to-csv writes it, made once: the
        CSV that from-csv reads back into the same file."""
        path = os.path.join(self.bench_folder(), f"export-{rows}.csv")
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            run_process([self.binary("vxtxt"), "to-csv", self.export_file(rows), path + ".part"])
            os.replace(path + ".part", path)
        return path

    # The vxtxt that the CSV rows compare with: main before to-csv read in
    # chunks, built by bench/run from that commit's files into the build
    # folder (bench/reference-COMMIT).

    def reference_commit(self):
        return REFERENCE_COMMIT

    def reference_vxtxt(self):
        return os.path.join(self.bench_folder(), f"reference-{REFERENCE_COMMIT}", "src", "build",
                            "native", "bin", "vxtxt")

    def reference_available(self):
        if not os.path.exists(self.reference_vxtxt()):
            return f"{self.reference_vxtxt()} is not built (bench/run builds it)"
        return None

    # The readers.

    def vxtxt_info(self):
        return Program(VXTXT_INFO,
                       lambda path: [self.binary("vxtxt"), "info", path],
                       checked_by=lambda path: [self.binary("vxbench_fingerprint"), path])

    def vxtxt_check(self):
        return CheckProgram("vxtxt check (whole process)",
                            lambda path: [self.binary("vxtxt"), "check", path],
                            checked_by=lambda path: [self.binary("vxbench_fingerprint"), path])

    def literal_reader(self):
        return Program("literal fgets/strtok/strtod (whole process)",
                       lambda path: [self.binary("vxbench_naive"), path])

    def vxtxt_info_on_one_processor(self):
        """vxtxt info as on a machine of one processor: the process may run
        on the first processor that this one may use."""
        first = min(os.sched_getaffinity(0))
        return Program(VXTXT_ONE, lambda path: ["taskset", "-c", str(first), self.binary("vxtxt"),
                                                "info", path],
                       checked_by=lambda path: [self.binary("vxbench_fingerprint"), path])

    def our_values(self, path):
        """The columns that the filter's read path reads, by vxtxt to-csv,
        whose shortest round-trip spelling gives back each double."""
        import numpy

        with tempfile.TemporaryDirectory() as folder:
            csv = os.path.join(folder, "values.csv")
            run_process([self.binary("vxtxt"), "to-csv", path, csv])
            table = numpy.loadtxt(csv, delimiter=",", skiprows=1, usecols=(0, 1))
        return table[:, 0].copy(), table[:, 1].copy()

    # The peers in programs of their own, which bench/run installs.

    def duckdb_modules(self):
        return os.path.join(self.bench_folder(), "duckdb")

    def fread(self, threads):
        script = os.path.join(PEERS, "fread.R")

        def available():
            if shutil.which("Rscript") is None:
                return "R is not installed (Debian r-cran-data.table)"
            return None

        return ExternalCall(
            FREAD_ALL if threads == 0 else FREAD_ONE,
            lambda path, values: ["Rscript", script, path, str(threads)] + ([values] if values else []),
            available)

    def duckdb(self, threads):
        script = os.path.join(PEERS, "duckdb_read_csv.cjs")
        modules = self.duckdb_modules()

        def available():
            if shutil.which("node") is None:
                return "node is not installed"
            if not os.path.isdir(os.path.join(modules, "node_modules", "@duckdb", "node-api")):
                return f"@duckdb/node-api is not installed in {modules} (bench/run installs it)"
            return None

        return ExternalCall(
            DUCKDB_ALL if threads == 0 else DUCKDB_ONE,
            lambda path, values: ["node", script, modules, path, str(threads)] +
            ([values] if values else []),
            available)


    # The host's programs.

    def vxhost(self):
        return self.windows_binary("vxhost.exe")

    def host_available(self, needs_display=False):
        def reason():
            if shutil.which("wine") is None:
                return "wine is not installed"
            if not os.path.exists(self.vxhost()):
                return f"{self.vxhost()} is not built"
            if needs_display and not os.environ.get("DISPLAY"):
                return "no display (bench/run starts an Xvfb)"
            return None

        return reason


VXTXT_INFO = "vxtxt info (whole process)"
PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers")
# The commit whose vxtxt the CSV rows compare with; bench/run builds it.
REFERENCE_COMMIT = "3a59b01"
TO_CSV_REFERENCE = f"vxtxt to-csv of {REFERENCE_COMMIT} (whole process)"
FROM_CSV_REFERENCE = f"vxtxt from-csv of {REFERENCE_COMMIT} (whole process)"
VXTXT_ONE = "vxtxt info on one processor (taskset)"
FREAD_ALL = "data.table::fread, all threads (the call)"
FREAD_ONE = "data.table::fread, one thread (the call)"
DUCKDB_ALL = "DuckDB read_csv, all threads (the call)"
DUCKDB_ONE = "DuckDB read_csv, one thread (the call)"
CAT = "cat > /dev/null (whole process)"
WC = "wc -l (whole process)"
NUMPY = "numpy.loadtxt (the call)"
PANDAS = "pandas.read_csv (the call)"
PANDAS_EXACT = "pandas.read_csv, round_trip (the call)"
LITERAL = "literal fgets/strtok/strtod (whole process)"
SAVETXT = "numpy.savetxt (the call)"
VARLOMET_READ = "varlomet.read (the call)"
VARLOMET_WRITE = "varlomet.write (the call)"
NO_PROGRESS = "vxhost.exe import --no-progress"
IMPORT_CALL = "vxhost.exe, the _ImportData call (--time)"
SHEET_STORES = "the worksheet library's stores alone"


def python_peers():
    return [LibraryCall(NUMPY, "numpy.loadtxt"), LibraryCall(PANDAS, "pandas.read_csv"),
            LibraryCall(PANDAS_EXACT, "pandas.read_csv-round-trip")]


def reader_targets():
    return [Target("8x the faster of numpy and pandas", [NUMPY, PANDAS, PANDAS_EXACT], 8),
            Target("6x the literal reader", [LITERAL], 6),
            Target("4x fread, all threads", [FREAD_ALL], 4),
            Target("4x DuckDB, all threads", [DUCKDB_ALL], 4),
            PeerOverPeer("on one processor, 4x fread on one thread", FREAD_ONE, VXTXT_ONE, 4),
            PeerOverPeer("on one processor, 4x DuckDB on one thread", DUCKDB_ONE, VXTXT_ONE, 4),
            WithinFloor("within 2x of cat", CAT, 2)]


def fastest_peers(setup):
    """The multi-threaded readers, each with all threads and with one, and
    the floor: the machine giving the bytes."""
    return [setup.vxtxt_info_on_one_processor(), setup.fread(0), setup.fread(1), setup.duckdb(0),
            setup.duckdb(1), Floor(CAT, lambda path: ["cat", path]),
            Floor(WC, lambda path: ["wc", "-l", path])]


def millions(rows):
    return f"{rows / 1e6:g} M" if rows >= 1_000_000 else f"{rows / 1e3:g} k"


def reader_workloads(setup):
    rows = setup.rows
    return [
        Workload(f"vxtxt info, {millions(rows)} rows of the export's %f format",
                 lambda: setup.export_file(rows), setup.vxtxt_info(),
                 [setup.literal_reader()] + python_peers() + fastest_peers(setup),
                 reader_targets(), values=setup.our_values),
        Workload(f"vxtxt info, {millions(rows)} rows of 17-significant-digit values",
                 lambda: setup.seventeen_digit_file(rows), setup.vxtxt_info(),
                 [setup.literal_reader()] + python_peers() + fastest_peers(setup),
                 reader_targets(), values=setup.our_values),
        # Once quadratic in the length of a line: each 100-character piece
        # looked for the line feed through the rest of the block again.
        Workload("vxtxt info, a file of one 300 MB line", lambda: setup.one_line_file(300),
                 setup.vxtxt_info()),
    ]


def check_workloads(setup):
    """vxtxt check beside vxtxt info on the same file: what telling each
    line's fate costs on top of the read."""
    rows = setup.rows
    targets = [Overhead("check at most 2x info", VXTXT_INFO, 2)]
    return [
        Workload(f"vxtxt check, {millions(rows)} rows of the export's %f format",
                 lambda: setup.export_file(rows), setup.vxtxt_check(), [setup.vxtxt_info()],
                 targets),
        Workload(f"vxtxt check, {millions(rows)} rows of 17-significant-digit values",
                 lambda: setup.seventeen_digit_file(rows), setup.vxtxt_check(),
                 [setup.vxtxt_info()], targets),
    ]


def python_package_workloads(setup):
    """The Python package against what its users reach for otherwise: the
    reader on the file of the reader's rows, the writer on the values of
    the export's row."""
    rows = setup.rows
    write_rows = 1_000_000
    read = LibraryCall(VARLOMET_READ, "varlomet.read", python=setup.varlomet_python)
    write = LibraryCall(VARLOMET_WRITE, "varlomet.write", python=setup.varlomet_python)
    return [
        Workload(f"varlomet.read, {millions(rows)} rows of the export's %f format",
                 lambda: setup.export_file(rows), read, python_peers(),
                 [Target("8x numpy.loadtxt", [NUMPY], 8),
                  Target("10x pandas.read_csv", [PANDAS, PANDAS_EXACT], 10)]),
        Workload(f"varlomet.write, {millions(write_rows)} rows x 2 of the %f format",
                 lambda: setup.export_sheet(write_rows), write, [LibraryCall(SAVETXT, "numpy.savetxt")],
                 [Target("3x numpy.savetxt", [SAVETXT], 3)],
                 megabytes=lambda path: os.path.getsize(path + ".varlomet-write") / 1e6),
    ]


def varlomet_memory_figure(setup):
    """Peak memory of varlomet.read beyond its arrays (16 bytes a data line
    here) and beyond the interpreter with varlomet (and numpy) imported."""

    def measure():
        rows = setup.rows
        path = setup.export_file(rows)
        arrays = rows * 16 / MIB
        read = LibraryCall(VARLOMET_READ, "varlomet.read", python=setup.varlomet_python)
        extra = read.peak(path) - read.idle_peak(path) - arrays
        verdict = "target +4 MiB: " + ("met" if extra <= 4.0 else "NOT met")
        return [(VARLOMET_READ, f"+{extra:.1f} MiB", verdict)]

    return Figure(f"peak memory of varlomet.read over its arrays ({millions(setup.rows)} rows, "
                  f"{setup.rows * 16 / MIB:.1f} MiB of arrays)", measure)


class DesktopUp:
    """An untimed import of one row, which brings up the desktop process
    that wine starts for a program's first window and keeps for about a
    second after the last one. Before each run of two that a row compares,
    so that both start alike whichever goes first: one that found no
    desktop would pay its start, about 0.2 s."""

    def __init__(self, vxhost, make_file):
        self.vxhost = vxhost
        self.make_file = make_file

    def __call__(self):
        run_process(["wine", self.vxhost, "import", self.make_file(), "--silent", "--no-progress"])


class HostImport(Reader):
    """vxhost.exe import FILE --silent under wine, timed as the whole
    process. Each timed run must print result 0 and the whole file stored
    (its last row), and any further `expect` lines; the check reads every
    stored value from the import's trace (put C R V, V by %.17g, exact)."""

    settle = WINE_SETTLE_SECONDS

    def __init__(self, name, vxhost, options=(), expect=(), desktop_up=None):
        super().__init__(name)
        self.vxhost = vxhost
        self.options = list(options)
        self.expect = list(expect)
        self.desktop_up = desktop_up

    def prepare(self):
        if self.desktop_up:
            self.desktop_up()

    def argv(self, path, *more):
        return ["wine", self.vxhost, "import", path, "--silent"] + self.options + list(more)

    def run(self, path):
        seconds, found, _ = self.run_told(path)
        return seconds, found

    def run_told(self, path, *more):
        """A timed run: (seconds, Found, what it told on standard error)."""
        seconds, out, told = run_process_told(self.argv(path, *more))
        lines = out.splitlines()
        if "result 0x00000000" not in lines or any(line not in lines for line in self.expect):
            raise BenchError(f"{self.name} of {path} printed:\n" + "\n".join(lines[-12:]))
        return seconds, Found(printed_rows(lines), {}), told

    def check(self, path):
        import numpy

        rows = self.run(path)[1].rows
        found = numpy.empty((rows, 2))
        stored = numpy.zeros((rows, 2), dtype=bool)
        process = subprocess.Popen(self.argv(path, "--trace"), stdout=subprocess.PIPE)
        for line in process.stdout:
            if line.startswith(b"put "):
                _, column, row, value = line.split()
                at = (int(row), int(column))
                if at[0] >= rows or at[1] > 1:
                    raise BenchError(f"{self.name} stored a cell beyond {path}: {line!r}")
                found[at] = float(value)
                stored[at] = True
        if process.wait() != 0:
            raise BenchError(f"{self.name} --trace of {path} failed")
        if not stored.all():
            raise BenchError(f"{self.name} did not store every cell of {path}")
        return Found(rows, {"x": fingerprint(found[:, 0]), "y": fingerprint(found[:, 1])})

    def peak(self, path):
        return peak_rss_mib(self.argv(path))


def call_seconds(name, call, told):
    """The time of the filter's call that vxhost --time told."""
    found = re.findall(r"^vxhost: " + call + r" took ([0-9.]+) s$", told, re.MULTILINE)
    if len(found) != 1:
        raise BenchError(f"{name}: vxhost --time told no one time of {call}: {told!r}")
    return float(found[0])


class HostImportCall(HostImport):
    """The _ImportData call alone of the same import, as vxhost --time
    tells it, without wine's start of the process, the host window and the
    exit."""

    def run(self, path):
        _, found, told = self.run_told(path, "--time")
        return call_seconds(self.name, "_ImportData", told), found


def printed_rows(lines):
    """The rows of the worksheet that vxhost printed, from the row number of
    its last table line (the line before the result)."""
    table = [line for line in lines if line[:1] == " " or line[:1].isdigit()]
    try:
        return int(table[-1].split()[0]) + 1
    except (IndexError, ValueError):
        raise BenchError("vxhost printed no table of cells") from None


class SheetStores(Reader):
    """The worksheet library's side of the same import alone: every cell
    stored as the import stores it, by CellSetNumber and SheetPutCell, into
    a new worksheet of our vx~sheet.dll (bench/sheet_stores), timed without
    the file's read. What the import call cannot go below, however fast the
    filter reads."""

    settle = WINE_SETTLE_SECONDS

    def __init__(self, name, program):
        super().__init__(name)
        self.program = program

    def run(self, path):
        _, out, told = run_process_told(["wine", self.program, path])
        found = re.findall(r"^stores ([0-9.]+) s\r?$", told, re.MULTILINE)
        printed = dict(line.split() for line in out.splitlines())
        if len(found) != 1 or set(printed) != {"rows", "x", "y"}:
            raise BenchError(f"{self.name} of {path} printed:\n{out}{told}")
        return float(found[0]), Found(int(printed["rows"]), {"x": int(printed["x"]),
                                                            "y": int(printed["y"])})


class HostExport(Reader):
    """vxhost.exe export SHEET OUT of the rows 0 to `last_row` of columns 0
    and 1, timed as the whole wine process. The file written is removed
    before each run (emptying a 47 MB file inside the timed run would cost
    more than writing a row); what it found is its data lines' digest."""

    settle = WINE_SETTLE_SECONDS

    def __init__(self, name, vxhost, last_row=None, desktop_up=None):
        super().__init__(name)
        self.vxhost = vxhost
        self.last_row = last_row
        self.desktop_up = desktop_up

    def prepare(self):
        if self.desktop_up:
            self.desktop_up()

    def out(self, path):
        return path + (".vxhost-export" if self.last_row is None else ".vxhost-export-part")

    def argv(self, path):
        last = self.last_row if self.last_row is not None else sheet_rows(path) - 1
        return ["wine", self.vxhost, "export", path, self.out(path), "--block", f"0,0,1,{last}"]

    def run(self, path):
        seconds, found, _ = self.run_told(path)
        return seconds, found

    def run_told(self, path, *more):
        """A timed run: (seconds, Found, what it told on standard error)."""
        out = self.out(path)
        if os.path.exists(out):
            os.remove(out)
        seconds, printed, told = run_process_told(self.argv(path) + list(more))
        if printed != "result 0\n":
            raise BenchError(f"{self.name} of {path} printed {printed!r}")
        rows, digest = export_data_digest(out, TITLE_LINES)
        return seconds, Found(rows, {"data": digest}), told

    def peak(self, path):
        return peak_rss_mib(self.argv(path))


class HostExportCall(HostExport):
    """The _ExportData call alone of the same export, as vxhost --time
    tells it: without the worksheet file's load, wine's start and the exit."""

    def run(self, path):
        _, found, told = self.run_told(path, "--time")
        return call_seconds(self.name, "_ExportData", told), found


def sheet_rows(path):
    return int(re.search(r"-(\d+)\.sheet$", path).group(1))


def make_export_values(rows, path):
    """The worksheet file and the numpy array of the same `rows` x 2 doubles
    (%.17g, as Python's repr writes them, is exact), from a fixed seed."""
    import numpy

    random = numpy.random.default_rng(20261224)
    table = numpy.column_stack([numpy.arange(rows) * 0.001, random.uniform(-1e5, 1e5, rows)])
    # Values whose "%f" is hard to get right, once every 97 rows: halves of
    # the seventh decimal, -0.0, the smallest subnormal, values that round
    # up into a new digit, a half beyond 2^31 and magnitudes of 16 to 23
    # digits. A field too long for a line (1e300, -DBL_MAX) would make the
    # export say that its file cannot be read back, a message box that waits
    # for a person: the tests write those.
    hard = [0.0078125, -0.0234375, -0.0, 5e-324, 4503599627370495.5, -1.2345678901234567e20,
            0.9999995, 999999.9999999, 2147483647.9999995, 1e23]
    for i, row in enumerate(range(0, rows, 97)):
        table[row, 1] = hard[i % len(hard)]
    numpy.save(path + ".part.npy", table)
    with open(path + ".part", "w") as out:
        out.write("title Bench\ncolumn-title 0 X\ncolumn-title 1 Y\n")
        for row, (x, y) in enumerate(table):
            out.write(f"number 0 {row} {x!r}\nnumber 1 {row} {y!r}\n")
    os.replace(path + ".part.npy", path + ".npy")
    os.replace(path + ".part", path)


def host_workloads(setup):
    vxhost = setup.vxhost()
    progress_rows = 1_000_000
    export_rows = 1_000_000
    # The rows that compare two runs of vxhost start each with wine's
    # desktop up; the import against numpy starts as a user's first run does.
    desktop_up = DesktopUp(vxhost, lambda: setup.export_file(1))
    shown = HostImport("vxhost.exe import, progress window shown", vxhost, ["--report-windows"],
                       ["host-window top-level", "progress-window shown-owned-by-host"],
                       desktop_up)
    unseen = HostImport(NO_PROGRESS, vxhost, ["--no-progress", "--report-windows"],
                        ["host-window top-level"], desktop_up)
    export = NetOf("vxhost.exe export, net of one row",
                   HostExport("vxhost.exe export, the rows", vxhost, desktop_up=desktop_up),
                   HostExport("vxhost.exe export, one row", vxhost, last_row=0,
                              desktop_up=desktop_up))
    return [
        Workload(f"vxhost import --silent, {millions(setup.rows)} rows of the %f format",
                 lambda: setup.export_file(setup.rows),
                 HostImport("vxhost.exe import (whole wine process)", vxhost),
                 [HostImportCall(IMPORT_CALL, vxhost),
                  SheetStores(SHEET_STORES, setup.windows_binary("vxbench_sheet_stores.exe")),
                  LibraryCall(NUMPY, "numpy.loadtxt", WINE_SETTLE_SECONDS)],
                 [Target("1.5x the numpy call", [NUMPY], 1.5),
                  PeerOverPeer("the _ImportData call 5x the numpy call", NUMPY, IMPORT_CALL, 5),
                  PeerOverPeer("the stores alone, the most the call can reach", NUMPY,
                               SHEET_STORES, None)],
                 setup.host_available(), wine=True),
        Workload(f"vxhost import, {millions(progress_rows)} rows, progress window under a display",
                 lambda: setup.export_file(progress_rows), shown, [unseen],
                 [Overhead("the progress window", NO_PROGRESS, 1.2)],
                 setup.host_available(needs_display=True), wine=True),
        Workload(f"vxhost export, {millions(export_rows)} rows x 2 of the %f format",
                 lambda: setup.export_sheet(export_rows), export,
                 [HostExportCall("vxhost.exe, the _ExportData call (--time)", vxhost,
                                 desktop_up=desktop_up),
                  LibraryCall(SAVETXT, "numpy.savetxt", WINE_SETTLE_SECONDS)],
                 [Target("3x the numpy call", [SAVETXT], 3)], setup.host_available(),
                 megabytes=lambda path: os.path.getsize(path + ".numpy-savetxt") / 1e6, wine=True),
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
    calls) for one vxtxt info of the file, per row. On one processor, so
    that both passes read in one piece: the threads of a read in parts start
    outside the passes' functions, and callgrind would not count them."""
    one = str(min(os.sched_getaffinity(0)))
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["taskset", "-c", one, "valgrind", "--tool=callgrind",
                        f"--callgrind-out-file={out}",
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
            data = instructions_per_row(setup, path, rows, "vxformat::internal::ReadDataLinesTuned*")
            scan = instructions_per_row(setup, path, rows, "vxformat::internal::ScanHeaderTuned*")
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


class CsvCommand(Reader):
    """vxtxt to-csv FILE OUT or from-csv CSV OUT --title Title, timed as the
    whole process; OUT is removed before each run (outside the time), and
    what it found is the digest of OUT's bytes, its lines as its rows."""

    def __init__(self, name, vxtxt, command):
        super().__init__(name)
        self.vxtxt = vxtxt
        self.command = command

    def out(self, path):
        return f"{path}.{self.command}-{os.path.basename(os.path.dirname(self.vxtxt()))}"

    def argv(self, path):
        options = ["--title", "Title"] if self.command == "from-csv" else []
        return [self.vxtxt(), self.command, path, self.out(path)] + options

    def run(self, path):
        out = self.out(path)
        if os.path.exists(out):
            os.remove(out)
        seconds, _ = run_process(self.argv(path))
        with open(out, "rb") as file:
            rows, digest = data_digest(file.read())
        os.remove(out)
        return seconds, Found(rows, {"bytes": digest})

    def peak(self, path):
        peak = peak_rss_mib(self.argv(path))
        os.remove(self.out(path))
        return peak


def csv_workloads(setup):
    """to-csv and from-csv of the reader's %f file against the vxtxt of the
    reference commit, whose bytes they must write to the bit."""
    rows = setup.rows
    ours = lambda: setup.binary("vxtxt")
    reference = setup.reference_vxtxt
    return [
        Workload(f"vxtxt to-csv, {millions(rows)} rows of the export's %f format",
                 lambda: setup.export_file(rows), CsvCommand("vxtxt to-csv (whole process)", ours,
                                                             "to-csv"),
                 [CsvCommand(TO_CSV_REFERENCE, reference, "to-csv")],
                 [Target(f"3x the to-csv of {REFERENCE_COMMIT}", [TO_CSV_REFERENCE], 3)],
                 setup.reference_available),
        Workload(f"vxtxt from-csv, the CSV of {millions(rows)} rows of the %f format",
                 lambda: setup.export_csv(rows), CsvCommand("vxtxt from-csv (whole process)", ours,
                                                            "from-csv"),
                 [CsvCommand(FROM_CSV_REFERENCE, reference, "from-csv")], [],
                 setup.reference_available),
    ]


def csv_memory_figure(setup):
    """Peak memory of to-csv on files of 5 M and 20 M rows, ours and the
    reference's: ours must not grow with the file."""

    def measure():
        lines = []
        for rows in (5_000_000, 20_000_000):
            path = setup.export_file(rows)
            ours = CsvCommand("vxtxt to-csv", lambda: setup.binary("vxtxt"), "to-csv").peak(path)
            theirs = CsvCommand("reference", setup.reference_vxtxt, "to-csv").peak(path)
            lines.append((f"vxtxt to-csv, {millions(rows)} rows", f"{ours:.1f} MiB",
                          f"{REFERENCE_COMMIT}: {theirs:.1f} MiB"))
        return lines

    return Figure("peak memory of vxtxt to-csv (GNU time)", measure, setup.reference_available)


def workloads(setup, growth):
    rows = (reader_workloads(setup) + check_workloads(setup) + csv_workloads(setup) +
            python_package_workloads(setup) + host_workloads(setup) +
            [memory_figure(setup), csv_memory_figure(setup), varlomet_memory_figure(setup),
             callgrind_figure(setup)])
    if growth:
        rows.append(growth_figure(setup))
    return rows
