// The fixture's reads for GoogleTest: a read that the fixture itself could
// not make (no scratch file, too much room asked for) fails the test with
// its reason instead of passing for a read of nothing.
#ifndef VX_TESTS_FORMAT_READ_CHECKS_H
#define VX_TESTS_FORMAT_READ_CHECKS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "read_fixture.h"

// Two doubles alike to the bit. A failure shows both to the last digit and
// their bits, so that -0 and 0, or two neighbours, are told apart.
inline testing::AssertionResult SameBits(double came, double expected) {
  if (Bits(came) == Bits(expected))
    return testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "came %.17g (bits %016llx), expected %.17g (bits %016llx)", came,
                static_cast<unsigned long long>(Bits(came)), expected,
                static_cast<unsigned long long>(Bits(expected)));
  return testing::AssertionFailure() << text;
}

// Failures name the outcome, not its number.
inline void PrintTo(vxformat::ReadOutcome outcome, std::ostream* out) {
  switch (outcome) {
    case vxformat::ReadOutcome::kRead:
      *out << "kRead";
      return;
    case vxformat::ReadOutcome::kNotInFormat:
      *out << "kNotInFormat";
      return;
    case vxformat::ReadOutcome::kTooManyDataLines:
      *out << "kTooManyDataLines";
      return;
    case vxformat::ReadOutcome::kNoMemory:
      *out << "kNoMemory";
      return;
    case vxformat::ReadOutcome::kReadError:
      *out << "kReadError";
      return;
  }
  *out << "ReadOutcome " << static_cast<int>(outcome);
}

// Which column arrays exist, as one line: "x y", "x y z" or "none".
inline std::string Arrays(const vxformat::ColumnArrays& columns) {
  std::string shown;
  const char* const names[] = {"x", "y", "z"};
  for (unsigned c = 0; c < 3; ++c) {
    if (columns.column(c) != nullptr)
      shown += shown.empty() ? names[c] : std::string(" ") + names[c];
  }
  return shown.empty() ? "none" : shown;
}

// The rows of the column arrays, each as its two or three values.
using Rows = std::vector<std::vector<double>>;

inline Rows StoredRows(const ImportRead& read) {
  Rows rows;
  for (std::size_t k = 0; k < read.x.size(); ++k) {
    if (read.info.hasZ)
      rows.push_back({read.x[k], read.y[k], read.z[k]});
    else
      rows.push_back({read.x[k], read.y[k]});
  }
  return rows;
}

inline ImportRead Checked(ImportRead read) {
  if (!read.problem.empty())
    ADD_FAILURE() << "the fixture could not read the bytes: " << read.problem;
  return read;
}

inline ImportRead ReadAsImport(std::string_view bytes,
                               const vxformat_testing::ReadSettings& tuning = {}) {
  return Checked(ReadBytesAsImport(bytes, tuning));
}

inline ImportRead ReadWithCapacity(std::string_view bytes, std::size_t rowCapacity,
                                   const vxformat_testing::ReadSettings& tuning = {}) {
  return Checked(ReadBytesWithCapacity(bytes, rowCapacity, tuning));
}

#endif  // VX_TESTS_FORMAT_READ_CHECKS_H
