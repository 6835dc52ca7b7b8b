// vxtxt: reads a Varlomet data file exactly as an import does and prints what
// it found, for tests, scripts and users.
//
//   vxtxt dump FILE   titles, counts and every stored row
//   vxtxt info FILE   titles, counts and the sum of each column
//
// Exit status: 0 the file is in the format, 1 usage error (or the columns
// cannot be allocated, which ends an import too), 2 the file cannot be
// opened, 3 it is not in the format.
#include "datafile.h"
#include "escape.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

enum ExitStatus { kOk = 0, kUsage = 1, kCannotOpen = 2, kNotInFormat = 3 };

// The starting content of every title field: a field that still holds it
// was written by no line of the file.
constexpr char kUnwritten[] = "no line wrote it";

struct FreeDeleter {
  void operator()(double* column) const { std::free(column); }
};
using Column = std::unique_ptr<double[], FreeDeleter>;

struct Columns {
  Column x, y, z;
};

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

void PrintRows(const HeaderInfo& info, const Columns& columns) {
  for (std::int32_t k = 0; k < info.dataLineCount; ++k) {
    if (info.hasZ)
      std::printf("row %ld %.17g %.17g %.17g\n", static_cast<long>(k), columns.x[k], columns.y[k],
                  columns.z[k]);
    else
      std::printf("row %ld %.17g %.17g\n", static_cast<long>(k), columns.x[k], columns.y[k]);
  }
}

// Each column summed in file order. Every sum is a chain of dependent
// additions; summed in one loop, the chains of the columns overlap. One
// printf each, so that no sum has to outlive a call.
void PrintTwoSums(const Columns& columns, std::int32_t count) {
  double x = 0.0, y = 0.0;
  for (std::int32_t k = 0; k < count; ++k) {
    x += columns.x[k];
    y += columns.y[k];
  }
  std::printf("sum x %.17g\nsum y %.17g\n", x, y);
}

void PrintThreeSums(const Columns& columns, std::int32_t count) {
  double x = 0.0, y = 0.0, z = 0.0;
  for (std::int32_t k = 0; k < count; ++k) {
    x += columns.x[k];
    y += columns.y[k];
    z += columns.z[k];
  }
  std::printf("sum x %.17g\nsum y %.17g\nsum z %.17g\n", x, y, z);
}

void PrintSums(const HeaderInfo& info, const Columns& columns) {
  if (info.hasZ)
    PrintThreeSums(columns, info.dataLineCount);
  else
    PrintTwoSums(columns, info.dataLineCount);
}

// Large columns come as fresh pages that the data pass touches first; on
// Linux, huge pages cut that from one fault per 4 KiB to one per 2 MiB, a
// sixth of the time of a large file. Only a hint: it may do nothing.
void PreferHugePages(void* column, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
  const std::uintptr_t begin =
      (reinterpret_cast<std::uintptr_t>(column) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(column) + bytes) & ~(kHugePage - 1);
  if (begin < end)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)column;
  (void)bytes;
#endif
}

// Zero-filled as the import driver fills its columns; calloc gets the zeros
// from fresh pages instead of writing them.
Column ZeroedColumn(std::int32_t rows) {
  const std::size_t count = rows > 0 ? static_cast<std::size_t>(rows) : 1;
  Column column(static_cast<double*>(std::calloc(count, sizeof(double))));
  if (column)
    PreferHugePages(column.get(), count * sizeof(double));
  return column;
}

void ClearTitles(HeaderInfo& info) {
  std::strcpy(info.mainTitle, kUnwritten);
  std::strcpy(info.xTitle, kUnwritten);
  std::strcpy(info.yTitle, kUnwritten);
  std::strcpy(info.zTitle, kUnwritten);
}

// Both passes, as an import makes them; fills info and columns or reports
// why it cannot.
int ReadFile(const char* path, HeaderInfo& info, Columns& columns) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "vxtxt: cannot open %s: %s\n", path, std::strerror(errno));
    return kCannotOpen;
  }
  ClearTitles(info);
  int status = kOk;
  if (ScanHeader(file, info) != 1) {
    std::fprintf(stderr, "vxtxt: %s: not a Varlomet data file\n", path);
    status = kNotInFormat;
  } else if (info.dataLineCountOverflow) {
    std::fprintf(stderr, "vxtxt: %s: more than %ld data lines, too many to import\n", path,
                 static_cast<long>(INT32_MAX));
    status = kNotInFormat;
  } else {
    columns.x = ZeroedColumn(info.dataLineCount);
    columns.y = ZeroedColumn(info.dataLineCount);
    if (info.hasZ)
      columns.z = ZeroedColumn(info.dataLineCount);
    if (!columns.x || !columns.y || (info.hasZ && !columns.z)) {
      std::fprintf(stderr, "vxtxt: %s: no memory for %ld rows\n", path,
                   static_cast<long>(info.dataLineCount));
      status = kUsage;
    } else {
      ReadDataLines(file, columns.x.get(), columns.y.get(), columns.z.get(), info.hasZ,
                    static_cast<std::size_t>(info.dataLineCount));
    }
  }
  std::fclose(file);
  return status;
}

int Usage() {
  std::fputs("usage: vxtxt dump FILE\n       vxtxt info FILE\n", stderr);
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The output is the same bytes on every platform: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (argc != 3)
    return Usage();
  const bool dump = std::strcmp(argv[1], "dump") == 0;
  const bool info = std::strcmp(argv[1], "info") == 0;
  if (!dump && !info)
    return Usage();

  HeaderInfo header;
  Columns columns;
  const int status = ReadFile(argv[2], header, columns);
  if (status != kOk)
    return status;
  PrintHeader(header);
  if (dump)
    PrintRows(header, columns);
  else
    PrintSums(header, columns);
  return std::fflush(stdout) == 0 ? kOk : kUsage;
}
