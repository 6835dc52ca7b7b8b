"""The build of varlomet: setuptools' build_ext drives CMake on this folder's
CMakeLists.txt, which builds the extension module on the repository's own
format/ library. The version is the project's one version number, from the
top-level CMakeLists.txt.

This folder lives inside the repository, whose sources the build needs; set
VARLOMET_SOURCE_DIR to build from a copy of this folder elsewhere.
VARLOMET_BUILD_JOBS sets the build's parallel jobs (4 unless set).
"""

import os
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def source_root():
    root = os.path.abspath(os.environ.get("VARLOMET_SOURCE_DIR") or os.path.dirname(HERE))
    if not os.path.isfile(os.path.join(root, "format", "CMakeLists.txt")):
        sys.exit(f"varlomet: {root} holds no format/ library; build from the repository's "
                 "python/ folder, or set VARLOMET_SOURCE_DIR to the repository")
    return root


def project_version(root):
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as cmake:
        found = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9][0-9.]*)", cmake.read())
    if not found:
        sys.exit("varlomet: no project(... VERSION ...) in the top-level CMakeLists.txt")
    return found.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures and builds the CMake target of each extension, with the
    module put where setuptools packs it."""

    def build_extension(self, ext):
        target = ext.name.rsplit(".", 1)[-1]
        out = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        build = os.path.join(os.path.abspath(self.build_temp), "cmake")
        configure = ["cmake", "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                     f"-DVX_SOURCE_DIR={source_root()}",
                     f"-DPYTHON_EXECUTABLE={sys.executable}",
                     f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY={out}",
                     f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY_RELEASE={out}"]
        jobs = os.environ.get("VARLOMET_BUILD_JOBS", "4")
        subprocess.check_call(configure)
        subprocess.check_call(["cmake", "--build", build, "--target", target, "--config",
                               "Release", "-j", jobs])


setup(version=project_version(source_root()),
      ext_modules=[CMakeExtension("varlomet._varlomet")],
      cmdclass={"build_ext": CMakeBuild})
