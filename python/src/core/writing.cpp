#include "varlomet_core.h"

#include <cerrno>
#include <cmath>
#include <string_view>

#include "vxcheck/written_number.h"
#include "vxformat/datafile.h"
#include "vxformat/writer.h"

namespace varlomet {

using vxformat::DataFileWriter;
using vxformat::FormatFixed;
using vxformat::IsNumericChar;
using vxformat::IsThreeValueLine;
using vxformat::kMaxFixedChars;
using vxformat::ParseThreeValues;
using vxformat::ParseTwoValues;

namespace {

std::string FixedText(double value) {
  char field[kMaxFixedChars];
  return std::string(field, FormatFixed(value, field));
}

// What a field reads back as on its own: its value rounded to six decimals,
// which is what the format holds of any finite value.
double AloneValue(const std::string& field) {
  double value = 0.0, ignored = 0.0;
  ParseTwoValues(field + "\t\n", value, ignored);
  return value;
}

class Verdict {
 public:
  explicit Verdict(std::size_t keep) : keep_(keep) {}

  void Tell(std::int64_t row, int column, std::string reason) {
    if (result_.problems.size() < keep_)
      result_.problems.push_back({row, column, std::move(reason)});
    else
      ++result_.moreProblems;
  }

  void Title(std::string_view title, bool fits, int column) {
    const std::string quoted = "\"" + std::string(title) + "\"";
    if (title.find('"') != std::string_view::npos)
      Tell(kTitleRow, column,
           quoted + " holds a double quote, which ends the title when the file is read");
    else if (title.find_first_of("\r\n") != std::string_view::npos)
      Tell(kTitleRow, column, "the title holds a line break, which ends the title's line");
    else if (title.find('\0') != std::string_view::npos)
      Tell(kTitleRow, column, "the title holds a zero byte, which ends the title's text when read");
    else if (title.find('\x1a') != std::string_view::npos)
      Tell(kTitleRow, column,
           "the title holds a Ctrl-Z (byte 26), which ends the file for reading: nothing after "
           "it reads back");
    else if (!fits)
      Tell(kTitleRow, column, quoted + " is longer than the 97 characters a title line holds");
  }

  WriteResult& result() { return result_; }

 private:
  std::size_t keep_;
  WriteResult result_;
};

// A row that is not all finite values, or that is too long, read back as
// the reader reads it; each value compared with what its field alone holds.
void CheckRow(Verdict& verdict, const Block& block, std::size_t row, const std::string& line,
              const std::string* fields, bool fits, int width) {
  const auto at = static_cast<std::int64_t>(row);
  if (!fits) {
    verdict.Tell(at, -1,
                 "makes the data line " + std::to_string(line.size() - 1) +
                     " characters long, more than the 99 the reader takes as one line");
    return;
  }
  if (!IsNumericChar(static_cast<unsigned char>(line[0]))) {
    verdict.Tell(at, 0,
                 fields[0] +
                     " makes a row that begins with no number: an import skips it, and "
                     "the rows after it move up");
    return;
  }
  double read[3] = {0.0, 0.0, 0.0};
  if (width == 3)
    ParseThreeValues(line, read[0], read[1], read[2]);
  else
    ParseTwoValues(line, read[0], read[1]);
  for (int c = 0; c < block.width && c < width; ++c) {
    const double value = block.columns[c][row];
    if (!std::isfinite(value)) {
      verdict.Tell(at, c,
                   "is not a finite number: written as " + fields[c] + ", it reads back as " +
                       vxcheck::ShortestText(read[c]));
    } else {
      const double alone = AloneValue(fields[c]);
      if (read[c] != alone || std::signbit(read[c]) != std::signbit(alone))
        verdict.Tell(at, c,
                     "reads back as " + vxcheck::ShortestText(read[c]) +
                         ": a value before it in the row moves it");
    }
  }
}

}  // namespace

WriteResult WriteFile(const PathString& path, const Block& block, std::size_t keepProblems) {
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
  if (file == nullptr) {
    WriteResult failed;
    failed.error = errno;
    return failed;
  }
  Verdict verdict(keepProblems);
  // The writer's buffer is too large for every thread's stack.
  auto writer = std::make_unique<DataFileWriter>(file);
  verdict.Title(block.mainTitle, writer->MainTitleLine(block.mainTitle), -1);
  for (int c = 0; c < block.width; ++c)
    verdict.Title(block.columnTitles[c], writer->ColumnTitleLine(block.columnTitles[c], c), c);
  if (writer->EndOfTextWritten())
    verdict.Tell(kFileRow, -1, "a Ctrl-Z in a title ends the file for reading: no row reads back");
  int width = block.width;
  std::string line;
  std::string fields[3];
  for (std::size_t row = 0; row < block.rows; ++row) {
    bool finite = true;
    for (int c = 0; c < block.width; ++c)
      finite = writer->NumberField(block.columns[c][row]) && finite;
    const bool fits = writer->EndLine();
    if (finite && fits && row > 0)
      continue;
    line.clear();
    for (int c = 0; c < block.width; ++c) {
      fields[c] = FixedText(block.columns[c][row]);
      line += fields[c] + '\t';
    }
    line += '\n';
    if (row == 0) {
      width = IsThreeValueLine(line) ? 3 : 2;
      if (width != block.width)
        verdict.Tell(0, -1,
                     "the first data row counts as " + std::to_string(width) +
                         " values, so an import reads every row as " + std::to_string(width) +
                         " values");
    }
    if (!finite || !fits)
      CheckRow(verdict, block, row, line, fields, fits, width);
  }
  if (block.rows == 0)
    verdict.Tell(kFileRow, -1, "holds no data rows, so an import finds no valid data in the file");
  // The empty line that closes the file.
  writer->EndLine();
  WriteResult& result = verdict.result();
  result.written = writer->Flush();
  result.error = result.written ? 0 : errno;
  if (std::fclose(file) != 0 && result.written) {
    result.written = false;
    result.error = errno;
  }
  return std::move(result);
}

}  // namespace varlomet
