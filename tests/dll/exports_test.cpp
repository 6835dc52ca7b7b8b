// The filter's export and import tables as the Windows loader sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "pe_file.h"
#include "test_host.h"

namespace {

// Compared whole with the map read from the file, so a missing, extra or renumbered name fails the
// test.
const std::map<std::string, DWORD> kExports = {
    {"_IsImportableData", 2}, {"_ImportData", 3}, {"_IsImportablePage", 4},
    {"_ImportPage", 5},       {"_ExportData", 6},
};

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char may hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

PeFile FilterFile() {
  return PeFile(BinaryFolder() + FilterModule::kFileName);
}

TEST(ExportTable, HoldsExactlyTheFiveNamesAtOrdinalsTwoToSix) {
  const PeFile file = FilterFile();
  // Exports() reads through the header pointer without testing it, so the test must stop here if
  // the file was not accepted.
  ASSERT_TRUE(file.ok());
  const PeExports exports = file.Exports();
  EXPECT_EQ(exports.ordinalBase, 2u);
  // This counts the slots of the function table, named or not, so an export without a name would
  // show here although the map below cannot hold it.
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
  // The neighbours on either side of the range 2 to 6 must resolve to nothing.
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
      // Each ordinal found must be a known one, but a known ordinal that the filter does not
      // import is no failure.
      for (WORD ordinal : import.ordinals)
        EXPECT_TRUE(known.count(ordinal)) << ordinal;
    }
  }
  // Set equality works both ways: a DLL outside the list fails, and so does a listed one that is
  // no longer imported.
  EXPECT_EQ(imported, allowed);
}

}  // namespace
