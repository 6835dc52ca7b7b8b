#include "varlomet_core.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "check.h"
#include "findings.h"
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

// Files by their names as the system spells them.
#ifdef _WIN32
using FileStat = struct _stat64;
int StatPath(const PathString& path, FileStat& info) {
  return _wstat64(path.c_str(), &info);
}
int StatFile(std::FILE* file, FileStat& info) {
  return _fstat64(_fileno(file), &info);
}
std::FILE* OpenPath(const PathString& path) {
  return _wfopen(path.c_str(), L"rb");
}
bool IsFifo(const FileStat&) {
  return false;
}
#else
using FileStat = struct stat;
int StatPath(const PathString& path, FileStat& info) {
  return stat(path.c_str(), &info);
}
int StatFile(std::FILE* file, FileStat& info) {
  return fstat(fileno(file), &info);
}
std::FILE* OpenPath(const PathString& path) {
  return std::fopen(path.c_str(), "rb");
}
bool IsFifo(const FileStat& info) {
  return S_ISFIFO(info.st_mode);
}
#endif

bool IsFolder(const FileStat& info) {
  return (info.st_mode & S_IFMT) == S_IFDIR;
}

// The name in the 8-bit form by which the reader opens the file again for
// its parts, and the check for what follows a Ctrl-Z. POSIX names are bytes
// and always usable; a Windows name only when it is ASCII (`usable` false
// otherwise: the reader then reads in one piece).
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

// Regular files and pipes only: a folder or a device would read as an
// empty file or never end.
std::FILE* OpenForReading(const PathString& path, Status& status, int& error) {
  std::FILE* file = OpenPath(path);
  FileStat info;
  if (file == nullptr) {
    error = errno;
    // Windows opens no folder as a file; say what it is all the same.
    status = StatPath(path, info) == 0 && IsFolder(info) ? Status::kFolder : Status::kCannotOpen;
    return nullptr;
  }
  if (vxformat::IsRegularFile(file))
    return file;
  // A pipe is read as vxtxt reads it (its data pass then fails); a folder
  // or a device is refused.
  if (StatFile(file, info) == 0 && !IsFifo(info)) {
    status = IsFolder(info) ? Status::kFolder : Status::kDevice;
    std::fclose(file);
    return nullptr;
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

// All that a stream holds, from its start.
std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char block[16384];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0)
    text.append(block, got);
  return text;
}

// One run of the check with its report in `format`, to a stream of its own.
bool RunCheck(const PathString& path, ReportFormat format, CheckReport& report, std::string& out) {
  std::FILE* file = OpenForReading(path, report.status, report.error);
  if (file == nullptr)
    return false;
  std::FILE* sink = std::tmpfile();
  if (sink == nullptr) {
    report.status = Status::kNoMemory;
    std::fclose(file);
    return false;
  }
  FindingReport findings(format, sink);
  ImportCheck check(findings);
  HeaderInfo info;
  ColumnArrays columns;
  const ReadResult read = ReadDataFile(file, kUnwritten.c_str(), info, columns, check);
  report.error = errno;
  std::fclose(file);
  const bool checked = read.outcome != ReadOutcome::kReadError;
  if (checked) {
    bool usable;
    check.Finish(NarrowPath(path, usable).c_str(), read, info, kUnwritten.c_str());
    out = Contents(sink);
    report.status = Status::kRead;
  } else {
    report.status = Status::kReadError;
  }
  std::fclose(sink);
  return checked;
}

}  // namespace

FileRead ReadFile(const PathString& path) {
  FileRead result;
  std::FILE* file = OpenForReading(path, result.status, result.error);
  if (file == nullptr)
    return result;
  auto columns = std::make_unique<ColumnArrays>();
  HeaderInfo info;
  bool byName;
  const std::string narrow = NarrowPath(path, byName);
  const ReadResult read =
      byName ? ReadDataFile(file, kUnwritten.c_str(), info, *columns, narrow.c_str())
             : ReadDataFile(file, kUnwritten.c_str(), info, *columns);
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
  if (RunCheck(path, ReportFormat::kJson, report, report.json))
    RunCheck(path, ReportFormat::kText, report, report.text);
  return report;
}

}  // namespace varlomet
