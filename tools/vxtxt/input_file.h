// The files that vxtxt reads, opened as the check opens them, with the
// reason on standard error when one cannot be.
#ifndef VX_TOOLS_VXTXT_INPUT_FILE_H
#define VX_TOOLS_VXTXT_INPUT_FILE_H

#include <cstdio>
#include <string>

// "vxtxt: cannot open PATH: WHY" on standard error.
void TellCannotOpen(const char* path, const std::string& why);

// `path` open for binary reading, or null once the reason is told.
std::FILE* OpenInput(const char* path);

#endif  // VX_TOOLS_VXTXT_INPUT_FILE_H
