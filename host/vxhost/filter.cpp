/*
 * Loads the DLL that lies beside the executable and binds its entry points by ordinal. Each
 * ordinal is checked twice: against the name in the loaded image's export table, and against a
 * lookup by that name. The function pointers stay null until all five ordinals have passed, so
 * Load must return true before they are called. They point into the module that the destructor
 * frees, so they must not outlive the Filter.
 */
#include "filter.h"

// Bind picks its addresses by position in this table, so the order of the entries matters.
const FilterExport kFilterExports[5] = {
    {2, "_IsImportableData"}, {3, "_ImportData"}, {4, "_IsImportablePage"},
    {5, "_ImportPage"},       {6, "_ExportData"},
};

namespace {

std::string FilterPath() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // A truncated path returns the buffer size as its length; like a failure (0), it gives an empty
  // folder.
  std::string folder(path, length < sizeof path ? length : 0);
  std::size_t slash = folder.find_last_of("\\/");
  folder.resize(slash == std::string::npos ? 0 : slash + 1);
  return folder + "vx~txtio.dll";
}

// The name the loaded image's export table gives an ordinal; empty when the
// ordinal has no name (or does not exist).
std::string ExportName(HMODULE module, WORD ordinal) {
  // A loaded module's handle is its base address, so the offsets in the headers can be added to it
  // directly.
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (entry.VirtualAddress == 0)
    return {};
  auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  auto* names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
  auto* nameOrdinals = reinterpret_cast<const WORD*>(base + directory->AddressOfNameOrdinals);
  for (DWORD i = 0; i < directory->NumberOfNames; ++i) {
    // The table holds indexes counted from Base: with Base 2, a stored 1 means ordinal 3.
    if (directory->Base + nameOrdinals[i] == ordinal)
      return reinterpret_cast<const char*>(base + names[i]);
  }
  return {};
}

// GetProcAddress answers a generic function pointer; the entry point's own
// type comes through the one pointer type that converts to any without a
// warning.
template <typename Proc>
Proc As(FARPROC address) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

Filter::~Filter() {
  if (module_ != nullptr)
    FreeLibrary(module_);
}

bool Filter::Load(std::string& error) {
  std::string path = FilterPath();
  module_ = LoadLibraryA(path.c_str());
  if (module_ == nullptr) {
    error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return Bind(error);
}

bool Filter::Bind(std::string& error) {
  FARPROC found[5];
  for (int i = 0; i < 5; ++i) {
    const FilterExport& expected = kFilterExports[i];
    namesFound_.push_back(ExportName(module_, expected.ordinal));
    found[i] = GetProcAddress(module_, MAKEINTRESOURCEA(expected.ordinal));
    std::string at = "ordinal " + std::to_string(expected.ordinal);
    if (found[i] == nullptr) {
      error = "vx~txtio.dll exports nothing at " + at;
      return false;
    }
    // The second lookup makes sure that name and ordinal lead to the same address.
    if (namesFound_.back() != expected.name || GetProcAddress(module_, expected.name) != found[i]) {
      error =
          "vx~txtio.dll exports \"" + namesFound_.back() + "\" at " + at + ", not " + expected.name;
      return false;
    }
  }
  isImportableData = As<IsImportableDataProc>(found[0]);
  importData = As<ImportDataProc>(found[1]);
  isImportablePage = As<IsImportablePageProc>(found[2]);
  exportData = As<ExportDataProc>(found[4]);
  return true;
}
