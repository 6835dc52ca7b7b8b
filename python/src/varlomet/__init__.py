"""Varlomet data files, read and written exactly as the vx~txtio filter does.

The reading is the filter's own reader: a file reads here bit for bit as it
imports into the host, with its main title and column titles, and with
every rule of the format (lines of at most 100 characters, a number that
ends at an exponent letter or a decimal comma, Ctrl-Z, zero bytes). The
writing is the export's own writer, byte for byte.

    >>> import varlomet
    >>> data = varlomet.read("run1.dat")
    >>> data.title, data.column_titles, data.x, data.y
    >>> frame = varlomet.read_frame("run1.dat")        # needs pandas
    >>> print(varlomet.check("run1.dat"))              # what an import changes
    >>> varlomet.write("out.dat", x, y, title="Run 2", column_titles=("Time", "Volt"))

Functions: read, read_frame, check, write, write_frame.
Errors: FileNotFoundError, IsADirectoryError, PermissionError and other
OSErrors with the path; FormatError (a ValueError) for a file that is not
in the format, NoDataError (a FormatError) for one that holds no data line;
MemoryError; ReadBackWarning and ReadBackError for a write whose values or
titles will not read back as given.
"""

from __future__ import annotations

import errno as _errno
import json as _json
import os as _os
import sys as _sys
import warnings as _warnings
from typing import Any, List, Optional, Sequence, Tuple, Union

import numpy as _np

from . import _varlomet

__all__ = ["DataFile", "Finding", "FormatError", "NoDataError", "ReadBackError",
           "ReadBackWarning", "Report", "check", "read", "read_frame", "write", "write_frame"]

try:
    from importlib.metadata import version as _version

    __version__ = _version("varlomet")
except Exception:  # not installed as a distribution (a build tree)
    __version__ = "unknown"

PathLike = Union[str, bytes, "_os.PathLike[str]", "_os.PathLike[bytes]"]

# The file's 8-bit text as Python text: each byte the character of the same
# number, as vxtxt check --format json spells it.
_ENCODING = "latin-1"
# Warnings told one by one; the rest are counted in one more.
_WARNINGS_TOLD = 100
_COLUMN_NAMES = ("x", "y", "z")
_STATUS = {name: code for code, name in _varlomet.STATUS_NAMES.items()}


class FormatError(ValueError):
    """The file is not a Varlomet data file, or an import refuses it.

    ``path`` is the file, ``reason`` what vxtxt check says of it."""

    def __init__(self, path: Any, reason: str) -> None:
        super().__init__(f"{_shown(path)}: {reason}")
        self.path = path
        self.reason = reason


class NoDataError(FormatError):
    """The file is in the format but holds no data line, so an import
    refuses it: it holds no valid data."""


class ReadBackWarning(UserWarning):
    """A title or value that will not read back as it was given.

    ``row`` is the row (from 0) or None for a title or the file as a whole;
    ``column`` the column (0 x, 1 y, 2 z) or None for the main title or a
    whole row; ``reason`` says what a read makes of it."""

    def __init__(self, row: Optional[int], column: Optional[int], reason: str,
                 where: str = "") -> None:
        super().__init__(where + reason)
        self.row = row
        self.column = column
        self.reason = reason


class ReadBackError(ValueError):
    """write(..., strict=True) found titles or values that will not read
    back as given, and wrote nothing. ``problems`` holds the first of them
    as ReadBackWarnings; ``count`` is how many there are in all."""

    def __init__(self, path: Any, problems: List[ReadBackWarning], count: int) -> None:
        first = f"; the first: {problems[0]}" if problems else ""
        super().__init__(f"{_shown(path)}: not written: {count} of the titles and values would "
                         f"not read back as given{first}")
        self.path = path
        self.problems = problems
        self.count = count


# Where a problem of the writer lies: row -1 is a title (column -1 the main
# title), row -2 the file as a whole; column -1 of a row is the whole row.
_TITLE_ROW, _FILE_ROW = -1, -2


