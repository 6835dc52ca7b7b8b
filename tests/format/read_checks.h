// The fixture's reads for GoogleTest: a read that the fixture itself could
// not make (no scratch file, too much room asked for) fails the test with
// its reason instead of passing for a read of nothing.
#ifndef VX_TESTS_FORMAT_READ_CHECKS_H
#define VX_TESTS_FORMAT_READ_CHECKS_H

#include <gtest/gtest.h>

#include <ostream>

#include "read_fixture.h"

// Failures name the outcome, not its number.
inline void PrintTo(ReadOutcome outcome, std::ostream* out) {
  switch (outcome) {
    case ReadOutcome::kRead:
      *out << "kRead";
      return;
    case ReadOutcome::kNotInFormat:
      *out << "kNotInFormat";
      return;
    case ReadOutcome::kTooManyDataLines:
      *out << "kTooManyDataLines";
      return;
    case ReadOutcome::kNoMemory:
      *out << "kNoMemory";
      return;
  }
  *out << "ReadOutcome " << static_cast<int>(outcome);
}

inline ImportRead Checked(ImportRead read) {
  if (!read.problem.empty())
    ADD_FAILURE() << "the fixture could not read the bytes: " << read.problem;
  return read;
}

inline ImportRead ReadAsImport(std::string_view bytes,
                               const vxformat_internal::ReaderTuning& tuning = {}) {
  return Checked(ReadBytesAsImport(bytes, tuning));
}

inline ImportRead ReadWithCapacity(std::string_view bytes, std::size_t rowCapacity,
                                   const vxformat_internal::ReaderTuning& tuning = {}) {
  return Checked(ReadBytesWithCapacity(bytes, rowCapacity, tuning));
}

#endif  // VX_TESTS_FORMAT_READ_CHECKS_H
