"""varlomet.check against vxtxt check: the same findings as its JSON, the
same text, ok exactly when vxtxt check exits 0."""

import pytest

import varlomet
from conftest import sample_files


def normal(finding):
    """A finding of vxtxt's JSON with every field (piece only where set),
    and values that JSON cannot spell as floats."""
    fields = dict(finding)
    fields.setdefault("piece", None)
    if fields.get("read") is not None:
        fields["read"] = [float(v) for v in fields["read"]]
    fields.setdefault("row", None)
    return fields


def assert_checks_as_vxtxt(vxtxt, path):
    status, findings, summary = vxtxt.check_json(path)
    report = varlomet.check(path)
    assert [f.as_dict() for f in report.findings] == [normal(f) for f in findings]
    assert report.summary == summary
    assert str(report) == vxtxt.check_text(path)
    assert report.ok == (status == 0)
    return report


@pytest.mark.parametrize("path", sample_files(), ids=lambda p: p.name)
def test_sample_files_check_as_vxtxt(vxtxt, path):
    assert_checks_as_vxtxt(vxtxt, path)


def test_random_files_check_as_vxtxt(vxtxt, random_files):
    reports = [assert_checks_as_vxtxt(vxtxt, path) for path in random_files]
    # The files must give findings of many kinds, refusals among them.
    kinds = {f.kind for r in reports for f in r.findings}
    assert len(kinds) > 10 and any(not r.summary["read"] for r in reports)


def test_report(tmp_path):
    path = tmp_path / "cut.dat"
    path.write_bytes(b"\"Run\"\n\"X\"\n\"Y\"\n1e5\t2\n" + b"1 " * 60 + b"\n")
    report = varlomet.check(path)
    assert not report.ok
    exponent = next(f for f in report.findings if f.kind == "exponent")
    assert (exponent.line, exponent.piece, exponent.row, exponent.read) == (4, None, 0, [1.0, 5.0, 2.0])
    assert exponent.effect == "changed" and exponent.text == "1e5\t2"
    pieces = [f.piece for f in report.findings if f.line == 5]
    assert 1 in pieces or any(p is None for p in pieces)
    assert str(report).endswith("\n") and "summary:" in str(report)
    assert repr(report).startswith("<varlomet.Report ok=False")

    fine = tmp_path / "fine.dat"
    fine.write_bytes(b"\"Run\"\r\n\"X\"\r\n\"Y\"\r\n1.000000\t2.000000\t\r\n\r\n")
    assert varlomet.check(fine).ok


def test_a_refused_file_gives_a_report(tmp_path):
    path = tmp_path / "refused.dat"
    path.write_bytes(b"Run\n1 2\n")
    report = varlomet.check(path)
    assert not report.ok and report.summary["read"] is False
    assert [f.effect for f in report.findings] == ["refused"]


def test_check_errors(tmp_path):
    with pytest.raises(FileNotFoundError):
        varlomet.check(tmp_path / "missing.dat")
    with pytest.raises(IsADirectoryError):
        varlomet.check(tmp_path)
