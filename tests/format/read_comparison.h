// The fast reader's view of a file held to the reference reader's: shared
// by the differential test and the fuzz target, so that both judge alike.
#ifndef VX_TESTS_FORMAT_READ_COMPARISON_H
#define VX_TESTS_FORMAT_READ_COMPARISON_H

#include <string>
#include <string_view>

#include "read_fixture.h"

// The bytes read as an import would, by the reference reader.
ImportRead ReadWithReference(std::string_view bytes);

// Empty when the two reads agree on every HeaderInfo field, the stored
// count and every value; otherwise each field that differs with what the
// reader gave and what the reference expected, and of each column its
// first differing row, e.g. " dataLineCount 3 (reference 4) x[3] 1.5
// (reference 0)".
std::string ReadDifferences(const ImportRead& fast, const ImportRead& plain);

#endif  // VX_TESTS_FORMAT_READ_COMPARISON_H
