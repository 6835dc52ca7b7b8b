// Runs vxhost.exe (beside the test program) as a child process and collects
// what it printed, and writes the fixture files it reads.
#ifndef VX_TESTS_IMPORT_HOST_RUNNER_H
#define VX_TESTS_IMPORT_HOST_RUNNER_H

#include <string>
#include <vector>

// The exit code of a vxhost that did not end in time and was ended.
constexpr unsigned long kHungExitCode = 0xDEAD;

struct HostRun {
  unsigned long exitCode = 0;
  std::string out;
  std::string err;
  // Split at line feeds; the last line's feed is not an empty line.
  std::vector<std::string> OutLines() const;
};

// `args` are passed one by one, quoted as the C runtime unquotes them.
HostRun RunHost(const std::vector<std::string>& args);

// A folder of its own for this test program's fixtures, made on first use.
std::string FixtureFolder();
// Writes `content` as the file `name` in the fixture folder and returns the
// file's path.
std::string WriteFixture(const std::string& name, const std::string& content);
std::string ReadFile(const std::string& path);

#endif  // VX_TESTS_IMPORT_HOST_RUNNER_H
