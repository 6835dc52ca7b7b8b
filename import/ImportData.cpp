#include "ImportData.h"

#include <cstdio>
#include <optional>

#include "BlockCheck.h"
#include "ProgressPercent.h"
#include "ProgressText.h"
#include "RangeDialog.h"
#include "ReadRefusal.h"
#include "StopMessage.h"
#include "vxformat/column_arrays.h"
#include "vxformat/datafile.h"
#include "vxformat/import_read.h"
#include "vxafx.h"
#include "vxprgrs.h"
#include "vxsheet.h"
#include "vxtxtio.h"

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadDataFile;
using vxformat::ReadOutcome;

namespace {

constexpr int kTitleCopySize = 1000;
constexpr UINT kCellsPerUpdate = 100;
constexpr int kProgressFullScale = 100;
constexpr int kPutCellOne = 1;
constexpr int kPutCellThirtyTwo = 32;

constexpr char kNotOpened[] = "Error opening file for import : \n\"%s\"";

class ImportRun {
 public:
  ImportRun(HINSTANCE ownResources, HWND hostWindow, int startColumn, int startRow, LPCSTR path,
            bool silent)
      : ownResources_(ownResources),
        hostWindow_(hostWindow),
        startColumn_(startColumn),
        startRow_(startRow),
        path_(path),
        silent_(silent) {}

  LONG Run();

 private:
  void SwitchResourceHandle();
  void RestoreResourceHandle();
  void QueryHost();
  bool OpenFile();
  void CloseFile();
  bool ChooseBlock(Block& block);
  void WriteTitles(const BlockIndexes& block);
  void StoreCells(const BlockIndexes& block, ProgressHandle progress);

  // The ways out that return to the host.
  LONG NotOpened();
  LONG Refused(const ReadRefusal& refusal);
  LONG Done();

  const HINSTANCE ownResources_;
  const HWND hostWindow_;
  const int startColumn_;
  const int startRow_;
  const LPCSTR path_;
  const bool silent_;

