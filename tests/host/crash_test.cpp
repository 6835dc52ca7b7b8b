// A program that crashes under wine must end at once with its exception
// code, under a display too: wine's crash dialog would otherwise wait for a
// person, and a crashing test for ctest's timeout.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "display.h"
#include "files.h"

namespace {

// Where the crash dialog is shown at all.
const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

// Far more than a crash takes to end, far less than a person to answer.
constexpr DWORD kLimitMs = 20000;

TEST(Crash, EndsTheProgramAtOnceWithItsExceptionCode) {
  std::string commandLine = "\"" + ProgramFolder() + "crash_probe.exe\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << commandLine;
  const DWORD waited = WaitForSingleObject(process.hProcess, kLimitMs);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (waited != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "still running: a crash dialog waits";
  EXPECT_EQ(exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
}

}  // namespace
