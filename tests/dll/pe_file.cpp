/*
 * Loads a whole 32-bit PE file into memory and reads its tables in place. The constructor sets nt_
 * only once the headers have passed its checks; the other methods follow nt_ untested, so ok()
 * must be true before they are called. The tables hold addresses relative to the loaded image, and
 * AtRva turns each into a pointer into bytes_, which therefore has to stay unchanged.
 */
#include "pe_file.h"

#include <fstream>
#include <iterator>

PeFile::PeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes_.size() < sizeof(IMAGE_DOS_HEADER))
    return;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE ||
      static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes_.size())
    return;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
  // A 64-bit image has another magic and a different optional header layout, so it leaves nt_
  // null.
  if (nt->Signature == IMAGE_NT_SIGNATURE &&
      nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC)
    nt_ = nt;
}

const IMAGE_DATA_DIRECTORY& PeFile::Directory(int index) const {
  return nt_->OptionalHeader.DataDirectory[index];
}

// Maps an address of the loaded image to its place in the file.
const void* PeFile::AtRva(DWORD rva) const {
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt_);
  for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
    // A section header may leave VirtualSize zero; the size of its raw data then stands in.
    const DWORD size =
        section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
    if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size) {
      // With a section at 0x2000 whose data starts at 0x600 in the file, address 0x2010 gives
      // offset 0x610.
      const DWORD offset = section->PointerToRawData + (rva - section->VirtualAddress);
      return offset < bytes_.size() ? bytes_.data() + offset : nullptr;
    }
  }
  return nullptr;
}

PeExports PeFile::Exports() const {
  PeExports exports;
  const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (dir.VirtualAddress == 0)
    return exports;
  const auto* table = static_cast<const IMAGE_EXPORT_DIRECTORY*>(AtRva(dir.VirtualAddress));
  exports.ordinalBase = table->Base;
  exports.functionCount = table->NumberOfFunctions;
  const auto* names = static_cast<const DWORD*>(AtRva(table->AddressOfNames));
  const auto* ordinals = static_cast<const WORD*>(AtRva(table->AddressOfNameOrdinals));
  for (DWORD i = 0; i < table->NumberOfNames; ++i) {
    const char* name = static_cast<const char*>(AtRva(names[i]));
    // The ordinal table holds indexes into the function table, counted from 0: with base 2, index
    // 0 is ordinal 2.
    exports.ordinalByName[name] = table->Base + ordinals[i];
  }
  return exports;
}

std::vector<PeImport> PeFile::Imports() const {
  std::vector<PeImport> imports;
  const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (dir.VirtualAddress == 0)
    return imports;
  // The directory has no count; a descriptor with a zero Name ends it, as a zero thunk ends each
  // list below.
  for (const auto* entry = static_cast<const IMAGE_IMPORT_DESCRIPTOR*>(AtRva(dir.VirtualAddress));
       entry->Name != 0; ++entry) {
    PeImport import;
    import.dll = static_cast<const char*>(AtRva(entry->Name));
    // Some linkers leave OriginalFirstThunk zero; in the file on disk FirstThunk still holds the
    // same list.
    const DWORD thunks = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
    for (const auto* thunk = static_cast<const IMAGE_THUNK_DATA32*>(AtRva(thunks));
         thunk->u1.AddressOfData != 0; ++thunk) {
      // The top bit marks an ordinal, kept in the low 16 bits: 0x80000003 is ordinal 3. Otherwise
      // the value is the address of a name entry.
      if (IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal)) {
        import.ordinals.push_back(static_cast<WORD>(IMAGE_ORDINAL32(thunk->u1.Ordinal)));
      } else {
        const auto* byName =
            static_cast<const IMAGE_IMPORT_BY_NAME*>(AtRva(thunk->u1.AddressOfData));
        import.names.push_back(reinterpret_cast<const char*>(byName->Name));
      }
    }
    imports.push_back(import);
  }
  return imports;
}

std::string BinaryFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  // Keeps the trailing separator, so a file name can be appended directly.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}