  AFX_MODULE_STATE* callerState_ = nullptr;
  HINSTANCE keptResourceHandle_ = nullptr;
  SheetHandle sheet_ = 0;
  std::FILE* file_ = nullptr;
  HeaderInfo info_{};
  ColumnArrays columns_;
  std::optional<RangeDialog> dialog_;
  char progressText_[kProgressTextSize] = {};
};

LONG ImportRun::Run() {
  SwitchResourceHandle();
  QueryHost();
  if (!OpenFile())
    return NotOpened();
  // A title that no line of the file writes goes to the worksheet empty.
  // From here on the rows are the ones the data pass found.
  const ReadOutcome read = ReadDataFile(file_, "", info_, columns_, path_).outcome;
  if (const ReadRefusal* refusal = RefusalOf(read, info_.dataLineCount))
    return Refused(*refusal);

  const UINT rows = static_cast<UINT>(info_.dataLineCount);
  const UINT cols = static_cast<UINT>(info_.valueCount);
  Block block = {1, rows, 1, cols};
  if (!silent_ && !ChooseBlock(block))
    return Done();
  if (const char* refusal = BlockRefusal(block, rows, cols)) {
    ShowStop(refusal);
    return Done();
  }
  const BlockIndexes indexes(block);
  WriteTitles(indexes);
  // The progress library wants a word of ours for as long as its window is open.
  DWORD progressWord = 0;
  ProgressHandle progress = ProgressOpen(hostWindow_, "progress", PROGRESS_STYLE, &progressWord);
  StoreCells(indexes, progress);
  if (progress != nullptr)
    ProgressClose(progress);
  return Done();
}

// The dialog template is ours, so while we run, the caller's state must
// find resources in this module.
void ImportRun::SwitchResourceHandle() {
  callerState_ = AfxGetModuleState();
  keptResourceHandle_ = callerState_->m_hCurrentResourceHandle;
  callerState_->m_hCurrentResourceHandle = ownResources_;
}

void ImportRun::RestoreResourceHandle() {
  callerState_->m_hCurrentResourceHandle = keptResourceHandle_;
}

// The second query's answer is of no use to the import, but the host
// expects both on every call.
void ImportRun::QueryHost() {
  sheet_ =
      static_cast<SheetHandle>(SendMessageA(hostWindow_, WM_HOSTQUERY, HOSTQUERY_CURRENT_SHEET, 0));
  SendMessageA(hostWindow_, WM_HOSTQUERY, HOSTQUERY_SECOND, 0);
}

// Binary mode: the reader applies the text-mode rules itself (CR LF, Ctrl-Z).
bool ImportRun::OpenFile() {
  if (path_ == nullptr)
    return false;
  file_ = std::fopen(path_, "rb");
  return file_ != nullptr;
}

void ImportRun::CloseFile() {
  std::fclose(file_);
  file_ = nullptr;
}

bool ImportRun::ChooseBlock(Block& block) {
  dialog_.emplace(nullptr);
  dialog_->m_firstCol = block.firstCol;
  dialog_->m_firstRow = block.firstRow;
  dialog_->m_lastCol = block.lastCol;
  dialog_->m_lastRow = block.lastRow;
  if (dialog_->DoModal() != IDOK)
    return false;
  block = {dialog_->m_firstRow, dialog_->m_lastRow, dialog_->m_firstCol, dialog_->m_lastCol};
  return true;
}

void ImportRun::WriteTitles(const BlockIndexes& block) {
  char titleCopy[kTitleCopySize];
  lstrcpynA(titleCopy, info_.mainTitle, sizeof titleCopy);
  SheetSetTitle(sheet_, titleCopy);
  const char* const titles[] = {info_.xTitle, info_.yTitle, info_.zTitle};
  for (UINT col = block.firstCol; col <= block.lastCol; ++col)
    SheetSetColumnTitle(sheet_, SheetColumn(block, startColumn_, col), titles[col]);
}

// Rows outer, columns inner. A failed store is skipped and not counted;
// after every 100th stored cell the progress window hears of it and may
// stop the import. The block's columns and where they go are found once,
// not for every cell.
void ImportRun::StoreCells(const BlockIndexes& block, ProgressHandle progress) {
  const UINT width = block.lastCol - block.firstCol + 1;
  const UINT totalCells = (block.lastRow - block.firstRow + 1) * width;
  const double* sources[ColumnArrays::kMaxColumns];
  int targetColumns[ColumnArrays::kMaxColumns];
  for (UINT i = 0; i < width; ++i) {
    sources[i] = columns_.column(block.firstCol + i);
    targetColumns[i] = SheetColumn(block, startColumn_, block.firstCol + i);
  }
  UINT storedCount = 0;
  UINT nextUpdateAt = kCellsPerUpdate;
  CellValue cell;
  for (UINT row = block.firstRow; row <= block.lastRow; ++row) {
    const int targetRow = SheetRow(block, startRow_, row);
    for (UINT i = 0; i < width; ++i) {
      // Straight from the column: a copy through the x87 stack would quiet
      // a signalling NaN.
      CellSetNumber(&cell, &sources[i][row]);
      if (SheetPutCell(sheet_, &cell, targetColumns[i], targetRow, kPutCellOne,
                       kPutCellThirtyTwo) != 0)
        continue;
      if (++storedCount < nextUpdateAt || progress == nullptr)
        continue;
      nextUpdateAt += kCellsPerUpdate;
      FormatProgressText(progressText_, static_cast<int>(row),
                         static_cast<int>(block.firstCol + i));
      const int percent = ProgressPercent(storedCount, totalCells);
      if (ProgressUpdate(progress, percent, kProgressFullScale, progressText_, 0) != 0)
        return;
    }
  }
}

// Each way out shows its message while our resource handle is current,
// then gives back what it holds.
LONG ImportRun::NotOpened() {
  ShowStopWithPath(kNotOpened, path_);
  RestoreResourceHandle();
  return FLT_E_BADFILE;
}

// The file is not in the format, could not be read, or gives the worksheet
// nothing: nothing is written into it.
LONG ImportRun::Refused(const ReadRefusal& refusal) {
  ShowStopWithPath(refusal.format, path_);
  CloseFile();
  RestoreResourceHandle();
  columns_.Free();
  return refusal.result;
}

LONG ImportRun::Done() {
  dialog_.reset();
  CloseFile();
  RestoreResourceHandle();
  columns_.Free();
  return 0;
}

}  // namespace

LONG ImportFile(HINSTANCE ownResources, HWND hostWindow, int startColumn, int startRow, LPCSTR path,
                bool silent) {
  ImportRun run(ownResources, hostWindow, startColumn, startRow, path, silent);
  return run.Run();
}
