#include "import_check.h"

#include "vxformat/datafile.h"
#include "vxformat_testing/tuned_read.h"
#include "escape.h"
#include "number.h"
#include "read_comparison.h"
#include "read_fixture.h"
#include "reference_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using vxformat::IsThreeValueLine;
using vxformat::ParseThreeValues;
using vxformat::ParseTwoValues;

namespace {

[[noreturn]] void Disagree(const std::string& what, std::string_view input) {
  std::fprintf(stderr, "readers disagree: %s\ninput (%zu bytes): %s\n", what.c_str(), input.size(),
               EscapeString(input).c_str());
  std::abort();
}

// A read that the fixture could not make judges nothing: it ends the run
// as a disagreement does, with the reason.
ImportRead ReadOrAbort(std::string_view input, const vxformat_testing::ReadSettings& tuning) {
  ImportRead read = ReadBytesAsImport(input, tuning);
  if (!read.problem.empty()) {
    std::fprintf(stderr, "fuzz check: the fixture could not read the input: %s\n",
                 read.problem.c_str());
    std::abort();
  }
  return read;
}

void CheckFileReads(std::string_view input) {
  const ImportRead plain = ReadWithReference(input);
  std::string differences = ReadDifferences(ReadOrAbort(input, {}), plain);
  if (!differences.empty())
    Disagree("as an import:" + differences, input);
  // Each line parser alone: the fast ones take the lines they recognise.
  for (vxformat::internal::LineParser parser : LineParsersOfThisMachine()) {
    vxformat_testing::ReadSettings tuning;
    tuning.lineParser = parser;
    differences = ReadDifferences(ReadOrAbort(input, tuning), plain);
    if (!differences.empty())
      Disagree(std::string("by the ") + LineParserName(parser) + " parser:" + differences, input);
  }
  // Small blocks put block boundaries inside CR LF pairs, numbers and
  // pieces; the input's size picks where.
  vxformat_testing::ReadSettings tuning;
  tuning.blockBytes = 202 + input.size() % 97;
  differences = ReadDifferences(ReadOrAbort(input, tuning), plain);
  if (!differences.empty())
    Disagree("with blocks of " + std::to_string(tuning.blockBytes) + ":" + differences, input);
}

void CheckValues(const char* parser, int count, const double* fast, const double* plain,
                 std::string_view input) {
  for (int v = 0; v < count; ++v) {
    if (Bits(fast[v]) != Bits(plain[v]))
      Disagree(std::string(parser) + " value " + std::to_string(v), input);
  }
}

// The input as the text of one line: the line parsers see text only up to
// a zero byte.
void CheckLineReads(std::string_view input) {
  const std::string line(input.substr(0, input.find('\0')));
  if (IsThreeValueLine(line) != reference::IsThreeValueLine(line))
    Disagree("IsThreeValueLine", input);

  // A value that is not found must stay as it was: start from a marker.
  double fast[3] = {-1.0, -1.0, -1.0};
  double plain[3] = {-1.0, -1.0, -1.0};
  ParseTwoValues(line, fast[0], fast[1]);
  reference::ParseValues(line, 2, plain);
  CheckValues("ParseTwoValues", 3, fast, plain, input);

  double fastThree[3] = {-1.0, -1.0, -1.0};
  double plainThree[3] = {-1.0, -1.0, -1.0};
  ParseThreeValues(line, fastThree[0], fastThree[1], fastThree[2]);
  reference::ParseValues(line, 3, plainThree);
  CheckValues("ParseThreeValues", 3, fastThree, plainThree, input);

  const double converted = vxformat::internal::ConvertToken(line.data(), line.data() + line.size());
  if (Bits(converted) != Bits(reference::ConvertToken(line)))
    Disagree("ConvertToken", input);
}

}  // namespace

void CheckReadersAgree(std::string_view input) {
  CheckFileReads(input);
  CheckLineReads(input);
}
