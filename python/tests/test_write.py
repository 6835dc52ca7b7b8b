"""varlomet.write and write_frame: the bytes vxtxt from-csv writes for the
same values and titles, the read back, the warnings and strict mode."""

import csv
import os
import warnings

import numpy
import pytest

import varlomet


def values(rows, seed):
    """Values whose "%f" is hard to get right among ordinary ones."""
    rng = numpy.random.default_rng(seed)
    column = rng.uniform(-1e5, 1e5, rows) * 10.0 ** rng.integers(-8, 8, rows)
    hard = [0.0078125, -0.0234375, -0.0, 5e-324, 4503599627370495.5, -1.2345678901234567e20,
            0.9999995, 999999.9999999, 2147483647.9999995, 1e23, 0.0, 2.5, -3.0]
    column[:len(hard)] = hard
    return column


def from_csv(vxtxt, tmp_path, columns, titles, main):
    """The bytes vxtxt from-csv writes for the columns (repr is exact)."""
    source = tmp_path / "in.csv"
    with open(source, "w", newline="", encoding="latin-1") as out:
        table = csv.writer(out, quoting=csv.QUOTE_MINIMAL, lineterminator="\r\n")
        if titles is not None:
            # Quoted, so that from-csv takes the row for a header.
            out.write(",".join('"' + t.replace('"', '""') + '"' for t in titles) + "\r\n")
        table.writerows(zip(*[[repr(float(v)) for v in c] for c in columns]))
    target = tmp_path / "from-csv.dat"
    args = ["from-csv", source, target] + (["--title", main.encode("latin-1")] if main else [])
    done = vxtxt.run(*args)
    assert done.returncode == 0, done.stderr
    return target.read_bytes()


@pytest.mark.parametrize("width,titles,main", [
    (2, None, ""),
    (2, ["Time (s)", "Voltage"], "Run 1"),
    (3, ["X (mm)", "Y (mm)", "B (\u00b5T)"], "Field \u00e9"),
    (3, None, "Only a main title"),
])
def test_bytes_as_vxtxt_from_csv(vxtxt, tmp_path, width, titles, main):
    columns = [values(500, seed) for seed in range(width)]
    expected = from_csv(vxtxt, tmp_path, columns, titles, main)
    out = tmp_path / "varlomet.dat"
    varlomet.write(out, *columns, title=main, column_titles=titles)
    assert out.read_bytes() == expected


def test_the_exports_own_example(tmp_path):
    out = tmp_path / "run4.dat"
    varlomet.write(out, [1, 2], [2.5, -3], title="Run 4", column_titles=["Time", None])
    assert out.read_bytes() == (b"\"Run 4\"\r\n\"Time\"\r\n\"Untitled (Y)\"\r\n"
                                b"1.000000\t2.500000\t\r\n2.000000\t-3.000000\t\r\n\r\n")


@pytest.mark.parametrize("width", [2, 3])
def test_write_then_read_gives_values_rounded_to_six_decimals(tmp_path, width):
    columns = [values(2000, 10 + seed) for seed in range(width)]
    out = tmp_path / "round.dat"
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        varlomet.write(out, *columns, title="R", column_titles=["a", "b", "c"][:width])
    data = varlomet.read(out)
    assert data.title == "R" and data.column_titles == ("a", "b", "c")[:width]
    for written, column in zip(columns, data.columns):
        rounded = numpy.array([float(f"{v:f}") for v in written])
        assert rounded.view(numpy.uint64).tolist() == column.view(numpy.uint64).tolist()


def test_frame_round_trip(tmp_path):
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"Time": [0.0, 0.5, 1.0], "Volt": [1.25, -2.5, 3.0]})
    frame.attrs["title"] = "Run 7"
    out = tmp_path / "frame.dat"
    varlomet.write_frame(frame, out)
    back = varlomet.read_frame(out)
    assert back.attrs["title"] == "Run 7"
    pandas.testing.assert_frame_equal(back, frame)
    varlomet.write_frame(frame, out, title="Other")
    assert varlomet.read(out).title == "Other"
    with pytest.raises(ValueError, match="2 or 3 columns"):
        varlomet.write_frame(frame[["Time"]], out)


