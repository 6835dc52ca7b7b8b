// How the import turns away a read that did not give it a file whole: the
// message and the result code for each way the read can end.
#include <gtest/gtest.h>

#include <string>

#include "ReadRefusal.h"
#include "vxtxtio.h"

using vxformat::ReadOutcome;

namespace {

struct Case {
  const char* what;
  ReadOutcome outcome;
  std::int32_t dataLines;
  const char* format;  // null: the import goes on
  LONG result;
};

const Case kCases[] = {
    {"a read with data", ReadOutcome::kRead, 1, nullptr, 0},
    {"a read of the most data lines", ReadOutcome::kRead, INT32_MAX, nullptr, 0},
    {"a read without data", ReadOutcome::kRead, 0, "\"%s\" does not contain valid data.",
     FLT_E_NODATA},
    {"not in the format", ReadOutcome::kNotInFormat, 0,
     "Error in format of %s\nIt may not be a Varlomet file.", FLT_E_BADFILE},
    {"a read that failed", ReadOutcome::kReadError, 0, "Error reading file for import : \n\"%s\"",
     FLT_E_BADFILE},
    // Before, this was told as a lack of memory, which more memory would not mend.
    {"more data lines than a count holds", ReadOutcome::kTooManyDataLines, INT32_MAX,
     "\"%s\" has more data lines than can be imported (at most 2147483647).", FLT_E_NODATA},
    {"no memory for the arrays", ReadOutcome::kNoMemory, 5000000,
     "Not enough memory to import \"%s\".", FLT_E_NODATA},
};

TEST(ReadRefusal, EachWayTheReadEndsHasItsMessageAndResult) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ReadRefusal* refusal = RefusalOf(c.outcome, c.dataLines);
    if (c.format == nullptr) {
      EXPECT_EQ(refusal, nullptr) << refusal->format;
      continue;
    }
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(std::string(refusal->format), c.format);
    EXPECT_EQ(refusal->result, c.result);
  }
}

}  // namespace