def _problem(row: int, column: int, reason: bytes) -> ReadBackWarning:
    text = reason.decode(_ENCODING)
    if row == _FILE_ROW:
        return ReadBackWarning(None, None, text, "the file: ")
    if row == _TITLE_ROW:
        if column < 0:
            return ReadBackWarning(None, None, text, "the main title: ")
        return ReadBackWarning(None, column, text, f"the {_COLUMN_NAMES[column]} title: ")
    if column < 0:
        return ReadBackWarning(row, None, text, f"row {row}: ")
    return ReadBackWarning(row, column, text, f"row {row}, column {_COLUMN_NAMES[column]}: ")


def _shown(path: Any) -> str:
    return _os.fsdecode(path) if isinstance(path, (str, bytes)) else str(path)


def _native(path: Union[str, bytes]) -> Union[str, bytes]:
    """The name as the extension takes it: bytes on POSIX, text on Windows."""
    return _os.fsdecode(path) if _sys.platform == "win32" else _os.fsencode(path)


def _text(raw: Optional[bytes]) -> Optional[str]:
    return None if raw is None else raw.decode(_ENCODING)


def _title_bytes(title: Union[str, bytes, None], what: str) -> bytes:
    if title is None:
        return b""
    if isinstance(title, bytes):
        return title
    if not isinstance(title, str):
        raise TypeError(f"{what} must be str, bytes or None, not {type(title).__name__}")
    try:
        return title.encode(_ENCODING)
    except UnicodeEncodeError as error:
        raise ValueError(f"{what} {title!r} holds a character beyond the 8-bit text of the "
                         f"format (Latin-1): {error.reason}") from None


def _raise_for(status: int, error: int, path: Any) -> None:
    """Raises what a failed read or check of `path` means to a Python user."""
    name = _varlomet.STATUS_NAMES[status]
    if name == "cannot-open":
        raise OSError(error, _os.strerror(error), path)
    if name == "folder":
        raise IsADirectoryError(_errno.EISDIR, "it is a folder, not a data file", path)
    if name == "device":
        raise OSError(_errno.ENODEV, "it is a device, not a data file", path)
    if name in ("not-in-format", "no-data"):
        error_class = NoDataError if name == "no-data" else FormatError
        raise error_class(path, _refusal(path, name))
    if name == "too-many-data-lines":
        raise FormatError(path, "more than 2147483647 data lines, too many to import")
    if name == "no-memory":
        raise MemoryError(f"{_shown(path)}: no memory for the file's columns")
    code = error or _errno.EIO
    raise OSError(code, _os.strerror(code), path)


def _refusal(path: Any, name: str) -> str:
    """Why an import refuses the file, as the check says it."""
    fallback = ("the first line is not a double-quoted title" if name == "not-in-format" else
                "no line begins with a number, so an import refuses the file: it holds no "
                "valid data")
    try:
        report = check(path)
    except (OSError, ValueError):
        return fallback
    for finding in report.findings:
        if finding.effect == "refused":
            return finding.reason
    return fallback


class DataFile:
    """A data file as an import reads it.

    ``title``: the main title; ``column_titles``: the titles of x, y and,
    for three values, z (None for a title that no line of the file sets);
    ``x``, ``y``, ``z``: the values, numpy float64 arrays of one length
    (``z`` is None for a file of two values). ``len()`` is the number of
    rows; ``to_numpy()`` gives them as one array of rows by 2 or 3."""

    __slots__ = ("title", "column_titles", "x", "y", "z")

    def __init__(self, title: Optional[str], column_titles: Tuple[Optional[str], ...],
                 x: _np.ndarray, y: _np.ndarray, z: Optional[_np.ndarray] = None) -> None:
        self.title = title
        self.column_titles = column_titles
        self.x = x
        self.y = y
        self.z = z

    @property
    def columns(self) -> Tuple[_np.ndarray, ...]:
        """The value arrays: (x, y) or (x, y, z)."""
        return (self.x, self.y) if self.z is None else (self.x, self.y, self.z)

    def to_numpy(self) -> _np.ndarray:
        """The rows as one float64 array of shape (rows, 2) or (rows, 3) (a copy)."""
        return _np.column_stack(self.columns)

    def __len__(self) -> int:
        return len(self.x)

    def __repr__(self) -> str:
        return (f"DataFile(title={self.title!r}, column_titles={self.column_titles!r}, "
                f"shape=({len(self)}, {len(self.columns)}))")


