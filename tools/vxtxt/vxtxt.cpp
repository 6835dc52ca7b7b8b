// vxtxt: reads a Varlomet data file exactly as an import does and prints what
// it found, for tests, scripts and users.
//
//   vxtxt dump FILE   titles, counts and every stored row
//   vxtxt info FILE   titles, counts and the sum of each column
//   vxtxt check FILE  what the import does with each line that it does not
//                     read as written, then a summary
//   vxtxt to-csv, vxtxt from-csv   the data file as CSV, and a CSV as the
//                     export writes a data file
//
// Exit status: 0 the file is in the format, 1 usage error (or no memory for
// the columns), 2 the file cannot be opened or read, 3 it is not in the
// format (or has more data lines than an import can count), 4 check found
// data that the import changes or drops, or from-csv --strict found a value
// that the data file cannot hold.
#include "check.h"
#include "vxformat/column_arrays.h"
#include "csv.h"
#include "vxformat/datafile.h"
#include "escape.h"
#include "findings.h"
#include "vxformat/import_read.h"
#include "input_file.h"
#include "vxversion.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadDataFile;
using vxformat::ReadObserver;
using vxformat::ReadOutcome;
using vxformat::ReadResult;

namespace {

enum ExitStatus { kOk = 0, kUsage = 1, kCannotOpen = 2, kNotInFormat = 3, kAltered = 4 };

// The starting content of every title field: a field that still holds it
// was written by no line of the file.
constexpr char kUnwritten[] = "no line wrote it";

void PrintTitle(const char* label, const char* title) {
  const std::string shown = std::strcmp(title, kUnwritten) == 0 ? "unset" : EscapeString(title);
  std::printf("%s %s\n", label, shown.c_str());
}

void PrintHeader(const HeaderInfo& info) {
  PrintTitle("main-title", info.mainTitle);
  PrintTitle("x-title", info.xTitle);
  PrintTitle("y-title", info.yTitle);
  PrintTitle("z-title", info.zTitle);
  std::printf("data-lines %ld\n", static_cast<long>(info.dataLineCount));
  std::printf("values %ld\n", static_cast<long>(info.valueCount));
}

void PrintRows(const HeaderInfo& info, const ColumnArrays& columns) {
  const double* const x = columns.x();
  const double* const y = columns.y();
  const double* const z = columns.z();
  for (std::int32_t k = 0; k < info.dataLineCount; ++k) {
    if (info.hasZ)
      std::printf("row %ld %.17g %.17g %.17g\n", static_cast<long>(k), x[k], y[k], z[k]);
    else
      std::printf("row %ld %.17g %.17g\n", static_cast<long>(k), x[k], y[k]);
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

// The exit status for how the read ended, with its message.
int ReadStatus(const char* path, ReadOutcome outcome, const HeaderInfo& info) {
  switch (outcome) {
    case ReadOutcome::kRead:
      return kOk;
    case ReadOutcome::kNotInFormat:
      std::fprintf(stderr, "vxtxt: %s: not a Varlomet data file\n", path);
      return kNotInFormat;
    case ReadOutcome::kTooManyDataLines:
      std::fprintf(stderr, "vxtxt: %s: more than %ld data lines, too many to import\n", path,
                   static_cast<long>(INT32_MAX));
      return kNotInFormat;
    case ReadOutcome::kNoMemory:
      std::fprintf(stderr, "vxtxt: %s: no memory for %ld rows\n", path,
                   static_cast<long>(info.dataLineCount));
      return kUsage;
    case ReadOutcome::kReadError:
      std::fprintf(stderr, "vxtxt: cannot read %s: %s\n", path, std::strerror(errno));
      return kCannotOpen;
  }
  return kUsage;
}

// Both passes over the opened file, as an import makes them, watched by
// `observer` when there is one; fills info, columns and `read`, or reports
// why it cannot. Closes the file.
int ReadOpened(const char* path, std::FILE* file, HeaderInfo& info, ColumnArrays& columns,
               ReadObserver* observer, ReadResult& read) {
  read = observer ? ReadDataFile(file, kUnwritten, info, columns, *observer)
                  : ReadDataFile(file, kUnwritten, info, columns, path);
  // Told before the close, which may change errno.
  const int status = ReadStatus(path, read.outcome, info);
  std::fclose(file);
  return status;
}

int ReadAsImport(const char* path, HeaderInfo& info, ColumnArrays& columns) {
  std::FILE* file = OpenInput(path);
  if (file == nullptr)
    return kCannotOpen;
  ReadResult read;
  return ReadOpened(path, file, info, columns, nullptr, read);
}

// The first two lines are the usage of the first two commands, as they
// always were; scripts may look for them.
constexpr char kUsageText[] =
    "usage: vxtxt dump FILE\n"
    "       vxtxt info FILE\n"
    "       vxtxt check FILE [--format text|json]\n"
    "       vxtxt to-csv FILE [OUT]\n"
    "       vxtxt from-csv CSV OUT [--title TITLE] [--strict]\n"
    "       vxtxt --help | --version\n";

constexpr char kHelpText[] =
    "\n"
    "Reads Varlomet data files exactly as the vx~txtio import reads them.\n"
    "\n"
    "commands:\n"
    "  dump FILE      the titles, the counts and every row that an import stores\n"
    "  info FILE      the titles, the counts and the sum of each column\n"
    "  check FILE     every line that an import does not read as written, one\n"
    "                 finding a line (line, kind, reason), then a summary;\n"
    "                 --format json gives one JSON object a line instead\n"
    "  to-csv FILE [OUT]\n"
    "                 the rows that an import reads, as CSV (RFC 4180) with the\n"
    "                 column titles as header row; to standard output without OUT\n"
    "  from-csv CSV OUT\n"
    "                 a CSV of two or three columns (header row optional: its\n"
    "                 names become the column titles) written to OUT as the export\n"
    "                 writes a data file; tells every title and value that the\n"
    "                 file cannot hold exactly; --title gives the main title;\n"
    "                 --strict writes nothing when there is one\n"
    "\n"
    "exit status:\n"
    "  0  done; for check, an import reads every number as written\n"
    "  1  usage error, or no memory for the columns\n"
    "  2  FILE or CSV cannot be opened (a folder or a device included), or OUT\n"
    "     cannot be written\n"
    "  3  FILE is not a Varlomet data file, or has more data lines than an import\n"
    "     can count; CSV is not of two or three columns\n"
    "  4  check: a finding changes or drops data; from-csv --strict: a title or\n"
    "     value that the data file cannot hold exactly\n";

int Usage() {
  std::fputs(kUsageText, stderr);
  return kUsage;
}

enum class Command { kDump, kInfo, kCheck, kToCsv, kFromCsv, kHelp, kVersion };

struct CommandLine {
  Command command = Command::kDump;
  std::string path;
  std::string out;
  std::string format = "text";
  std::string title;
  bool strict = false;
};

const char* const kCommandNames[] = {"dump", "info", "check", "to-csv", "from-csv"};

// The command line by CLI11; false, with the usage on standard error, for
// any line that is not one of the forms. dump and info have no options:
// every word after the command is a positional one, so that FILE may begin
// with a dash.
bool ParseCommandLine(int argc, char** argv, CommandLine& line) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && (words[0] == "--help" || words[0] == "--version")) {
    line.command = words[0] == "--help" ? Command::kHelp : Command::kVersion;
    return true;
  }
  const bool known = !words.empty() && std::find(std::begin(kCommandNames), std::end(kCommandNames),
                                                 words[0]) != std::end(kCommandNames);
  if (!words.empty() && !known && words[0].rfind("-", 0) != 0)
    std::fprintf(stderr, "vxtxt: unknown command \"%s\"\n", words[0].c_str());

  CLI::App app("", "vxtxt");
  app.set_help_flag();
  app.allow_windows_style_options(false);  // the same words on every platform
  app.require_subcommand(1);
  CLI::App* dump = app.add_subcommand("dump");
  CLI::App* info = app.add_subcommand("info");
  for (CLI::App* command : {dump, info})
    command->add_option("FILE", line.path)->required();
  CLI::App* check = app.add_subcommand("check");
  check->add_option("FILE", line.path)->required();
  check->add_option("--format", line.format)->check(CLI::IsMember({"text", "json"}));
  CLI::App* toCsv = app.add_subcommand("to-csv");
  toCsv->add_option("FILE", line.path)->required();
  toCsv->add_option("OUT", line.out);
  CLI::App* fromCsv = app.add_subcommand("from-csv");
  fromCsv->add_option("CSV", line.path)->required();
  fromCsv->add_option("OUT", line.out)->required();
  fromCsv->add_option("--title", line.title);
  fromCsv->add_flag("--strict", line.strict);
  for (CLI::App* command : {check, toCsv, fromCsv})
    command->set_help_flag();

  if (known && (words[0] == "dump" || words[0] == "info"))
    words.insert(words.begin() + 1, "--");
  // CLI11 wants the words from last to first.
  std::reverse(words.begin(), words.end());
  try {
    app.parse(words);
  } catch (const CLI::ParseError&) {
    Usage();
    return false;
  }
  const CLI::App* const commands[] = {dump, info, check, toCsv, fromCsv};
  const Command kinds[] = {Command::kDump, Command::kInfo, Command::kCheck, Command::kToCsv,
                           Command::kFromCsv};
  for (int c = 0; c < 5; ++c) {
    if (commands[c]->parsed())
      line.command = kinds[c];
  }
  return true;
}

int DumpOrInfo(const CommandLine& line) {
  HeaderInfo header;
  ColumnArrays columns;
  const int status = ReadAsImport(line.path.c_str(), header, columns);
  if (status != kOk)
    return status;
  PrintHeader(header);
  if (line.command == Command::kDump)
    PrintRows(header, columns);
  else
    PrintSums(header, columns);
  return std::fflush(stdout) == 0 ? kOk : kUsage;
}

int Check(const CommandLine& line) {
  FindingReport report(line.format == "json" ? ReportFormat::kJson : ReportFormat::kText, stdout);
  ImportCheck check(report);
  std::FILE* file = OpenInput(line.path.c_str());
  if (file == nullptr)
    return kCannotOpen;
  HeaderInfo header;
  ColumnArrays columns;
  ReadResult read;
  // Whatever ended the read, the findings so far get their summary.
  const int status = ReadOpened(line.path.c_str(), file, header, columns, &check, read);
  const bool altered = check.Finish(line.path.c_str(), read, header, kUnwritten);
  if (std::fflush(stdout) != 0)
    return kUsage;
  return status != kOk ? status : altered ? kAltered : kOk;
}

int ToCsv(const CommandLine& line) {
  HeaderInfo header;
  ColumnArrays columns;
  const int status = ReadAsImport(line.path.c_str(), header, columns);
  if (status != kOk)
    return status;
  if (line.out.empty())
    return WriteCsv(header, columns, kUnwritten, stdout) ? kOk : kUsage;
  std::FILE* out = std::fopen(line.out.c_str(), "wb");
  bool written = out != nullptr && WriteCsv(header, columns, kUnwritten, out);
  const int error = errno;
  if (out != nullptr)
    written = std::fclose(out) == 0 && written;
  if (written)
    return kOk;
  std::fprintf(stderr, "vxtxt: cannot write %s: %s\n", line.out.c_str(), std::strerror(error));
  return kCannotOpen;
}

int FromCsv(const CommandLine& line) {
  const CsvImport request{line.path.c_str(), line.out.c_str(), line.title.c_str(), line.strict};
  return ImportCsv(request);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The output is the same bytes on every platform: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  CommandLine line;
  if (!ParseCommandLine(argc, argv, line))
    return kUsage;
  switch (line.command) {
    case Command::kHelp:
      std::fputs(kUsageText, stdout);
      std::fputs(kHelpText, stdout);
      return std::fflush(stdout) == 0 ? kOk : kUsage;
    case Command::kVersion:
      std::printf("vxtxt %s\n", VX_VERSION_STRING);
      return std::fflush(stdout) == 0 ? kOk : kUsage;
    case Command::kDump:
    case Command::kInfo:
      return DumpOrInfo(line);
    case Command::kCheck:
      return Check(line);
    case Command::kToCsv:
      return ToCsv(line);
    case Command::kFromCsv:
      return FromCsv(line);
  }
  return kUsage;
}
