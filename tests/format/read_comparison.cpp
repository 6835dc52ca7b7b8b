#include "read_comparison.h"

#include <cstring>
#include <vector>

#include "reference_reader.h"

namespace {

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

}  // namespace

ImportRead ReadWithReference(std::string_view input) {
  const std::string bytes(input);
  ImportRead read;
  FillTitles(read.info);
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

std::string ReadDifferences(const ImportRead& fast, const ImportRead& plain) {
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
