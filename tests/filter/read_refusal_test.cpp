// How the import turns away a read that did not give it a file whole: the
// message and the result code for each way the read can end.
#include <gtest/gtest.h>

#include <string>

#include "ReadRefusal.h"
#include "expected_messages.h"
#include "vxtxtio.h"

using vxformat::ReadOutcome;

namespace {

struct Case {
  const char* what;
  ReadOutcome outcome;
  std::int32_t dataLines;
  std::string (*message)(const std::string& path);  // null: the import goes on
  LONG result;
};

const Case kCases[] = {
    {"a read with data", ReadOutcome::kRead, 1, nullptr, 0},
    {"a read of the most data lines", ReadOutcome::kRead, INT32_MAX, nullptr, 0},
    {"a read without data", ReadOutcome::kRead, 0, ImportNoData, FLT_E_NODATA},
    {"not in the format", ReadOutcome::kNotInFormat, 0, ImportNotInFormat, FLT_E_BADFILE},
    {"a read that failed", ReadOutcome::kReadError, 0, ImportNotRead, FLT_E_BADFILE},
    // Before, this was told as a lack of memory, which more memory would not mend.
    {"more data lines than a count holds", ReadOutcome::kTooManyDataLines, INT32_MAX,
     ImportTooManyDataLines, FLT_E_NODATA},
    {"no memory for the arrays", ReadOutcome::kNoMemory, 5000000, ImportNoMemory, FLT_E_NODATA},
};

TEST(ReadRefusal, EachWayTheReadEndsHasItsMessageAndResult) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ReadRefusal* refusal = RefusalOf(c.outcome, c.dataLines);
    if (c.message == nullptr) {
      EXPECT_EQ(refusal, nullptr) << refusal->format;
      continue;
    }
    ASSERT_NE(refusal, nullptr);
    // The path goes in where the format says "%s".
    EXPECT_EQ(std::string(refusal->format), c.message("%s"));
    EXPECT_EQ(refusal->result, c.result);
  }
}

}  // namespace
