// Reads a PE file's export and import directories from the file itself,
// as the loader will see them.
#ifndef VX_TESTS_DLL_PE_FILE_H
#define VX_TESTS_DLL_PE_FILE_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct PeExports {
  DWORD ordinalBase = 0;
  DWORD functionCount = 0;
  std::map<std::string, DWORD> ordinalByName;
};

struct PeImport {
  std::string dll;
  std::vector<WORD> ordinals;      // functions bound by ordinal
  std::vector<std::string> names;  // functions bound by name
};

class PeFile {
 public:
  explicit PeFile(const std::string& path);
  bool ok() const { return nt_ != nullptr; }
  PeExports Exports() const;
  std::vector<PeImport> Imports() const;

 private:
  const void* AtRva(DWORD rva) const;
  const IMAGE_DATA_DIRECTORY& Directory(int index) const;

  std::vector<char> bytes_;
  const IMAGE_NT_HEADERS32* nt_ = nullptr;
};

// The folder of the running test program, where the build puts every DLL.
std::string BinaryFolder();

#endif  // VX_TESTS_DLL_PE_FILE_H
