// Runs vxhost.exe (beside the test program) as a child process and collects
// what it printed.
#ifndef VX_TESTS_SUPPORT_HOST_RUN_H
#define VX_TESTS_SUPPORT_HOST_RUN_H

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

// Runs `program`, a program of the build beside the test program; `args`
// are passed one by one, quoted as the C runtime unquotes them.
HostRun RunProgram(const std::string& program, const std::vector<std::string>& args);

// RunProgram of vxhost.exe.
HostRun RunHost(const std::vector<std::string>& args);

// vxhost's trace of an import of `path` with the further arguments.
HostRun TraceImport(const std::string& path, const std::vector<std::string>& args);

#endif  // VX_TESTS_SUPPORT_HOST_RUN_H
