// vxtxt: reads a Varlomet data file exactly as an import does and prints what
// it found, for tests, scripts and users.
//
//   vxtxt dump FILE   titles, counts and every stored row
//   vxtxt info FILE   titles, counts and the sum of each column
//   vxtxt check FILE...  what the import does with each line that it does
//                     not read as written, then a summary
//   vxtxt to-csv, vxtxt from-csv   the data file as CSV, and a CSV as the
//                     export writes a data file
//
// Exit statuses: exit_status.h.
#include "check_output.h"
#include "command_line.h"
#include "csv.h"
#include "escape.h"
#include "exit_status.h"
#include "input_file.h"
#include "output_file.h"
#include "standard_output.h"
#include "to_csv.h"
#include "vxcheck/check.h"
#include "vxcheck/text.h"
#include "vxformat/column_arrays.h"
#include "vxformat/datafile.h"
#include "vxformat/import_read.h"
#include "vxformat/row_stream.h"
#include "vxversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadDataFile;
using vxformat::ReadOutcome;
using vxformat::ReadResult;

namespace {

using vxcheck::DecimalText;
using vxcheck::kUnwrittenTitle;

void PrintTitle(const char* label, const char* title) {
  const std::string shown =
      std::strcmp(title, kUnwrittenTitle) == 0 ? "unset" : EscapeString(title);
  std::printf("%s %s\n", label, shown.c_str());
}

void PrintHeader(const HeaderInfo& info) {
  PrintTitle("main-title", info.mainTitle);
  PrintTitle("x-title", info.xTitle);
  PrintTitle("y-title", info.yTitle);
  PrintTitle("z-title", info.zTitle);
  std::printf("data-lines %s\nvalues %s\n", DecimalText(info.dataLineCount).c_str(),
              DecimalText(info.valueCount).c_str());
}

void PrintRows(const HeaderInfo& info, const ColumnArrays& columns) {
  const double* const x = columns.x();
  const double* const y = columns.y();
  const double* const z = columns.z();
  for (std::int32_t k = 0; k < info.dataLineCount; ++k) {
    const std::string row = DecimalText(k);
    if (info.hasZ)
      std::printf("row %s %.17g %.17g %.17g\n", row.c_str(), x[k], y[k], z[k]);
    else
      std::printf("row %s %.17g %.17g\n", row.c_str(), x[k], y[k]);
  }
}

// Each column summed in file order. Every sum is a chain of dependent
// additions; summed in one loop, the chains of the columns overlap. One
// printf each, so that no sum has to outlive a call.
void PrintTwoSums(const ColumnArrays& columns, std::int32_t count) {
  const double* const xs = columns.x();
  const double* const ys = columns.y();
  double x = 0.0, y = 0.0;
  for (std::int32_t k = 0; k < count; ++k) {
    x += xs[k];
    y += ys[k];
  }
  std::printf("sum x %.17g\nsum y %.17g\n", x, y);
}

void PrintThreeSums(const ColumnArrays& columns, std::int32_t count) {
  const double* const xs = columns.x();
  const double* const ys = columns.y();
  const double* const zs = columns.z();
  double x = 0.0, y = 0.0, z = 0.0;
  for (std::int32_t k = 0; k < count; ++k) {
    x += xs[k];
    y += ys[k];
    z += zs[k];
  }
  std::printf("sum x %.17g\nsum y %.17g\nsum z %.17g\n", x, y, z);
}

void PrintSums(const HeaderInfo& info, const ColumnArrays& columns) {
  if (info.hasZ)
    PrintThreeSums(columns, info.dataLineCount);
  else
    PrintTwoSums(columns, info.dataLineCount);
}

// Why the read ended as it did, when that is a failure, and the exit
// status that goes with it; kOk with no reason for a read of data lines.
int ReadEnd(const char* path, ReadOutcome outcome, std::int32_t dataLines, int error,
            std::string& reason) {
  const std::string file(path);
  switch (outcome) {
    case ReadOutcome::kRead:
      if (dataLines > 0)
        return kOk;
      reason = file + ": an import refuses this file: " + vxcheck::kNoDataReason;
      return kNoData;
    case ReadOutcome::kNotInFormat:
      reason = file + ": not a Varlomet data file";
      return kNotInFormat;
    case ReadOutcome::kTooManyDataLines:
      reason = file + ": more than " + DecimalText(INT32_MAX) + " data lines, too many to import";
      return kNotInFormat;
    case ReadOutcome::kNoMemory:
      reason = file + ": no memory for " + DecimalText(dataLines) + " rows";
      return kUsage;
    case ReadOutcome::kReadError:
      reason = "cannot read " + file + ": " + std::strerror(error);
      return kCannotOpen;
  }
  reason = file + ": the read ended in a way vxtxt does not know";
  return kUsage;
}

// Both passes over the file, as an import makes them; fills info and
// columns, or tells why it cannot, a file without data lines included.
int ReadAsImport(const char* path, HeaderInfo& info, ColumnArrays& columns) {
  std::FILE* file = OpenInput(path);
  if (file == nullptr)
    return kCannotOpen;
  const ReadResult read = ReadDataFile(file, kUnwrittenTitle, info, columns, path);
  // Taken before the close, which may change errno.
  const int error = errno;
  std::fclose(file);
  std::string reason;
  const int status = ReadEnd(path, read.outcome, info.dataLineCount, error, reason);
  if (status != kOk)
    std::fprintf(stderr, "vxtxt: %s\n", reason.c_str());
  return status;
}

int Usage(const std::string& error) {
  std::fprintf(stderr, "vxtxt: %s\n", error.c_str());
  std::fputs(kUsageText, stderr);
  return kUsage;
}

int DumpOrInfo(const CommandLine& line) {
  HeaderInfo header{};
  ColumnArrays columns;
  const int status = ReadAsImport(line.words[0].c_str(), header, columns);
  if (status != kOk)
    return status;
  PrintHeader(header);
  if (line.command == Command::kDump)
    PrintRows(header, columns);
  else
    PrintSums(header, columns);
  return FinishStandardOutput(kOk);
}

// How bad a status is, among several files' statuses: a failure to run at
// all, then a file not read, then a file refused, then data altered.
int Rank(int status) {
  switch (status) {
    case kUsage:
      return 5;
    case kCannotOpen:
      return 4;
    case kNotInFormat:
      return 3;
    case kNoData:
      return 2;
    case kAltered:
      return 1;
    default:
      return 0;
  }
}

// One file's check through `output`; its exit status.
int CheckOne(const std::string& path, CheckOutput& output) {
  output.Begin(path);
  const vxcheck::CheckResult checked = vxcheck::CheckFile(path.c_str(), output);
  if (!checked.opened) {
    output.Failed("cannot open " + path + ": " + checked.why, kCannotOpen, false);
    output.Unopened();
    return kCannotOpen;
  }
  std::string reason;
  const int status =
      ReadEnd(path.c_str(), checked.outcome, checked.dataLines, checked.error, reason);
  if (status != kOk) {
    // The findings say why a file is refused; not why a read broke off.
    const bool reported =
        checked.outcome == ReadOutcome::kNotInFormat || checked.outcome == ReadOutcome::kRead;
    output.Failed(reason, status, reported);
    return status;
  }
  return checked.altersData ? kAltered : kOk;
}

int Check(const CommandLine& line) {
  CheckOutput output(line.json, line.max, line.words.size() > 1, stdout);
  int worst = kOk;
  for (const std::string& path : line.words) {
    const int status = CheckOne(path, output);
    if (Rank(status) > Rank(worst))
      worst = status;
  }
  output.End();
  return FinishStandardOutput(worst);
}

// Tells why the file gives no CSV, when it does not: not in the format,
// no rows, or a read that failed.
int CsvReadEnd(const char* path, ReadOutcome outcome, int error) {
  std::string reason;
  const int status = ReadEnd(path, outcome, 0, error, reason);
  std::fprintf(stderr, "vxtxt: %s\n", reason.c_str());
  return status;
}

// The whole CSV over the file it is made of, which OUT names: every row is
// read first, and nothing is written when a read failed, so the file is
// left as it was. It is written in place, not renamed over: under Windows
// a file that is open cannot be replaced so.
int WriteOverInput(CsvOfRows& csv, const vxformat::RowStream& rows, const char* path,
                   const char* outPath) {
  std::string held;
  if (!csv.Hold(held))
    return CannotWrite(outPath, ENOMEM);
  if (rows.failed())
    return CsvReadEnd(path, ReadOutcome::kReadError, csv.readError());
  std::FILE* out = std::fopen(outPath, "wb");
  if (out == nullptr)
    return CannotWrite(outPath, errno);
  bool written =
      std::fwrite(held.data(), 1, held.size(), out) == held.size() && std::fflush(out) == 0;
  const int error = errno;
  written = std::fclose(out) == 0 && written;
  return written ? kOk : CannotWrite(outPath, error);
}

// The CSV into OUT: written beside it once the first rows are read, and put
// in its place once whole, so that a write or a read that fails on the way
// leaves an earlier OUT as it was.
int WriteCsvFile(CsvOfRows& csv, const vxformat::RowStream& rows, std::FILE* file, const char* path,
                 const char* outPath) {
  if (NamesFileOf(outPath, file))
    return WriteOverInput(csv, rows, path, outPath);
  OutputFile output(outPath);
  std::FILE* out = output.Open();
  if (out == nullptr)
    return CannotWrite(outPath, errno);
  if (!csv.Write(out))
    return CannotWrite(outPath, errno);
  if (rows.failed())
    return CsvReadEnd(path, ReadOutcome::kReadError, csv.readError());
  return output.PutInPlace();
}

// The file's rows as CSV to standard output or to OUT.
int CsvOfFile(std::FILE* file, const CommandLine& line) {
  const char* const path = line.words[0].c_str();
  HeaderInfo header{};
  vxformat::RowStream rows(file, path);
  const ReadOutcome outcome = rows.Start(kUnwrittenTitle, header);
  if (outcome != ReadOutcome::kRead)
    return CsvReadEnd(path, outcome, errno);
  std::unique_ptr<CsvOfRows> made;
  try {
    made = std::make_unique<CsvOfRows>(rows, header, kUnwrittenTitle, vxformat::UsableProcessors());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vxtxt: %s: no memory for the CSV's chunks of rows\n", path);
    return kUsage;
  }
  CsvOfRows& csv = *made;
  const std::size_t first = csv.ReadFirst();
  if (rows.failed())
    return CsvReadEnd(path, ReadOutcome::kReadError, csv.readError());
  if (first == 0)
    return CsvReadEnd(path, outcome, 0);
  if (line.words.size() == 2)
    return WriteCsvFile(csv, rows, file, path, line.words[1].c_str());
  if (!csv.Write(stdout))
    return CannotWriteStandardOutput(errno);
  if (rows.failed())
    return CsvReadEnd(path, ReadOutcome::kReadError, csv.readError());
  return FinishStandardOutput(kOk);
}

int ToCsv(const CommandLine& line) {
  std::FILE* file = OpenInput(line.words[0].c_str());
  if (file == nullptr)
    return kCannotOpen;
  const int status = CsvOfFile(file, line);
  std::fclose(file);
  return status;
}

int FromCsv(const CommandLine& line) {
  const CsvImport request{line.words[0].c_str(), line.words[1].c_str(), line.title.c_str(),
                          line.strict, line.max};
  return ImportCsv(request);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The output is the same bytes on every platform: no CR before each LF,
  // on standard error as on standard output.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error))
    return Usage(error);
  switch (line.command) {
    case Command::kHelp:
      std::fputs(kUsageText, stdout);
      std::fputs(kHelpText, stdout);
      return FinishStandardOutput(kOk);
    case Command::kVersion:
      std::printf("vxtxt %s\n", VX_VERSION_STRING);
      return FinishStandardOutput(kOk);
    case Command::kDump:
    case Command::kInfo:
      return DumpOrInfo(line);
    case Command::kCheck:
      return Check(line);
    case Command::kToCsv:
      return ToCsv(line);
    case Command::kFromCsv:
      return FinishStandardOutput(FromCsv(line));
  }
  return kUsage;
}