def read(path: PathLike) -> DataFile:
    """Reads the data file at `path` exactly as an import into the host does.

    Returns a DataFile whose values are the values the import stores, bit
    for bit. The read runs without the interpreter's lock, so threads can
    read files at once; the arrays hold the memory the reader filled.

    Raises FileNotFoundError, PermissionError, IsADirectoryError or another
    OSError with the path; FormatError when the file is not in the format,
    NoDataError when it holds no data line (an import refuses both, for the
    reason that check() gives); MemoryError when the columns do not fit."""
    path = _os.fspath(path)
    found = _varlomet.read(_native(path))
    status, error = found[0], found[1]
    if status != _STATUS["read"]:
        _raise_for(status, error, path)
    titles, values, x, y, z = found[2], found[3], found[4], found[5], found[6]
    column_titles = tuple(_text(t) for t in titles[1:1 + values])
    return DataFile(_text(titles[0]), column_titles, x, y, z)


def read_frame(path: PathLike) -> "Any":
    """Reads the data file at `path` as read() does, into a pandas DataFrame.

    The columns are named by the column titles (``x``, ``y`` and ``z`` where
    the file sets none); the main title is in ``df.attrs["title"]`` (None
    when the file sets none). Needs pandas; raises as read() does."""
    import pandas

    data = read(path)
    names = [title if title is not None else _COLUMN_NAMES[c]
             for c, title in enumerate(data.column_titles)]
    frame = pandas.DataFrame(data.to_numpy(), columns=names, copy=False)
    frame.attrs["title"] = data.title
    return frame


class Finding:
    """One finding of check(), with the fields of vxtxt check --format json:
    ``line`` (None for the file as a whole), ``piece`` (from 1 for a piece
    of a line cut at 100 characters, else None), ``kind``, ``effect``
    ("none", "changed", "dropped" or "refused"), ``text`` (the line as read),
    ``read`` (the values stored for a data line, else None), ``row`` (its
    row, else None) and ``reason``."""

    __slots__ = ("line", "piece", "kind", "effect", "text", "read", "row", "reason")

    def __init__(self, fields: dict) -> None:
        self.line: Optional[int] = fields["line"]
        self.piece: Optional[int] = fields["piece"]
        self.kind: str = fields["kind"]
        self.effect: str = fields["effect"]
        self.text: str = fields["text"].decode(_ENCODING)
        self.read: Optional[List[float]] = fields["read"]
        self.row: Optional[int] = fields["row"]
        self.reason: str = fields["reason"].decode(_ENCODING)

    def as_dict(self) -> dict:
        """The finding's fields as a dict."""
        return {name: getattr(self, name) for name in self.__slots__}

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Finding) and self.as_dict() == other.as_dict()

    def __repr__(self) -> str:
        return "Finding(" + ", ".join(f"{k}={v!r}" for k, v in self.as_dict().items()) + ")"


class Report:
    """What check() found: ``findings``, a list of Finding; ``ok``, true
    when an import reads every number as written; ``summary``, the summary
    as vxtxt check --format json gives it (a dict); ``str(report)``, the
    text that vxtxt check prints."""

    def __init__(self, text: str, findings: List[Finding], summary: dict) -> None:
        self._text = text
        self.findings = findings
        self.summary = summary

    @property
    def ok(self) -> bool:
        return bool(self.summary.get("read")) and self.summary.get("alterations") == 0

    def __str__(self) -> str:
        return self._text

    def __repr__(self) -> str:
        return f"<varlomet.Report ok={self.ok} findings={len(self.findings)}>"


def check(path: PathLike) -> Report:
    """Tells for each line of the file at `path` where an import does not
    read what the line says, as vxtxt check does.

    A file that an import refuses gives a report (not ok) that says why;
    a file that cannot be opened raises as read() does."""
    path = _os.fspath(path)
    found = _varlomet.check(_native(path))
    if found[0] != _STATUS["read"]:
        _raise_for(found[0], found[1], path)
    fields, summary, text = found[2], found[3], found[4]
    findings = [Finding(f) for f in fields]
    return Report(text.decode(_ENCODING), findings, _json.loads(summary))


