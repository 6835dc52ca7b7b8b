// What vxhost checks around each filter call beyond the contract, and the
// test extensions that need help from the process: a filter must leave the
// caller's resource handle and module state as it found them and must close
// every file it opened; --exhaust-memory and --repeat measure the process.
#ifndef VX_HOST_VXHOST_CHECKS_H
#define VX_HOST_VXHOST_CHECKS_H

#include <windows.h>

#include <string>
#include <vector>

#include "trace.h"

// Taken before a filter call; Verify after it prints an event for each
// thing the call left changed, and returns false when there was any.
class CallChecks {
 public:
  // `files`: the files the call may open; each that was not open before
  // must be closed afterwards.
  explicit CallChecks(std::vector<std::string> files);
  bool Verify(Trace& trace) const;

 private:
  std::vector<std::string> files_;
  void* moduleState_;
  HINSTANCE resourceHandle_;
  int openProgress_;
};

// Reserves the process's free address space, leaving a few megabytes of
// holes no larger than 256 KB in the heap: small allocations still succeed,
// while one of 1 MB or more fails.
void ExhaustAddressSpace();

// Handles open in the process and its committed private memory.
struct ProcessCounters {
  long handles;
  long long committedBytes;
};
ProcessCounters MeasureProcess();

#endif  // VX_HOST_VXHOST_CHECKS_H
