/*
 * Prints notices to standard error, passing message text through TraceText first.
 */
#include "console.h"

#include <cstdio>

#include "trace.h"

void TellOfMessage(const char* text) {
  std::fprintf(stderr, "vxhost: message: %s\n", TraceText(text).c_str());
}

void TellOfNoDisplay(const char* what) {
  std::fprintf(stderr, "vxhost: %s\n", what);
}
