// The files that vxtxt reads: regular files and pipes. A folder or a device
// would read as an empty file, or wait for a person at a terminal, so they
// are refused before any reading.
#ifndef VX_TOOLS_VXTXT_INPUT_FILE_H
#define VX_TOOLS_VXTXT_INPUT_FILE_H

#include <cstdio>

// `path` open for binary reading, or null once the reason is on standard
// error ("vxtxt: cannot open PATH: ...").
std::FILE* OpenInput(const char* path);

#endif  // VX_TOOLS_VXTXT_INPUT_FILE_H
