#include "import_check.h"

#include "datafile.h"
#include "datafile_tuning.h"
#include "escape.h"
#include "number.h"
#include "read_fixture.h"
#include "reference_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

[[noreturn]] void Disagree(const std::string& what, std::string_view input) {
  std::fprintf(stderr, "readers disagree: %s\ninput (%zu bytes): %s\n", what.c_str(), input.size(),
               EscapeString(input).c_str());
  std::abort();
}

ImportRead ReadWithReference(std::string_view input) {
  const std::string bytes(input);
  ImportRead read;
  std::strcpy(read.info.mainTitle, kUnwritten);
  std::strcpy(read.info.xTitle, kUnwritten);
  std::strcpy(read.info.yTitle, kUnwritten);
  std::strcpy(read.info.zTitle, kUnwritten);
  read.scanResult = reference::ScanHeader(bytes, read.info);
  if (read.scanResult != 1)
    return read;
  const std::size_t rows = static_cast<std::size_t>(read.info.dataLineCount);
  read.x.assign(rows, 0.0);
  read.y.assign(rows, 0.0);
  if (read.info.hasZ)
    read.z.assign(rows, 0.0);
  read.stored = reference::ReadDataLines(bytes, read.x.data(), read.y.data(), read.z.data(),
                                         read.info.hasZ, rows);
  return read;
}

// The first row at which two columns differ in length or in a bit, or -1.
long FirstDifferentRow(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size())
    return static_cast<long>(a.size() < b.size() ? a.size() : b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (Bits(a[k]) != Bits(b[k]))
      return static_cast<long>(k);
  }
  return -1;
}

// Empty when the two reads agree, else the names of what differs.
std::string Differences(const ImportRead& fast, const ImportRead& plain) {
  std::string differences;
  auto note = [&](bool same, const std::string& what) {
    if (!same)
      differences += " " + what;
  };
  note(fast.scanResult == plain.scanResult, "scanResult");
  if (fast.scanResult != 1 || plain.scanResult != 1)
    return differences;
  note(std::strcmp(fast.info.mainTitle, plain.info.mainTitle) == 0, "mainTitle");
  note(std::strcmp(fast.info.xTitle, plain.info.xTitle) == 0, "xTitle");
  note(std::strcmp(fast.info.yTitle, plain.info.yTitle) == 0, "yTitle");
  note(std::strcmp(fast.info.zTitle, plain.info.zTitle) == 0, "zTitle");
  note(fast.info.dataLineCount == plain.info.dataLineCount, "dataLineCount");
  note(fast.info.valueCount == plain.info.valueCount, "valueCount");
  note(fast.info.hasZ == plain.info.hasZ, "hasZ");
  note(fast.info.dataLineCountOverflow == plain.info.dataLineCountOverflow, "overflow");
  note(fast.stored == plain.stored, "stored");
  const std::vector<double>* fastColumns[] = {&fast.x, &fast.y, &fast.z};
  const std::vector<double>* plainColumns[] = {&plain.x, &plain.y, &plain.z};
  for (int c = 0; c < 3; ++c) {
    const long row = FirstDifferentRow(*fastColumns[c], *plainColumns[c]);
    note(row < 0, std::string(1, "xyz"[c]) + "[" + std::to_string(row) + "]");
  }
  return differences;
}

void CheckFileReads(std::string_view input) {
  const ImportRead plain = ReadWithReference(input);
  std::string differences = Differences(ReadAsImport(input), plain);
  if (!differences.empty())
    Disagree("as an import:" + differences, input);
  // Small blocks put block boundaries inside CR LF pairs, numbers and
  // pieces; the input's size picks where.
  vxformat_internal::ReaderTuning tuning;
  tuning.blockBytes = 202 + input.size() % 97;
  differences = Differences(ReadAsImport(input, tuning), plain);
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

  const double converted = vxformat_internal::ConvertToken(line.data(), line.data() + line.size());
  if (Bits(converted) != Bits(reference::ConvertToken(line)))
    Disagree("ConvertToken", input);
}

}  // namespace

void CheckReadersAgree(std::string_view input) {
  CheckFileReads(input);
  CheckLineReads(input);
}
