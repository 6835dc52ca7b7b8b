// Loading the filter and finding its five entry points by ordinal, each
// checked against the name that the export table gives that ordinal.
#ifndef VX_HOST_VXHOST_FILTER_H
#define VX_HOST_VXHOST_FILTER_H

#include <windows.h>

#include <string>
#include <vector>

#include "vxtxtio.h"

struct FilterExport {
  WORD ordinal;
  const char* name;
};

// The entry points as the host binds them: ordinals 2 to 6.
extern const FilterExport kFilterExports[5];

class Filter {
 public:
  Filter() = default;
  ~Filter();
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  // Loads vx~txtio.dll from vxhost's own folder. On failure returns false
  // with the reason in `error`.
  bool Load(std::string& error);

  // The name that the export table gives each of the five ordinals (empty
  // when it has none), in the order of kFilterExports.
  const std::vector<std::string>& NamesFound() const { return namesFound_; }

  IsImportableDataProc isImportableData = nullptr;
  ImportDataProc importData = nullptr;
  IsImportablePageProc isImportablePage = nullptr;
  ExportDataProc exportData = nullptr;

 private:
  bool Bind(std::string& error);

  HMODULE module_ = nullptr;
  std::vector<std::string> namesFound_;
};

#endif  // VX_HOST_VXHOST_FILTER_H
