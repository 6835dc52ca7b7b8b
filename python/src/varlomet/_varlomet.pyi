"""The extension module behind varlomet: use the package's functions."""

from typing import Dict, List, Optional, Sequence, Tuple, Union

import numpy

# Bytes on POSIX, str on Windows.
_NativePath = Union[str, bytes]

STATUS_NAMES: Dict[int, str]
MAX_LINE_CHARS: int

def read(path: _NativePath) -> Tuple[object, ...]:
    """(status, errno) on failure; (status, 0, titles, values, x, y, z) once read.

    titles holds main, x, y and z as bytes, None where no line set one;
    values is 2 or 3; z is None for two values."""

def check(path: _NativePath) -> Tuple[object, ...]:
    """(status, errno) when the file cannot be checked; else (status, 0,
    findings as dicts of vxtxt check's JSON fields (texts as bytes), the
    summary as a JSON line, the report's text)."""

def write(path: _NativePath, main_title: bytes, column_titles: Sequence[bytes],
          columns: Sequence[numpy.ndarray], keep_problems: int
          ) -> Tuple[bool, int, List[Tuple[int, int, bytes]], int]:
    """(written, errno, problems as (row, column, reason), problems not kept)."""
