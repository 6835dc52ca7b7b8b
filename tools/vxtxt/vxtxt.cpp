// vxtxt: reads a Varlomet data file exactly as an import does and prints what
// it found, for tests, scripts and users.
//
//   vxtxt dump FILE   titles, counts and every stored row
//   vxtxt info FILE   titles, counts and the sum of each column
//
// Exit status: 0 the file is in the format, 1 usage error (or no memory for
// the columns), 2 the file cannot be opened or read, 3 it is not in the
// format (or has more data lines than an import can count).
#include "column_arrays.h"
#include "datafile.h"
#include "escape.h"
#include "import_read.h"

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

namespace {

enum ExitStatus { kOk = 0, kUsage = 1, kCannotOpen = 2, kNotInFormat = 3 };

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

// Both passes, as an import makes them; fills info and columns or reports
// why it cannot.
int ReadAsImport(const char* path, HeaderInfo& info, ColumnArrays& columns) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "vxtxt: cannot open %s: %s\n", path, std::strerror(errno));
    return kCannotOpen;
  }
  const ReadResult read = ReadDataFile(file, kUnwritten, info, columns);
  // Told before the close, which may change errno.
  const int status = ReadStatus(path, read.outcome, info);
  std::fclose(file);
  return status;
}

int Usage() {
  std::fputs("usage: vxtxt dump FILE\n       vxtxt info FILE\n", stderr);
  return kUsage;
}

struct CommandLine {
  bool dump = false;
  std::string path;
};

// "vxtxt dump FILE" or "vxtxt info FILE"; false for any other line.
bool ParseCommandLine(int argc, char** argv, CommandLine& line) {
  CLI::App app("", "vxtxt");
  app.set_help_flag();
  app.allow_windows_style_options(false);  // the same words on every platform
  app.require_subcommand(1);
  CLI::App* dump = app.add_subcommand("dump");
  CLI::App* info = app.add_subcommand("info");
  for (CLI::App* command : {dump, info})
    command->add_option("FILE", line.path)->required();
  // The commands have no options: every word after the command is a
  // positional one, so that FILE may begin with a dash. CLI11 wants the
  // words from last to first.
  std::vector<std::string> words(argv + 1, argv + argc);
  if (!words.empty())
    words.insert(words.begin() + 1, "--");
  std::reverse(words.begin(), words.end());
  try {
    app.parse(words);
  } catch (const CLI::ParseError&) {
    return false;
  }
  line.dump = dump->parsed();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The output is the same bytes on every platform: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  CommandLine line;
  if (!ParseCommandLine(argc, argv, line))
    return Usage();

  HeaderInfo header;
  ColumnArrays columns;
  const int status = ReadAsImport(line.path.c_str(), header, columns);
  if (status != kOk)
    return status;
  PrintHeader(header);
  if (line.dump)
    PrintRows(header, columns);
  else
    PrintSums(header, columns);
  return std::fflush(stdout) == 0 ? kOk : kUsage;
}
