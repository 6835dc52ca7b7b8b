"""What the tests share: the installed package (never the source tree), the
native vxtxt that the package is held to, the repository's sample files and
seeded random data files."""

import json
import os
import pathlib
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


@pytest.fixture(scope="session")
def random_files(tmp_path_factory):
    """The seeded random data files of the reader's differential test,
    written by the native build's write_random_files: files full of what
    the reading rules turn on, and files of mostly regular data lines."""
    tool = os.environ.get("VX_WRITE_RANDOM_FILES")
    if not tool or not os.access(tool, os.X_OK):
        pytest.fail("set VX_WRITE_RANDOM_FILES to the native build's write_random_files "
                    "(python/run-tests does)")
    folder = tmp_path_factory.mktemp("random")
    subprocess.run([tool, str(folder), "200"], check=True)
    return sorted(folder.iterdir())
