// The end of every command's standard output: what did not reach it is a
// failure of the command, told on standard error.
#ifndef VX_TOOLS_VXTXT_STANDARD_OUTPUT_H
#define VX_TOOLS_VXTXT_STANDARD_OUTPUT_H

// Flushes standard output; `status` when everything reached it, else
// kCannotOpen once "vxtxt: cannot write standard output: REASON" is told.
int FinishStandardOutput(int status);

// kCannotOpen once the message is told for a write that failed with `error`.
int CannotWriteStandardOutput(int error);

#endif  // VX_TOOLS_VXTXT_STANDARD_OUTPUT_H