def _column(values: Any, name: str) -> _np.ndarray:
    array = _np.ascontiguousarray(values, dtype=_np.float64)
    if array.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional, not of shape {array.shape}")
    return array


def write(path: PathLike, x: Any, y: Any, z: Any = None, *, title: Union[str, bytes] = "",
          column_titles: Optional[Sequence[Union[str, bytes, None]]] = None,
          strict: bool = False) -> None:
    """Writes x, y and (if given) z as a data file, byte for byte as the
    export writes a worksheet block of the same values and titles.

    Each number is written as "%f" (six decimals) followed by a tab, lines
    end in CR LF, and the file ends with an empty line. An empty or None
    title is written as the export writes an untitled one ("Untitled
    (MAIN)", "Untitled (X)" ...). Titles are 8-bit text: str within Latin-1,
    or bytes.

    Every title or value that will not read back as given (beyond the
    rounding to six decimals), by the format's read-back verdict that the
    export and vxtxt from-csv use, is reported as a ReadBackWarning naming
    its row and column (the first 100, then a count); with strict=True such a write raises ReadBackError and
    writes nothing. The file is written beside `path` and put in its place
    when whole, so a failed or refused write leaves an earlier file as it
    was. Raises OSError subclasses with the path."""
    _write(path, [x, y] if z is None else [x, y, z], title, column_titles, strict, stacklevel=3)


def write_frame(df: Any, path: PathLike, *, title: Optional[Union[str, bytes]] = None,
                strict: bool = False) -> None:
    """Writes a DataFrame of two or three numeric columns as write() does:
    the column names are the column titles and `title` (by default
    ``df.attrs["title"]``, as read_frame() sets it) the main title."""
    if len(df.columns) not in (2, 3):
        raise ValueError(f"a data file holds 2 or 3 columns, not {len(df.columns)}")
    if title is None:
        title = df.attrs.get("title") or ""
    columns = [df.iloc[:, c].to_numpy(dtype=_np.float64) for c in range(len(df.columns))]
    names = [None if name is None else str(name) for name in df.columns]
    _write(path, columns, title, names, strict, stacklevel=3)


def _write(path: PathLike, values: List[Any], title: Union[str, bytes, None],
           column_titles: Optional[Sequence[Union[str, bytes, None]]], strict: bool,
           stacklevel: int) -> None:
    path = _os.fspath(path)
    columns = [_column(v, _COLUMN_NAMES[c]) for c, v in enumerate(values)]
    if len({len(c) for c in columns}) != 1:
        raise ValueError("x, y and z must be of one length, not " +
                         ", ".join(str(len(c)) for c in columns))
    if column_titles is None:
        column_titles = [None] * len(columns)
    if isinstance(column_titles, (str, bytes)) or len(column_titles) != len(columns):
        raise ValueError(f"column_titles must name the {len(columns)} columns")
    titles = [_title_bytes(t, f"the {_COLUMN_NAMES[c]} title")
              for c, t in enumerate(column_titles)]
    main = _title_bytes(title, "the main title")
    if _os.path.isdir(path):
        raise IsADirectoryError(_errno.EISDIR, "it is a folder, not a data file", path)
    part = path + (b".varlomet-part" if isinstance(path, bytes) else ".varlomet-part")
    written, error, problems, more = _varlomet.write(_native(part), main, titles, columns,
                                                     _WARNINGS_TOLD)
    if not written:
        _remove(part)
        raise OSError(error or _errno.EIO, _os.strerror(error or _errno.EIO), path)
    told = [_problem(row, column, reason) for row, column, reason in problems]
    if strict and told:
        _remove(part)
        raise ReadBackError(path, told, len(told) + more)
    try:
        _os.replace(part, path)
    except OSError:
        _remove(part)
        raise
    for warning in told:
        _warnings.warn(warning, stacklevel=stacklevel)
    if more:
        _warnings.warn(ReadBackWarning(None, None, f"and {more} more titles and values that "
                                                   "will not read back as given"),
                       stacklevel=stacklevel)


def _remove(path: Union[str, bytes]) -> None:
    try:
        _os.remove(path)
    except OSError:
        pass
