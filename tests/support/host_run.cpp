#include "host_run.h"

#include <windows.h>

#include <stdexcept>

#include "files.h"

namespace {

constexpr DWORD kTimeoutMs = 60000;
constexpr DWORD kPollMs = 5;

// The quoting that CommandLineToArgvW and the C runtime undo.
std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
    return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// Appends what the pipe holds now, without waiting for more.
void TakeAvailable(HANDLE pipe, std::string& text) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
    return;  // every writer is gone and nothing is left
  char buffer[4096];
  while (available > 0) {
    DWORD got = 0;
    DWORD wanted = available < sizeof buffer ? available : sizeof buffer;
    if (!ReadFile(pipe, buffer, wanted, &got, nullptr) || got == 0)
      return;
    text.append(buffer, got);
    available -= got;
  }
}

// Reads until the host has ended, not until the pipes' ends: the first
// program in a wine session that makes a window starts wine's desktop
// process, which inherits the host's output handles and keeps them open
// long after the host is gone. A host that hangs (a dialog waiting for a
// person) is ended, failing its test instead of holding up the whole run.
void Collect(HANDLE process, HANDLE outRead, HANDLE errRead, HostRun& run) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
  for (;;) {
    const bool ended = WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0;
    // Once it has ended, whatever it wrote is in the pipes.
    TakeAvailable(outRead, run.out);
    TakeAvailable(errRead, run.err);
    if (ended)
      return;
    if (GetTickCount64() >= deadline)
      TerminateProcess(process, kHungExitCode);
  }
}

// A pipe whose write end the child inherits.
void MakePipe(HANDLE& read, HANDLE& write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(&read, &write, &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

std::vector<std::string> HostRun::OutLines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos)
      end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

HostRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string commandLine = Quote(ProgramFolder() + program);
  for (const std::string& arg : args)
    commandLine += " " + Quote(arg);
  HANDLE outRead, outWrite, errRead, errWrite;
  MakePipe(outRead, outWrite);
  MakePipe(errRead, errWrite);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &process);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  HostRun run;
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    throw std::runtime_error("cannot start " + commandLine);
  }
  Collect(process.hProcess, outRead, errRead, run);
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(outRead);
  CloseHandle(errRead);
  return run;
}

HostRun RunHost(const std::vector<std::string>& args) {
  return RunProgram("vxhost.exe", args);
}

HostRun TraceImport(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> line{"import", path, "--trace"};
  line.insert(line.end(), args.begin(), args.end());
  return RunHost(line);
}
