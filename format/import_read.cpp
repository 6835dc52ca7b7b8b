#include "import_read.h"

#include "datafile_tuning.h"

namespace vxformat_internal {

ReadResult ReadDataFileTuned(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                             ColumnArrays& columns, const ReaderTuning& tuning) {
  columns.Free();
  StartTitles(info, unwrittenTitle);
  if (ScanHeaderTuned(file, info, tuning) != 1)
    return {ReadOutcome::kNotInFormat, 0};
  if (!columns.AllocateFor(info)) {
    return {info.dataLineCountOverflow ? ReadOutcome::kTooManyDataLines : ReadOutcome::kNoMemory,
            0};
  }
  const std::size_t rows = ReadDataLinesTuned(file, columns.x(), columns.y(), columns.z(),
                                              info.hasZ, columns.rows(), tuning);
  return {ReadOutcome::kRead, rows};
}

}  // namespace vxformat_internal

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns) {
  return vxformat_internal::ReadDataFileTuned(file, unwrittenTitle, info, columns,
                                              vxformat_internal::ReaderTuning());
}

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, ReadObserver& observer) {
  vxformat_internal::ReaderTuning tuning;
  tuning.observer = &observer;
  return vxformat_internal::ReadDataFileTuned(file, unwrittenTitle, info, columns, tuning);
}
