#include "report.h"

#include <cstdio>

#include "escape.h"

// Flushed at once: a line must be out before the next window can appear.
void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fwrite("\n", 1, 1, stdout);
  std::fflush(stdout);
}

std::string Quoted(const std::string& text) {
  return EscapeString(text);
}
