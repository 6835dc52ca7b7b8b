/*
 * Reads the export and import tables of a 32-bit PE file from its bytes, without loading it as a
 * module. The constructor keeps the whole file in bytes_ and sets nt_ last, once the headers and
 * the section table are known to lie inside it. Exports and Imports ask ok() first, then follow
 * the tables' image addresses through At and TextAt, which both rest on FileAt. The pointers these
 * return lead into bytes_ and hold only while it is unchanged.
 */
#include "pe_file.h"

#include <cstring>

#include "files.h"

namespace {

// What the name of an import stands for when the file has no text there.
constexpr char kNoText[] = "(no name in the file)";

}  // namespace

// A file that cannot be read becomes empty bytes, which fail the first size test.
PeFile::PeFile(const std::string& path) : bytes_(ReadFileBytes(path).value_or("")) {
  if (bytes_.size() < sizeof(IMAGE_DOS_HEADER))
    return;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
  // e_lfanew is signed: a negative value must be ruled out before the cast makes it huge.
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
      static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes_.size())
    return;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
  // The 64-bit optional header is laid out differently, so its directories would be read from the
  // wrong place.
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
    return;
  const auto* sections = reinterpret_cast<const char*>(IMAGE_FIRST_SECTION(nt));
  const std::size_t sectionBytes = nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER);
  if (sections < bytes_.data() || sections + sectionBytes > bytes_.data() + bytes_.size())
    return;
  nt_ = nt;
}

const IMAGE_DATA_DIRECTORY& PeFile::Directory(int index) const {
  return nt_->OptionalHeader.DataDirectory[index];
}

// Maps an address of the loaded image to its place in the file.
const char* PeFile::FileAt(DWORD rva, std::size_t size) const {
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt_);
  for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
    // A section with no VirtualSize is measured by its raw size.
    const DWORD length =
        section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
    if (rva < section->VirtualAddress || rva - section->VirtualAddress >= length)
      continue;
    // With VirtualAddress 0x2000 and PointerToRawData 0x600, rva 0x2010 gives offset 0x610.
    const std::size_t offset =
        std::size_t{section->PointerToRawData} + (rva - section->VirtualAddress);
    // Testing offset first keeps the subtraction from wrapping.
    if (offset > bytes_.size() || size > bytes_.size() - offset)
      return nullptr;
    return bytes_.data() + offset;
  }
  return nullptr;
}

template <typename T>
const T* PeFile::At(DWORD rva, std::size_t count) const {
  return reinterpret_cast<const T*>(FileAt(rva, count * sizeof(T)));
}

const char* PeFile::TextAt(DWORD rva) const {
  const char* text = FileAt(rva, 1);
  if (text == nullptr)
    return nullptr;
  const std::size_t room = static_cast<std::size_t>(bytes_.data() + bytes_.size() - text);
  // Text with no terminator before the end of the file counts as missing.
  return std::memchr(text, '\0', room) != nullptr ? text : nullptr;
}

PeExports PeFile::Exports() const {
  PeExports exports;
  if (!ok())
    return exports;
  const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
  const auto* table = At<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);
  if (dir.VirtualAddress == 0 || table == nullptr)
    return exports;
  exports.ordinalBase = table->Base;
  exports.functionCount = table->NumberOfFunctions;
  const auto* names = At<DWORD>(table->AddressOfNames, table->NumberOfNames);
  const auto* ordinals = At<WORD>(table->AddressOfNameOrdinals, table->NumberOfNames);
  // Without readable name tables, the base and the count are still returned.
  if (names == nullptr || ordinals == nullptr)
    return exports;
  for (DWORD i = 0; i < table->NumberOfNames; ++i) {
    // The table holds indexes, not ordinals: base 2 and index 4 give ordinal 6.
    if (const char* name = TextAt(names[i]))
      exports.ordinalByName[name] = table->Base + ordinals[i];
  }
  return exports;
}

std::vector<PeImport> PeFile::Imports() const {
  std::vector<PeImport> imports;
  if (!ok())
    return imports;
  const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (dir.VirtualAddress == 0)
    return imports;
  for (DWORD at = dir.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(at);
    if (entry == nullptr || entry->Name == 0)
      break;
    PeImport import;
    const char* dll = TextAt(entry->Name);
    import.dll = dll != nullptr ? dll : kNoText;
    // FirstThunk may hold bound addresses instead of names, so it is only the fallback.
    const DWORD thunks = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
    for (DWORD thunkAt = thunks;; thunkAt += sizeof(IMAGE_THUNK_DATA32)) {
      const auto* thunk = At<IMAGE_THUNK_DATA32>(thunkAt);
      if (thunk == nullptr || thunk->u1.AddressOfData == 0)
        break;
      // The top bit marks an import by ordinal: 0x80000006 gives 6.
      if (IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal)) {
        import.ordinals.push_back(static_cast<WORD>(IMAGE_ORDINAL32(thunk->u1.Ordinal)));
        continue;
      }
      const char* name = TextAt(thunk->u1.AddressOfData + offsetof(IMAGE_IMPORT_BY_NAME, Name));
      import.names.push_back(name != nullptr ? name : kNoText);
    }
    imports.push_back(import);
  }
  return imports;
}
