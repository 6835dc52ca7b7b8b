#include "ReadRefusal.h"

#include "vxtxtio.h"

using vxformat::ReadOutcome;

namespace {

// A file that is not in the format, or could not be read, is a bad file.
constexpr ReadRefusal kNotInFormat = {"Error in format of %s\nIt may not be a Varlomet file.",
                                      FLT_E_BADFILE};
constexpr ReadRefusal kNotRead = {"Error reading file for import : \n\"%s\"", FLT_E_BADFILE};

// A file in the format that gives the worksheet nothing: no data line, more
// than a count can hold, or more than this process has the memory for. A
// file too large must not take the host, and the user's unsaved work, down
// with it.
constexpr ReadRefusal kNoData = {"\"%s\" does not contain valid data.", FLT_E_NODATA};
constexpr ReadRefusal kTooManyDataLines = {
    "\"%s\" has more data lines than can be imported (at most 2147483647).", FLT_E_NODATA};
constexpr ReadRefusal kNoMemory = {"Not enough memory to import \"%s\".", FLT_E_NODATA};

}  // namespace

const ReadRefusal* RefusalOf(ReadOutcome outcome, std::int32_t dataLineCount) {
  switch (outcome) {
    case ReadOutcome::kRead:
      return dataLineCount == 0 ? &kNoData : nullptr;
    case ReadOutcome::kNotInFormat:
      return &kNotInFormat;
    case ReadOutcome::kReadError:
      return &kNotRead;
    case ReadOutcome::kTooManyDataLines:
      return &kTooManyDataLines;
    case ReadOutcome::kNoMemory:
      return &kNoMemory;
  }
  return &kNotRead;
}
