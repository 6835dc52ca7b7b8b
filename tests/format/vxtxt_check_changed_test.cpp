// check's finding that the file changed while it was read, when the change
// keeps the number of rows: the data pass must store what the scan's lines
// make, value for value, not only as many rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "import_check.h"
#include "read_fixture.h"
#include "vxcheck/check.h"

namespace {

// The kinds of what check finds in `before`, which becomes `after` between
// the passes.
std::string CheckedWhileChanged(const std::string& before, const std::string& after) {
  const std::filesystem::path path = NewScratchPath("check-changed", ".dat");
  EXPECT_TRUE(WriteBytes(path, before));
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  vxcheck::Report report;
  {
    vxcheck::ImportCheck check(report);
    vxformat_testing::ReadSettings settings;
    settings.observer = &check;
    settings.betweenPasses = [&](std::FILE*) { EXPECT_TRUE(WriteBytes(path, after)); };
    vxformat::HeaderInfo info{};
    vxformat::ColumnArrays columns;
    const vxformat::ReadResult result =
        vxformat_testing::ReadDataFile(file, kUnwritten, info, columns, settings);
    check.Finish(path.string().c_str(), result, info, kUnwritten);
  }
  std::fclose(file);
  std::filesystem::remove(path);
  std::string kinds;
  for (const vxcheck::Finding& finding : report.findings)
    kinds += finding.kind + " ";
  return kinds;
}

TEST(VxtxtCheck, TellsAFileThatChangedAndKeptItsRows) {
  const std::string before = "\"T\"\n\"x\"\n\"y\"\n1 2\n3 4\n5 6\n";
  EXPECT_EQ(CheckedWhileChanged(before, before).find("file-changed"), std::string::npos);
  const std::string after = "\"T\"\n\"x\"\n\"y\"\n1 2\n3 9\n5 6\n";
  EXPECT_NE(CheckedWhileChanged(before, after).find("file-changed"), std::string::npos)
      << "a value changed, the rows as many";
}

}  // namespace
