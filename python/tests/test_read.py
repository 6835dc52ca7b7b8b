"""varlomet.read and read_frame against vxtxt dump, the interface, the
errors and the reads of two threads at once."""

import errno
import faulthandler
import os
import pathlib
import struct
import subprocess
import sys
import threading

import numpy
import pytest

import varlomet
from conftest import sample_files


def bits(values):
    return [struct.pack("<d", v) for v in values]


def assert_reads_as_dump(vxtxt, path):
    status, rows = vxtxt.dump(path)
    if status != 0 or not rows:
        # Not in the format, or no data line, which an import refuses.
        with pytest.raises(varlomet.NoDataError if status == 0 else varlomet.FormatError):
            varlomet.read(path)
        return None
    data = varlomet.read(path)
    width = 3 if data.z is not None else 2
    assert len(data) == len(rows)
    for c, column in enumerate(data.columns):
        assert bits(column) == bits(row[c] for row in rows), f"{path}: column {c}"
    _, _, summary = vxtxt.check_json(path)
    titles = summary["titles"]
    assert data.title == titles["main"]
    assert data.column_titles == tuple(titles[n] for n in "xyz"[:width])
    return data


@pytest.mark.parametrize("path", sample_files(), ids=lambda p: p.name)
def test_sample_files_read_as_vxtxt_dump(vxtxt, path):
    assert_reads_as_dump(vxtxt, path)


def test_random_files_read_as_vxtxt_dump(vxtxt, random_files):
    read = sum(assert_reads_as_dump(vxtxt, path) is not None for path in random_files)
    # The generator must keep making files that reach the data.
    assert read > len(random_files) // 4


def test_interface(tmp_path):
    path = tmp_path / "three.dat"
    path.write_bytes(b"\"Field\"\r\n\"X\"\r\n\"Y\"\r\n\"B\"\r\n1 2 3\n4 5 6\n")
    data = varlomet.read(path)
    assert data.title == "Field" and data.column_titles == ("X", "Y", "B")
    assert len(data) == 2
    assert data.to_numpy().tolist() == [[1, 2, 3], [4, 5, 6]]
    assert data.x.dtype == numpy.float64 and data.z.tolist() == [3, 6]
    assert repr(data) == "DataFile(title='Field', column_titles=('X', 'Y', 'B'), shape=(2, 3))"

    short = tmp_path / "short.dat"
    # Line 2 is data, so x gets its default title; no line 3 sets y's.
    short.write_bytes(b"\"\xe9t\xe9\"\n1 2\n")
    data = varlomet.read(short)
    assert data.title == "\u00e9t\u00e9"
    assert data.column_titles == ("Untitled (X)", None)
    assert data.z is None and data.to_numpy().shape == (1, 2)


def test_arrays_hold_the_memory_the_reader_filled(tmp_path):
    path = tmp_path / "run.dat"
    path.write_bytes(b"\"R\"\n" + b"".join(b"%d %d\n" % (i, -i) for i in range(1000)))
    data = varlomet.read(path)
    x, y = data.x, data.y
    # Views of the reader's own arrays, not copies: no array owns its data,
    # and both hang on the one owner of the reader's columns.
    assert not x.flags.owndata and not y.flags.owndata
    assert type(x.base).__name__ == "PyCapsule" and x.base is y.base
    assert x.flags.writeable
    del data
    assert x[999] == 999 and y[999] == -999


def test_frame(tmp_path):
    path = tmp_path / "frame.dat"
    path.write_bytes(b"\"Run\"\n\"Time\"\n1 2\n3 4\n")
    frame = varlomet.read_frame(path)
    assert list(frame.columns) == ["Time", "Untitled (Y)"]
    assert frame.attrs["title"] == "Run"
    assert frame.to_numpy().tolist() == [[1, 2], [3, 4]]
    path.write_bytes(b"\"Run\"\n")
    with pytest.raises(varlomet.NoDataError):
        varlomet.read_frame(path)


def test_frame_names_untitled_columns_x_y_z(tmp_path):
    path = tmp_path / "frame.dat"
    # An empty title line sets no title.
    path.write_bytes(b"\"Run\"\n\n\n1 2\n")
    frame = varlomet.read_frame(path)
    assert list(frame.columns) == ["x", "y"]


@pytest.mark.parametrize("kind", [str, os.fsencode, pathlib.Path], ids=["str", "bytes", "Path"])
def test_paths_as_str_bytes_and_pathlike(tmp_path, kind):
    path = tmp_path / "p\u00e4th.dat"
    path.write_bytes(b"\"T\"\n1 2\n")
    given = kind(path)
    assert varlomet.read(given).x.tolist() == [1.0]
    assert varlomet.check(given).ok
    out = tmp_path / "out.dat"
    varlomet.write(kind(out), [1], [2])
    assert varlomet.read(out).y.tolist() == [2.0]


