// How the import turns away a file that the read did not give it whole, or
// that holds no data: one message with the file's path, and a result code.
#ifndef VX_IMPORT_READREFUSAL_H
#define VX_IMPORT_READREFUSAL_H

#include <windows.h>

#include <cstdint>

#include "vxformat/import_read.h"

struct ReadRefusal {
  const char* format;  // for wsprintfA, with the path for its %s
  LONG result;         // FLT_E_BADFILE or FLT_E_NODATA
};

// The refusal for a read that ended so and found `dataLineCount` data lines;
// null when the import goes on to the block.
const ReadRefusal* RefusalOf(vxformat::ReadOutcome outcome, std::int32_t dataLineCount);

#endif  // VX_IMPORT_READREFUSAL_H
