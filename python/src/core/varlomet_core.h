// What the Python package asks of the reader, the check and the writer,
// with no Python in it: the same reads, checks and writes that vxtxt and
// the filter make, in a form that a binding can hand to the interpreter.
// Portable C++17, built wherever format/ is.
#ifndef VX_PYTHON_VARLOMET_CORE_H
#define VX_PYTHON_VARLOMET_CORE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vxcheck/check.h"
#include "vxformat/column_arrays.h"

namespace varlomet {

// File names as the system spells them: bytes on POSIX, UTF-16 on Windows.
#ifdef _WIN32
using PathString = std::wstring;
#else
using PathString = std::string;
#endif

enum class Status {
  kRead,
  kCannotOpen,        // errno tells why
  kFolder,            // the name is a folder
  kDevice,            // a device would read as an endless or empty file
  kNotInFormat,       // the first line fails its test
  kNoData,            // no data line: an import refuses the file
  kTooManyDataLines,  // more data lines than an import can count
  kNoMemory,          // the column arrays could not be had
  kReadError,         // errno tells why
};

// The titles of a file: main, x, y, z; `set` is false where no line wrote one.
struct Titles {
  std::string text[4];
  bool set[4] = {false, false, false, false};
};

struct FileRead {
  Status status = Status::kReadError;
  int error = 0;
  Titles titles;
  int values = 2;
  std::size_t rows = 0;
  // Owned by whoever takes it; each array holds the `rows` rows.
  std::unique_ptr<vxformat::ColumnArrays> columns;
};

// Reads the file as an import reads it.
FileRead ReadFile(const PathString& path);

// What vxtxt check finds in the file. `status` is kRead whenever the check
// ran to its summary, also for a file an import refuses; otherwise the file
// could not be checked and `report` is empty.
struct CheckReport {
  Status status = Status::kReadError;
  int error = 0;
  vxcheck::Report report;
};

CheckReport CheckFile(const PathString& path);

// A block of two or three columns of `rows` values, with its titles, as
// the export writes a worksheet's block. An empty title is written as the
// export writes an untitled one.
struct Block {
  std::string mainTitle;
  std::string columnTitles[3];
  const double* columns[3] = {nullptr, nullptr, nullptr};
  int width = 2;
  std::size_t rows = 0;
};

// A title or value that will not read back as given: in a row (from 0) at
// a column of the block, or -1 for the whole row; in a title (kTitleRow),
// column -1 the main title; or in the file as a whole (kFileRow).
inline constexpr std::int64_t kTitleRow = -1;
inline constexpr std::int64_t kFileRow = -2;

struct ReadBackProblem {
  std::int64_t row;
  int column;
  std::string reason;
};

struct WriteResult {
  bool written = false;  // every byte reached the file, and it was closed
  int error = 0;         // errno when not
  std::vector<ReadBackProblem> problems;
  std::size_t moreProblems = 0;  // beyond the ones kept
};

// Writes `block` to the file `path` names, as the export writes it, and
// says by the format's read-back verdict what will not read back as given
// (a number as its six decimals); keeps at most `keepProblems` problems and
// counts the rest.
WriteResult WriteFile(const PathString& path, const Block& block, std::size_t keepProblems);

}  // namespace varlomet

#endif  // VX_PYTHON_VARLOMET_CORE_H
