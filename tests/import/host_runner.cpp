#include "host_runner.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr DWORD kTimeoutMs = 60000;
constexpr DWORD kPollMs = 5;

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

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

HostRun RunHost(const std::vector<std::string>& args) {
  std::string commandLine = Quote(ProgramFolder() + "vxhost.exe");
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

namespace {

// Made on first use, removed with its files when the program ends.
class Fixtures {
 public:
  Fixtures() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "vxhost-tests-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  ~Fixtures() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder_ + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileA((folder_ + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(folder_.c_str());
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace

std::string FixtureFolder() {
  static const Fixtures fixtures;
  return fixtures.folder();
}

std::string WriteFixture(const std::string& name, const std::string& content) {
  std::string path = FixtureFolder() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    throw std::runtime_error("cannot write " + path);
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::string content;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    return content;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    content.append(buffer, got);
  std::fclose(file);
  return content;
}
