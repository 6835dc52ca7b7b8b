#!/usr/bin/env python3
"""Times vxtxt info against the obvious alternatives on one export file.

Every reader runs in a process of its own, several times; the table shows
the best time of each, its throughput, its ratio to vxtxt and the peak
resident memory of one further run. vxtxt and the naive baseline are
timed as whole processes; numpy.loadtxt and pandas.read_csv as the call
alone, inside their Python process, so the interpreter's start-up and the
library imports count against vxtxt only. Each reader's row count and
column sums are checked against vxtxt's, so that a fast wrong read cannot
pass for a fast read.

  compare.py --vxtxt PATH --naive PATH --runs N FILE
  compare.py --load numpy|pandas|numpy-idle|pandas-idle FILE   (one child)
"""

import argparse
import json
import os
import platform
import subprocess
import sys
import tempfile
import time


def load_in_child(library, path):
    """Reads the file with one library; prints seconds, rows and sums."""
    if library.startswith("numpy"):
        import numpy

        if library.endswith("-idle"):
            return print(json.dumps({}))
        start = time.perf_counter()
        table = numpy.loadtxt(path, skiprows=3, delimiter="\t", usecols=(0, 1))
        seconds = time.perf_counter() - start
        x, y = table[:, 0], table[:, 1]
    else:
        import pandas

        if library.endswith("-idle"):
            return print(json.dumps({}))
        start = time.perf_counter()
        frame = pandas.read_csv(path, sep="\t", skiprows=3, header=None, usecols=[0, 1])
        seconds = time.perf_counter() - start
        x, y = frame[0].to_numpy(), frame[1].to_numpy()
    print(json.dumps({"seconds": seconds, "rows": int(len(x)),
                      "sum_x": float(x.sum()), "sum_y": float(y.sum())}))


def run(argv):
    """Runs a process to its end: (wall seconds, stdout)."""
    start = time.perf_counter()
    child = subprocess.run(argv, stdout=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if child.returncode != 0:
        sys.exit(f"compare.py: {' '.join(argv)} failed with status {child.returncode}")
    return seconds, child.stdout.decode()


def peak_rss_mb(argv):
    """The peak resident memory of one more run, measured by GNU time: a
    child forked from this interpreter would start its count at the
    interpreter's own size."""
    with tempfile.NamedTemporaryFile("r", suffix=".rss") as report:
        run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv)
        return int(report.read().split()[-1]) / 1024.0


def parse_sums(text):
    """rows, sum x and sum y from the output of vxtxt info or the baseline."""
    fields = {}
    for line in text.splitlines():
        words = line.split()
        if words[:1] == ["data-lines"]:
            fields["rows"] = int(words[1])
        elif words[:1] == ["sum"] and words[1] in ("x", "y"):
            fields["sum_" + words[1]] = float(words[2])
    return fields


def measure(name, argv, runs, timed_inside):
    best, found = None, None
    for _ in range(runs):
        seconds, output = run(argv)
        if timed_inside:
            found = json.loads(output)
            seconds = found["seconds"]
        else:
            found = parse_sums(output)
        best = seconds if best is None else min(best, seconds)
    return {"name": name, "seconds": best, "rss": peak_rss_mb(argv), "found": found}


def agrees(found, expected):
    if found.get("rows") != expected["rows"]:
        return False
    for key in ("sum_x", "sum_y"):
        scale = max(abs(expected[key]), 1.0)
        # numpy and pandas add pairwise, vxtxt in file order.
        if abs(found[key] - expected[key]) > 1e-9 * scale:
            return False
    return True


def cpu_name():
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def library_versions():
    import numpy
    import pandas

    return f"numpy {numpy.__version__}, pandas {pandas.__version__}"


def print_table(results, path, runs, idle):
    size = os.path.getsize(path)
    base = results[0]
    print(f"file: {path}, {size / 1e6:.1f} MB, {base['found']['rows']} rows")
    print(f"machine: {cpu_name()}, {os.cpu_count()} CPUs; python {platform.python_version()}, "
          f"{library_versions()}; best of {runs} runs, file in the page cache")
    print()
    header = f"{'reader':<34} {'seconds':>8} {'MB/s':>8} {'÷ vxtxt':>8} {'peak RSS MB':>12}  same data"
    print(header)
    print("-" * len(header))
    for result in results:
        ratio = result["seconds"] / base["seconds"]
        same = "yes" if agrees(result["found"], base["found"]) else "NO"
        print(f"{result['name']:<34} {result['seconds']:>8.3f} {size / 1e6 / result['seconds']:>8.1f} "
              f"{ratio:>8.2f} {result['rss']:>12.1f}  {same}")
    print()
    python = [r for r in results if r["name"].startswith(("numpy", "pandas"))]
    faster = min(python, key=lambda r: r["seconds"])
    print(f"faster of numpy/pandas ({faster['name'].split()[0]}) ÷ vxtxt: "
          f"{faster['seconds'] / base['seconds']:.2f} (target: at least 5)")
    print(f"peak RSS of the Python process with the library imported, before reading: "
          f"numpy {idle['numpy']:.1f} MB, pandas {idle['pandas']:.1f} MB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--load")
    parser.add_argument("--vxtxt")
    parser.add_argument("--naive")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("file")
    args = parser.parse_args()
    if args.load:
        return load_in_child(args.load, args.file)

    me = [sys.executable, os.path.abspath(__file__)]
    readers = [("vxtxt info (whole process)", [args.vxtxt, "info", args.file], False)]
    if args.naive:
        readers.append(("naive fgets+strtod (whole process)", [args.naive, args.file], False))
    readers.append(("numpy.loadtxt (the call)", me + ["--load", "numpy", args.file], True))
    readers.append(("pandas.read_csv (the call)", me + ["--load", "pandas", args.file], True))
    results = [measure(name, argv, args.runs, inside) for name, argv, inside in readers]
    idle = {lib: peak_rss_mb(me + ["--load", lib + "-idle", args.file]) for lib in ("numpy", "pandas")}
    print_table(results, args.file, args.runs, idle)
    if not all(agrees(r["found"], results[0]["found"]) for r in results):
        sys.exit("compare.py: the readers did not read the same data")


if __name__ == "__main__":
    main()
