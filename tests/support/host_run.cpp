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
void Collect(HANDLE process, HANDLE outRead, HANDLE errRead, ULONGLONG deadline, HostRun& run) {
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
  // Room for all that a program prints before the window a test waits for.
  if (!CreatePipe(&read, &write, &inherit, 1u << 20))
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

HostRun RunHost(const std::vector<std::string>& args) {
  return RunProgram("vxhost.exe", args);
}

HostRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  RunningProgram running(program, args);
  return running.Finish();
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args)
    : deadline_(GetTickCount64() + kTimeoutMs) {
  std::string commandLine = Quote(ProgramFolder() + program);
  for (const std::string& arg : args)
    commandLine += " " + Quote(arg);
  HANDLE outWrite, errWrite;
  MakePipe(outRead_, outWrite);
  MakePipe(errRead_, errWrite);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &process_);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(outRead_);
    CloseHandle(errRead_);
    throw std::runtime_error("cannot start " + commandLine);
  }
}

RunningProgram::~RunningProgram() {
  if (!finished_) {
    TerminateProcess(process_.hProcess, kHungExitCode);
    Finish();
  }
  CloseHandle(process_.hProcess);
  CloseHandle(process_.hThread);
  CloseHandle(outRead_);
  CloseHandle(errRead_);
}

namespace {

struct WindowSearch {
  DWORD processId;
  const char* className;
  HWND found;
};

BOOL CALLBACK TakeProgramWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (owner != search->processId || !IsWindowVisible(window) ||
      lstrcmpA(name, search->className) != 0)
    return TRUE;
  search->found = window;
  return FALSE;
}

// The system tells of each window the program makes, shows or activates:
// the search runs again on each such word, never on a clock. The wait ends
// there, or with the program's end or its time.
WindowSearch* pendingSearch = nullptr;

void CALLBACK OnProgramWindowEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  if (pendingSearch != nullptr && pendingSearch->found == nullptr)
    EnumWindows(&TakeProgramWindow, reinterpret_cast<LPARAM>(pendingSearch));
}

}  // namespace

HWND RunningProgram::WaitForWindow(const char* className) {
  WindowSearch search{process_.dwProcessId, className, nullptr};
  pendingSearch = &search;
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &OnProgramWindowEvent,
                                       process_.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
  EnumWindows(&TakeProgramWindow, reinterpret_cast<LPARAM>(&search));
  while (search.found == nullptr && hook != nullptr) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline_)
      break;
    const DWORD woken = MsgWaitForMultipleObjects(1, &process_.hProcess, FALSE,
                                                  static_cast<DWORD>(deadline_ - now), QS_ALLINPUT);
    TakeAvailable(outRead_, run_.out);
    TakeAvailable(errRead_, run_.err);
    if (woken != WAIT_OBJECT_0 + 1)
      break;  // the program ended, or its time is up
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&message);
  }
  if (hook != nullptr)
    UnhookWinEvent(hook);
  pendingSearch = nullptr;
  return search.found;
}

HostRun RunningProgram::Finish() {
  if (!finished_) {
    finished_ = true;
    Collect(process_.hProcess, outRead_, errRead_, deadline_, run_);
    GetExitCodeProcess(process_.hProcess, &run_.exitCode);
  }
  return run_;
}

HostRun TraceImport(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> line{"import", path, "--trace"};
  line.insert(line.end(), args.begin(), args.end());
  return RunHost(line);
}
