// What vxhost checks around each filter call beyond the contract, and the
// test extensions that need help from the process: a filter must leave the
// caller's resource handle and module state as it found them and must close
// every file it opened; --exhaust-memory and --repeat measure the process.
#ifndef VX_HOST_VXHOST_CHECKS_H
#define VX_HOST_VXHOST_CHECKS_H

#include <windows.h>

#include "call_check.h"
#include "trace.h"

// Prints an event for each thing the call that `checks` watched left
// changed; false when there was any.
bool PrintLeftChanged(const CallChecks& checks, Trace& trace);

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
