/*
 * Runs the reference reader over a file's bytes and compares its result with another read, field
 * by field. The reference scan sets the row count and whether there is a z column, and the columns
 * are sized from that before the data lines are read. The comparison gathers its findings in one
 * Differences object, whose text stays empty as long as nothing differs.
 */
#include "read_comparison.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "escape.h"
#include "reference_reader.h"

using vxformat::HeaderInfo;
using vxformat::ReadOutcome;

namespace {

// Callers cast counts, flags and enums to long long: a plain int would convert equally well to
// double, and the call would be ambiguous.
std::string Shown(long long value) {
  return std::to_string(value);
}

std::string Shown(const char* title) {
  return EscapeString(title);
}

// Every bit of the value: 17 significant digits tell any two doubles apart.
std::string Shown(double value) {
  // The longest output, such as -1.7976931348623157e+308, takes 24 characters and the closing
  // zero.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

class Differences {
 public:
  template <typename Value>
  void Note(bool same, const std::string& what, const Value& fast, const Value& plain) {
    // The caller decides equality, since titles need strcmp and doubles their bits. The leading
    // space separates one entry from the next.
    if (!same)
      text_ += " " + what + " " + Shown(fast) + " (reference " + Shown(plain) + ")";
  }

  // The first row at which two columns differ in a bit, or their lengths.
  void NoteColumn(char name, const std::vector<double>& fast, const std::vector<double>& plain) {
    const std::string column(1, name);
    // Returning here keeps the loop below from indexing past the shorter column.
    if (fast.size() != plain.size()) {
      Note(false, column + " rows", static_cast<long long>(fast.size()),
           static_cast<long long>(plain.size()));
      return;
    }
    for (std::size_t k = 0; k < fast.size(); ++k) {
      // Comparing with == would take -0 for 0 and report a NaN as different from itself.
      if (Bits(fast[k]) != Bits(plain[k])) {
        Note(false, column + "[" + std::to_string(k) + "]", fast[k], plain[k]);
        return;
      }
    }
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

ImportRead ReadWithReference(std::string_view input) {
  const std::string bytes(input);
  ImportRead read;
  FillTitles(read.info);
  read.scanResult = reference::ScanHeader(bytes, read.info);
  // Any scan result but 1 leaves the columns empty and the outcome unset here.
  if (read.scanResult != 1)
    return read;
  read.outcome = ReadOutcome::kRead;
  const std::size_t rows = static_cast<std::size_t>(read.info.dataLineCount);
  read.x.assign(rows, 0.0);
  read.y.assign(rows, 0.0);
  if (read.info.hasZ)
    read.z.assign(rows, 0.0);
  // For two-value files z is still empty, so its pointer leads to no storage; hasZ tells the
  // reader so.
  read.stored = reference::ReadDataLines(bytes, read.x.data(), read.y.data(), read.z.data(),
                                         read.info.hasZ, rows);
  return read;
}

std::string ReadDifferences(const ImportRead& fast, const ImportRead& plain) {
  Differences d;
  d.Note(fast.scanResult == plain.scanResult, "scanResult", static_cast<long long>(fast.scanResult),
         static_cast<long long>(plain.scanResult));
  // The scan results are already noted, so two reads that both stopped with the same result count
  // as equal.
  if (fast.scanResult != 1 || plain.scanResult != 1)
    return d.text();
  d.Note(fast.outcome == plain.outcome, "outcome", static_cast<long long>(fast.outcome),
         static_cast<long long>(plain.outcome));
  const HeaderInfo& f = fast.info;
  const HeaderInfo& p = plain.info;
  d.Note(std::strcmp(f.mainTitle, p.mainTitle) == 0, "mainTitle", f.mainTitle, p.mainTitle);
  d.Note(std::strcmp(f.xTitle, p.xTitle) == 0, "xTitle", f.xTitle, p.xTitle);
  d.Note(std::strcmp(f.yTitle, p.yTitle) == 0, "yTitle", f.yTitle, p.yTitle);
  d.Note(std::strcmp(f.zTitle, p.zTitle) == 0, "zTitle", f.zTitle, p.zTitle);
  d.Note(f.dataLineCount == p.dataLineCount, "dataLineCount",
         static_cast<long long>(f.dataLineCount), static_cast<long long>(p.dataLineCount));
  d.Note(f.valueCount == p.valueCount, "valueCount", static_cast<long long>(f.valueCount),
         static_cast<long long>(p.valueCount));
  d.Note(f.hasZ == p.hasZ, "hasZ", static_cast<long long>(f.hasZ), static_cast<long long>(p.hasZ));
  d.Note(f.dataLineCountOverflow == p.dataLineCountOverflow, "overflow",
         static_cast<long long>(f.dataLineCountOverflow),
         static_cast<long long>(p.dataLineCountOverflow));
  d.Note(fast.stored == plain.stored, "stored", static_cast<long long>(fast.stored),
         static_cast<long long>(plain.stored));
  d.NoteColumn('x', fast.x, plain.x);
  d.NoteColumn('y', fast.y, plain.y);
  // Without a z column on either side both vectors are empty, and nothing is noted.
  d.NoteColumn('z', fast.z, plain.z);
  return d.text();
}
