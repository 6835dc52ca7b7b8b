// The one check behind the fuzzer and the corpus replay: an input read the
// way an import reads it, by the real reader and by the plain reference
// reader of the format tests, must give the same HeaderInfo and the same
// stored values to the bit. The input also goes, as a single line, through
// the line parsers, the three-value test and the conversion of both readers.
// Any disagreement is printed with the input and aborts the process, which
// is what a fuzzer counts as a finding.
#ifndef VX_FUZZ_IMPORT_CHECK_H
#define VX_FUZZ_IMPORT_CHECK_H

#include <string_view>

void CheckReadersAgree(std::string_view input);

#endif  // VX_FUZZ_IMPORT_CHECK_H
