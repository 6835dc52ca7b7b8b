// Runs vxhost.exe, or another program beside the test program, as a child
// process and collects what it printed.
#ifndef VX_TESTS_SUPPORT_HOST_RUN_H
#define VX_TESTS_SUPPORT_HOST_RUN_H

#include <windows.h>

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

// A program beside the test program, started and left running while the
// test looks at its windows; what it prints is collected meanwhile. One
// that is still running when the object goes is ended.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The program's first visible top-level window of the class, once there
  // is one; null when the program ended first, or none came before the
  // program's time was up.
  HWND WaitForWindow(const char* className);
  HANDLE process() const { return process_.hProcess; }
  // Waits for the end (ending a program that overstays its time) and
  // gives what it printed.
  HostRun Finish();

 private:
  PROCESS_INFORMATION process_{};
  HANDLE outRead_ = nullptr;
  HANDLE errRead_ = nullptr;
  unsigned long long deadline_;
  HostRun run_;
  bool finished_ = false;
};

// vxhost's trace of an import of `path` with the further arguments.
HostRun TraceImport(const std::string& path, const std::vector<std::string>& args);

#endif  // VX_TESTS_SUPPORT_HOST_RUN_H
