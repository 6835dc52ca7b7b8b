#include "varlomet_core.h"

#include <cerrno>
#include <cstring>

#include "vxcheck/check.h"
#include "vxcheck/input_file.h"
#include "vxformat/datafile.h"
#include "vxformat/file_access.h"
#include "vxformat/import_read.h"

namespace varlomet {

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadDataFile;
using vxformat::ReadOutcome;
using vxformat::ReadResult;

namespace {

// The starting content of every title field: longer than any line, so no
// line of a file can leave a title that equals it.
const std::string kUnwritten(vxformat::MAX_LINE_CHARS + 20, '\x01');

// The name in the 8-bit form by which the check opens the file. POSIX
// names are bytes and always usable; a Windows name only when it is ASCII
// (`usable` false otherwise).
std::string NarrowPath(const PathString& path, bool& usable) {
  std::string narrow;
  usable = true;
  for (auto c : path) {
#ifdef _WIN32
    usable = usable && c > 0 && c < 128;
#endif
    narrow += static_cast<char>(c);
  }
  return narrow;
}

Status OpenStatus(int error) {
  return error == EISDIR   ? Status::kFolder
         : error == ENODEV ? Status::kDevice
                           : Status::kCannotOpen;
}

// The files the tools read: regular files and pipes; a folder or a device
// is refused.
std::FILE* OpenForReading(const PathString& path, Status& status, int& error) {
#ifdef _WIN32
  bool narrow;
  NarrowPath(path, narrow);
  if (!narrow) {
    // A name beyond the 8-bit code page: opened by its UTF-16 name.
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
      error = errno;
      status = Status::kCannotOpen;
    } else if (!vxformat::IsRegularFile(file)) {
      std::fclose(file);
      error = ENODEV;
      status = Status::kDevice;
      return nullptr;
    }
    return file;
  }
#endif
  bool usable;
  vxcheck::OpenFailure failure;
  std::FILE* file = vxcheck::OpenInput(NarrowPath(path, usable).c_str(), failure);
  if (file == nullptr) {
    error = failure.error;
    status = OpenStatus(failure.error);
  }
  return file;
}

Status StatusOf(const ReadResult& result, const HeaderInfo& info) {
  switch (result.outcome) {
    case ReadOutcome::kRead:
      return info.dataLineCount == 0 ? Status::kNoData : Status::kRead;
    case ReadOutcome::kNotInFormat:
      return Status::kNotInFormat;
    case ReadOutcome::kTooManyDataLines:
      return Status::kTooManyDataLines;
    case ReadOutcome::kNoMemory:
      return Status::kNoMemory;
    case ReadOutcome::kReadError:
      return Status::kReadError;
  }
  return Status::kReadError;
}

void TakeTitles(const HeaderInfo& info, Titles& titles) {
  const char* const fields[] = {info.mainTitle, info.xTitle, info.yTitle, info.zTitle};
  for (int t = 0; t < 4; ++t) {
    titles.set[t] = kUnwritten != fields[t];
    if (titles.set[t])
      titles.text[t] = fields[t];
  }
}

}  // namespace

FileRead ReadFile(const PathString& path) {
  FileRead result;
  std::FILE* file = OpenForReading(path, result.status, result.error);
  if (file == nullptr)
    return result;
  auto columns = std::make_unique<ColumnArrays>();
  HeaderInfo info;
  // The reader never opens the name again (its parts read through `file`):
  // a name in any form lets a large file be read in parts.
  bool usable;
  const std::string narrow = NarrowPath(path, usable);
  const ReadResult read = ReadDataFile(file, kUnwritten.c_str(), info, *columns, narrow.c_str());
  // Taken before the close, which may change errno.
  result.error = errno;
  std::fclose(file);
  result.status = StatusOf(read, info);
  if (result.status != Status::kRead)
    return result;
  TakeTitles(info, result.titles);
  result.values = info.hasZ ? 3 : 2;
  result.rows = static_cast<std::size_t>(info.dataLineCount);
  result.columns = std::move(columns);
  return result;
}

CheckReport CheckFile(const PathString& path) {
  CheckReport report;
  bool usable;
  const std::string narrow = NarrowPath(path, usable);
  if (!usable) {
    // The check opens files by their 8-bit names only.
    report.error = EILSEQ;
    report.status = Status::kCannotOpen;
    return report;
  }
  const vxcheck::CheckResult result = vxcheck::CheckFile(narrow.c_str(), report.report);
  report.error = result.error;
  if (!result.opened)
    report.status = OpenStatus(result.error);
  else if (result.outcome == ReadOutcome::kReadError)
    report.status = Status::kReadError;
  else
    report.status = Status::kRead;
  return report;
}

}  // namespace varlomet
