#include "import_check.h"
#include "vxcheck/check.h"
#include "vxcheck/input_file.h"
#include "vxformat/column_arrays.h"
#include "vxformat/datafile.h"
#include "vxformat/import_read.h"

#include <cerrno>
#include <cstdio>

namespace vxcheck {

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadDataFile;
using vxformat::ReadOutcome;
using vxformat::ReadResult;

CheckResult CheckFile(const char* path, FindingSink& sink) {
  CheckResult result;
  OpenFailure failure;
  std::FILE* file = OpenInput(path, failure);
  if (file == nullptr) {
    result.error = failure.error;
    result.why = failure.why;
    return result;
  }
  result.opened = true;
  ImportCheck check(sink);
  HeaderInfo info{};
  ColumnArrays columns;
  const ReadResult read = ReadDataFile(file, kUnwrittenTitle, info, columns, check, path);
  // Taken before the close, which may change errno.
  result.error = read.outcome == ReadOutcome::kReadError ? errno : 0;
  std::fclose(file);
  result.outcome = read.outcome;
  result.dataLines = info.dataLineCount;
  // Whatever ended the read, the findings so far get their summary.
  result.altersData = check.Finish(path, read, info, kUnwrittenTitle);
  return result;
}

}  // namespace vxcheck