def test_errors(tmp_path, vxtxt):
    missing = tmp_path / "missing.dat"
    with pytest.raises(FileNotFoundError) as found:
        varlomet.read(missing)
    assert found.value.filename == str(missing) and found.value.errno == errno.ENOENT

    with pytest.raises(IsADirectoryError) as found:
        varlomet.read(tmp_path)
    assert found.value.filename == str(tmp_path)

    bad = tmp_path / "bad.dat"
    bad.write_bytes(b"Run 1\n1 2\n")
    with pytest.raises(varlomet.FormatError) as found:
        varlomet.read(bad)
    assert isinstance(found.value, ValueError) and not isinstance(found.value,
                                                                   varlomet.NoDataError)
    _, findings, _ = vxtxt.check_json(bad)
    refusal = [f["reason"] for f in findings if f["effect"] == "refused"]
    assert found.value.reason == refusal[0] and found.value.path == str(bad)
    assert str(found.value) == f"{bad}: {refusal[0]}"

    empty = tmp_path / "titles-only.dat"
    empty.write_bytes(b"\"Run\"\n\"X\"\n\"Y\"\n\n")
    with pytest.raises(varlomet.NoDataError, match="holds no valid data"):
        varlomet.read(empty)

    with pytest.raises(OSError, match="device"):
        varlomet.read(os.devnull)


@pytest.mark.skipif(not hasattr(os, "geteuid") or os.geteuid() == 0,
                    reason="root reads every file")
def test_permission_error(tmp_path):
    path = tmp_path / "locked.dat"
    path.write_bytes(b"\"T\"\n1 2\n")
    path.chmod(0)
    with pytest.raises(PermissionError) as found:
        varlomet.read(path)
    assert found.value.filename == str(path)


@pytest.mark.parametrize("size", [0, 1, 2, 3, 7, 64, 100, 101, 4096])
def test_any_bytes_read_or_refused_never_a_crash(tmp_path, size):
    rng = numpy.random.default_rng(size)
    path = tmp_path / "noise.dat"
    for _ in range(20):
        path.write_bytes(b"\"" + rng.integers(0, 256, size, dtype=numpy.uint8).tobytes())
        try:
            data = varlomet.read(path)
            assert len(data.x) == len(data.y)
        except varlomet.FormatError:
            pass


needs_fifo = pytest.mark.skipif(not hasattr(os, "mkfifo"), reason="no named pipes")


def start_in_thread(call, *args):
    """Runs call(*args) on a thread of its own; what it raised or gave."""
    outcome = {}

    def run():
        try:
            outcome["value"] = call(*args)
        except BaseException as error:  # handed to the test
            outcome["error"] = error

    thread = threading.Thread(target=run, daemon=True)
    thread.start()
    return thread, outcome


@needs_fifo
@pytest.mark.parametrize("call", [varlomet.read, varlomet.check])
def test_reads_leave_the_interpreter_free(tmp_path, call):
    # Each thread's read waits inside the reader for its pipe's writer, and
    # the main thread can only be that writer while neither read holds the
    # interpreter's lock: with the lock held, this test would never end.
    # Should the lock be held after all, no thread could ever run again:
    # the process ends after a minute with every thread's stack.
    faulthandler.dump_traceback_later(60, exit=True)
    pipes = [tmp_path / "one", tmp_path / "two"]
    for pipe in pipes:
        os.mkfifo(pipe)
    started = [start_in_thread(call, pipe) for pipe in pipes]
    for pipe in reversed(pipes):
        with open(pipe, "wb") as writer:
            writer.write(b"\"T\"\n1 2\n")
    for thread, outcome in started:
        thread.join(timeout=60)
        assert not thread.is_alive()
        # A pipe cannot be read again from its start, as the data pass must.
        assert isinstance(outcome.get("error"), OSError), outcome
    faulthandler.cancel_dump_traceback_later()


def test_two_threads_read_alike(tmp_path):
    paths = []
    for k in range(2):
        path = tmp_path / f"t{k}.dat"
        values = numpy.arange(200_000) * (k + 1) / 7
        path.write_bytes(b"\"T\"\n" + "".join(f"{v:f}\t{-v:f}\t\n" for v in values).encode())
        paths.append(path)
    alone = [varlomet.read(p) for p in paths]
    started = [start_in_thread(varlomet.read, p) for p in paths * 2]
    for k, (thread, outcome) in enumerate(started):
        thread.join(timeout=60)
        assert "error" not in outcome
        assert bits(outcome["value"].x) == bits(alone[k % 2].x)
        assert bits(outcome["value"].y) == bits(alone[k % 2].y)


@pytest.mark.skipif(not os.path.exists("/proc/self/status"), reason="needs Linux's /proc")
def test_columns_beyond_memory_are_a_memory_error(tmp_path):
    # 12 M data lines want 192 MB of columns; the process may take 64 MB more.
    path = tmp_path / "many.dat"
    path.write_bytes(b"\"T\"\n" + b"1\n" * 12_000_000)
    program = f"""
import resource, varlomet
status = open("/proc/self/status").read().split("VmSize:")[1].split()[0]
resource.setrlimit(resource.RLIMIT_AS, (int(status) * 1024 + 64 * 2**20, resource.RLIM_INFINITY))
try:
    varlomet.read({str(path)!r})
except MemoryError as error:
    print("MemoryError", error)
"""
    done = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout == f"MemoryError {path}: no memory for the file's columns\n"


def test_the_installed_package_carries_its_licence_and_notices():
    from importlib import metadata

    distribution = metadata.distribution("varlomet")
    names = {pathlib.PurePath(str(f)).name: f for f in distribution.files or []}
    assert "LICENSE" in names and "THIRD-PARTY-NOTICES.txt" in names
    assert "MIT License" in names["LICENSE"].read_text()
    notices = names["THIRD-PARTY-NOTICES.txt"].read_text()
    assert "pybind11" in notices and "fast_float" in notices
