"""What the tests share: the installed package (never the source tree), the
native vxtxt that the package is held to, the repository's sample files and
seeded random data files."""

import json
import os
import pathlib
import random
import subprocess

import pytest

import varlomet

SOURCE_DIR = pathlib.Path(os.environ.get("VX_SOURCE_DIR") or pathlib.Path(__file__).parents[2])


def pytest_configure(config):
    # The tests are of the wheel as installed; the source folder must not
    # stand in for it.
    package = pathlib.Path(varlomet.__file__).resolve()
    if (SOURCE_DIR / "python" / "src") in package.parents:
        raise pytest.UsageError(f"varlomet is imported from the source tree ({package}); "
                                "run python/run-tests, which tests the installed wheel")


@pytest.fixture(scope="session")
def vxtxt():
    path = os.environ.get("VXTXT")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("set VXTXT to the native build's vxtxt (python/run-tests does)")
    return Vxtxt(path)


class Vxtxt:
    """The native vxtxt, run as scripts run it."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        # Words as bytes, so that 8-bit text reaches vxtxt as it stands.
        words = [a if isinstance(a, bytes) else os.fsencode(a) for a in args]
        return subprocess.run([self.path, *words], capture_output=True)

    def dump(self, path):
        """(exit status, rows as lists of floats) of vxtxt dump."""
        done = self.run("dump", path)
        rows = []
        for line in done.stdout.decode("latin-1").splitlines():
            words = line.split(" ")
            if words[0] == "row":
                rows.append([float(w) for w in words[2:]])
        return done.returncode, rows

    def check_json(self, path):
        """(exit status, findings as dicts, the summary) of vxtxt check --format json."""
        done = self.run("check", path, "--format", "json")
        lines = [json.loads(line) for line in done.stdout.decode("ascii").splitlines()]
        return done.returncode, lines[:-1], lines[-1] if lines else None

    def check_text(self, path):
        return self.run("check", path).stdout.decode("latin-1")


def sample_files():
    """The fuzzer's seed corpus and the examples: every trap of the format."""
    files = sorted((SOURCE_DIR / "fuzz" / "corpus").iterdir())
    files += sorted(p for p in (SOURCE_DIR / "examples").iterdir() if p.suffix == ".dat")
    return files


# Weighted toward what the reading rules turn on.
_JUNK = "0123456789+-.+-.    \t\t,,;ee EwW\"\"\r\r\n\x1a ax:\x00"


def _number(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return f"{rng.uniform(-1e6, 1e6):f}"
    if kind == 1:
        return repr(rng.uniform(-1, 1) * 10 ** rng.randrange(-30, 30))
    if kind == 2:
        return "".join(rng.choice("0123456789") for _ in range(rng.randrange(1, 40)))
    if kind == 3:
        return rng.choice(["-", "+", "."]) + str(rng.randrange(1000))
    if kind == 4:
        return f"{rng.randrange(100)},{rng.randrange(100)}"
    return rng.choice(["1e5", "1.5E-3", "1..2", "+-1", "-.5", "1e400", "0x10", "inf", "nan"])


def _line(rng):
    kind = rng.randrange(8)
    if kind < 4:
        values = [_number(rng) for _ in range(rng.randrange(1, 5))]
        separators = [rng.choice([" ", "\t", ", ", ";", "  ", "\t"]) for _ in values]
        text = "".join(v + s for v, s in zip(values, separators))
        if rng.randrange(3) == 0:
            text = text.rstrip()
    elif kind == 4:
        text = "".join(rng.choice(_JUNK) for _ in range(rng.randrange(0, 120)))
    elif kind == 5:
        text = "\"" + "".join(rng.choice("abc \"") for _ in range(rng.randrange(0, 30))) + "\""
    elif kind == 6:
        # Around the line limit.
        width = rng.choice([98, 99, 100, 101, 199, 200, 201])
        text = "".join(rng.choice("0123456789 \t") for _ in range(width))
    else:
        text = rng.choice(["", "BLANK\tMISSING\t", "w 1 2 3", "1 2 3 4 w", "\x1a1 2", "1\x002 3"])
    return text + rng.choice(["\n", "\n", "\n", "\r\n", "\r", ""])


def random_file(rng):
    """A seeded random data file: mostly in the format, full of odd lines."""
    first = rng.choice(["\"Run\"\n", "\"Run\"\r\n", "\"\n", "\"a\"b\"\n", "Run\n", "\"x\" \n",
                        "\"" + "t" * rng.randrange(95, 103) + "\"\n"])
    lines = [first] + [_line(rng) for _ in range(rng.randrange(0, 40))]
    return "".join(lines).encode("latin-1")


@pytest.fixture(scope="session")
def random_files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("random")
    rng = random.Random(20261231)
    paths = []
    for i in range(300):
        path = folder / f"random-{i:03}.dat"
        path.write_bytes(random_file(rng))
        paths.append(path)
    return paths
