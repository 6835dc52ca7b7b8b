// The filter's export and import tables and its resources as the Windows
// loader sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "files.h"
#include "in_process_host.h"
#include "pe_file.h"
#include "vxrange.h"

namespace {

const std::map<std::string, DWORD> kExports = {
    {"_IsImportableData", 2}, {"_ImportData", 3}, {"_IsImportablePage", 4},
    {"_ImportPage", 5},       {"_ExportData", 6},
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

PeFile FilterFile() {
  return PeFile(ProgramFolder() + FilterModule::kFileName);
}

TEST(ExportTable, HoldsExactlyTheFiveNamesAtOrdinalsTwoToSix) {
  const PeFile file = FilterFile();
  ASSERT_TRUE(file.ok());
  const PeExports exports = file.Exports();
  EXPECT_EQ(exports.ordinalBase, 2u);
  EXPECT_EQ(exports.functionCount, 5u);
  EXPECT_EQ(exports.ordinalByName, kExports);
}

TEST(ExportTable, LoaderFindsTheSameFunctionByOrdinalAndByName) {
  const FilterModule filter;
  ASSERT_NE(filter.handle(), nullptr);
  for (const auto& [name, ordinal] : kExports) {
    SCOPED_TRACE(name);
    const FARPROC byOrdinal = filter.ByOrdinal(static_cast<WORD>(ordinal));
    EXPECT_NE(byOrdinal, nullptr);
    EXPECT_EQ(byOrdinal, GetProcAddress(filter.handle(), name.c_str()));
  }
  EXPECT_EQ(filter.ByOrdinal(1), nullptr);
  EXPECT_EQ(filter.ByOrdinal(7), nullptr);
}

// The host's two libraries are bound by ordinal only: they export nothing
// by name that the filter could bind to.
TEST(ImportTable, NamesOnlyTheAllowedDllsAndBindsHostLibrariesByOrdinal) {
  const PeFile file = FilterFile();
  ASSERT_TRUE(file.ok());
  const std::set<std::string> allowed = {"kernel32.dll", "user32.dll",   "msvcrt.dll",
                                         "vxafx.dll",    "vx~sheet.dll", "vx~prgrs.dll"};
  const std::set<WORD> sheetOrdinals = {142, 67, 56, 207, 88, 66, 208, 172, 61, 62};
  const std::set<WORD> progressOrdinals = {3, 4, 5};
  std::set<std::string> imported;
  for (const PeImport& import : file.Imports()) {
    const std::string dll = Lower(import.dll);
    SCOPED_TRACE(dll);
    imported.insert(dll);
    if (dll == "vx~sheet.dll" || dll == "vx~prgrs.dll") {
      EXPECT_TRUE(import.names.empty());
      const std::set<WORD>& known = dll == "vx~sheet.dll" ? sheetOrdinals : progressOrdinals;
      for (WORD ordinal : import.ordinals)
        EXPECT_TRUE(known.count(ordinal)) << ordinal;
    }
  }
  EXPECT_EQ(imported, allowed);
}

// The range dialog's template is the filter's own, in the language it is
// written in.
TEST(DialogClass, FilterHoldsTheTemplateInEnglishUnitedStates) {
  HMODULE filter = LoadLibraryExA(FilterModule::kFileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(filter, nullptr);
  HRSRC found = FindResourceExA(filter, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_RANGE),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  EXPECT_NE(found, nullptr);
  FreeLibrary(filter);
}

// The filter's bytes with one of its data directories moved to `rva`.
std::string WithDirectoryAt(std::string bytes, std::size_t ntAt, int directory, DWORD rva) {
  IMAGE_NT_HEADERS32 nt;
  std::memcpy(&nt, bytes.data() + ntAt, sizeof nt);
  nt.OptionalHeader.DataDirectory[directory].VirtualAddress = rva;
  std::memcpy(&bytes[ntAt], &nt, sizeof nt);
  return bytes;
}

// A damaged DLL fails the tests above instead of crashing the program that
// reads it: what lies outside the file reads as absent.
TEST(PeFileReading, WhatLiesOutsideTheFileReadsAsAbsent) {
  const std::string good = ReadBytes(ProgramFolder() + FilterModule::kFileName);
  ASSERT_GT(good.size(), sizeof(IMAGE_DOS_HEADER));
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, good.data(), sizeof dos);
  const std::size_t ntAt = static_cast<std::size_t>(dos.e_lfanew);
  IMAGE_NT_HEADERS32 nt;
  ASSERT_LE(ntAt + sizeof nt, good.size());
  std::memcpy(&nt, good.data() + ntAt, sizeof nt);
  // An address beyond the end of every section.
  constexpr DWORD kNowhere = 0x7FFFFF00;

  const struct {
    const char* what;
    std::string bytes;
    bool ok;
    bool exports;
    bool imports;
  } cases[] = {
      {"whole", good, true, true, true},
      {"too short for its headers", good.substr(0, sizeof dos), false, false, false},
      {"cut after its headers", good.substr(0, nt.OptionalHeader.SizeOfHeaders), true, false,
       false},
      {"its export directory where no section lies",
       WithDirectoryAt(good, ntAt, IMAGE_DIRECTORY_ENTRY_EXPORT, kNowhere), true, false, true},
      {"its import directory where no section lies",
       WithDirectoryAt(good, ntAt, IMAGE_DIRECTORY_ENTRY_IMPORT, kNowhere), true, true, false},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PeFile file(scratch.Write("damaged.dll", c.bytes));
    EXPECT_EQ(file.ok(), c.ok);
    EXPECT_EQ(file.Exports().ordinalByName.empty(), !c.exports);
    EXPECT_EQ(file.Imports().empty(), !c.imports);
  }
}

}  // namespace