def caught(call, *args, **kwargs):
    with warnings.catch_warnings(record=True) as found:
        warnings.simplefilter("always")
        call(*args, **kwargs)
    return [w for w in found if issubclass(w.category, varlomet.ReadBackWarning)]


@pytest.mark.parametrize("x,y,title,titles,where", [
    # The row's line begins with "nan", no number: the whole row is skipped.
    ([1.0, float("nan")], [2.0, 3.0], "", None, (1, None)),
    ([1.0, 2.0], [2.0, float("inf")], "", None, (1, 1)),
    # Too long for one line: the reader cuts it before the value's end.
    ([1.0, 2.0], [2.0, 1e300], "", None, (1, 1)),
    ([1.0], [2.0], "say \"hi\"", None, (None, None)),
    # The line break ends x's title; the rest of it takes y's line.
    ([1.0], [2.0], "", ["a\nb", None], (None, 0)),
    ([1.0], [2.0], "", [None, "t" * 100], (None, 1)),
    ([], [], "", None, (None, None)),
])
def test_what_will_not_read_back_is_told(tmp_path, x, y, title, titles, where):
    out = tmp_path / "told.dat"
    told = caught(varlomet.write, out, x, y, title=title, column_titles=titles)
    assert told, "nothing told"
    warning = told[0].message
    assert (warning.row, warning.column) == where, str(warning)
    assert told[0].filename == __file__  # it points at the caller
    assert out.exists()

    out.write_bytes(b"earlier")
    with pytest.raises(varlomet.ReadBackError) as error:
        varlomet.write(out, x, y, title=title, column_titles=titles, strict=True)
    assert isinstance(error.value, ValueError) and error.value.count == len(told)
    assert str(error.value.problems[0]) == str(warning)
    assert out.read_bytes() == b"earlier"
    assert sorted(os.listdir(tmp_path)) == ["told.dat"]


def test_a_last_title_cut_at_the_limit_still_reads_back(tmp_path):
    # y's title line of 101 characters is cut after the 100th: the title
    # before the cut is all of it, and the line feed left over takes the
    # line of a z title that a file of two values has no use for.
    told = caught(varlomet.write, tmp_path / "fits.dat", [1.0], [2.0],
                  column_titles=[None, "u" * 98])
    assert told == []
    assert varlomet.read(tmp_path / "fits.dat").column_titles == ("Untitled (X)", "u" * 98)
    # The same title on x's line leaves y's line to the line feed.
    told = caught(varlomet.write, tmp_path / "cut.dat", [1.0], [2.0],
                  column_titles=["u" * 98, None])
    assert [(w.message.row, w.message.column) for w in told] == [(None, 1)]


def test_many_problems_are_told_and_counted(tmp_path):
    y = numpy.full(250, numpy.nan)
    told = caught(varlomet.write, tmp_path / "many.dat", numpy.arange(250.0), y)
    assert len(told) == 101
    assert "and 150 more" in str(told[-1].message)
    with pytest.raises(varlomet.ReadBackError) as error:
        varlomet.write(tmp_path / "many.dat", numpy.arange(250.0), y, strict=True)
    assert error.value.count == 250


def test_write_errors(tmp_path):
    with pytest.raises(FileNotFoundError) as found:
        varlomet.write(tmp_path / "no" / "such.dat", [1], [2])
    assert found.value.filename == str(tmp_path / "no" / "such.dat")
    with pytest.raises(IsADirectoryError):
        varlomet.write(tmp_path, [1], [2])
    with pytest.raises(ValueError, match="one length"):
        varlomet.write(tmp_path / "a.dat", [1, 2], [2])
    with pytest.raises(ValueError, match="one-dimensional"):
        varlomet.write(tmp_path / "a.dat", [[1, 2]], [[2, 3]])
    with pytest.raises(ValueError, match="Latin-1"):
        varlomet.write(tmp_path / "a.dat", [1], [2], title="\u20ac")
    with pytest.raises(ValueError, match="name the 2 columns"):
        varlomet.write(tmp_path / "a.dat", [1], [2], column_titles=["only one"])
    with pytest.raises(ValueError):
        varlomet.write(tmp_path / "a.dat", ["one"], [2])
    assert sorted(os.listdir(tmp_path)) == []
