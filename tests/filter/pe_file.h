// Reads a PE file's export and import directories from the file itself,
// as the loader will see them. A file that is damaged or not what it
// claims gives what could be read and no more: whatever lies outside the
// file reads as absent, so that a bad DLL fails its test, not the program.
#ifndef VX_TESTS_FILTER_PE_FILE_H
#define VX_TESTS_FILTER_PE_FILE_H

#include <windows.h>

#include <cstddef>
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
  // A file that cannot be read is not ok().
  explicit PeFile(const std::string& path);
  // The headers of a 32-bit image, its section table included, are there;
  // without them there are no exports and no imports.
  bool ok() const { return nt_ != nullptr; }
  PeExports Exports() const;
  std::vector<PeImport> Imports() const;

 private:
  // Null unless `count` objects of the type lie whole within the file.
  template <typename T>
  const T* At(DWORD rva, std::size_t count = 1) const;
  // Null unless a terminated text lies there within the file.
  const char* TextAt(DWORD rva) const;
  // Null when the file has no place for the address.
  const char* FileAt(DWORD rva, std::size_t size) const;
  const IMAGE_DATA_DIRECTORY& Directory(int index) const;

  std::string bytes_;
  const IMAGE_NT_HEADERS32* nt_ = nullptr;
};

#endif  // VX_TESTS_FILTER_PE_FILE_H
