// The check as a library, as the Python package takes it: the findings as
// objects, the read's end, and the report's text and JSON, which must be
// what vxtxt check prints for the same file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "escape.h"
#include "nasty_files.h"
#include "read_fixture.h"
#include "vxcheck/check.h"
#include "vxtxt_run.h"

namespace {

// The result is assigned whole, so a caller can use one CheckResult for several files without
// keeping anything from the last.
vxcheck::Report Checked(const std::string& path, vxcheck::CheckResult* result = nullptr) {
  vxcheck::Report report;
  const vxcheck::CheckResult checked = vxcheck::CheckFile(path.c_str(), report);
  if (result != nullptr)
    *result = checked;
  return report;
}

TEST(VxcheckLibrary, GivesEachFindingWithItsFields) {
  const DataFile file("\"Run\"\n\"X\"\n\"Y\"\n1 2\n1e5 2\nMISSING 3\n" + std::string(101, '3') +
                      "\n");
  vxcheck::CheckResult result;
  const vxcheck::Report report = Checked(file.path(), &result);
  ASSERT_TRUE(result.opened);
  EXPECT_EQ(result.outcome, vxformat::ReadOutcome::kRead);
  EXPECT_TRUE(result.altersData);
  // One finding for the exponent, one for the marker and one for each piece of the long line; "1
  // 2" gives none.
  ASSERT_EQ(report.findings.size(), 4u) << vxcheck::ReportText(report);

  const vxcheck::Finding& exponent = report.findings[0];
  EXPECT_EQ(exponent.line, 5u);
  // Piece 0 stands for a line that was not cut; the pieces of a cut line count from 1.
  EXPECT_EQ(exponent.piece, 0u);
  EXPECT_EQ(exponent.kind, "exponent");
  EXPECT_EQ(exponent.effect, vxcheck::Effect::kChanged);
  EXPECT_EQ(exponent.text, "1e5 2");
  EXPECT_TRUE(exponent.dataLine);
  // Rows count from 0, and "1 2" is row 0.
  EXPECT_EQ(exponent.row, 1u);
  ASSERT_EQ(exponent.readCount, 2);
  // The e ends the first number, so the line reads as 1 and 5 and its 2 is lost.
  EXPECT_EQ(exponent.read[0], 1.0);
  EXPECT_EQ(exponent.read[1], 5.0);

  const vxcheck::Finding& marker = report.findings[1];
  EXPECT_EQ(marker.kind, "marker");
  EXPECT_EQ(marker.effect, vxcheck::Effect::kDropped);
  EXPECT_FALSE(marker.dataLine);

  // The long line, cut into two pieces, each a data line of its own.
  EXPECT_EQ(report.findings[2].line, 7u);
  EXPECT_EQ(report.findings[2].piece, 1u);
  EXPECT_EQ(report.findings[3].piece, 2u);
  // The first piece takes 100 of the 101 digits and leaves this one.
  EXPECT_EQ(report.findings[3].text, "3");

  const vxcheck::Summary& summary = report.summary;
  EXPECT_TRUE(summary.read);
  EXPECT_EQ(summary.dataLines, 4);
  EXPECT_EQ(summary.values, 2);
  EXPECT_EQ(summary.rowsStored, 4u);
  EXPECT_EQ(summary.titles[0], std::optional<std::string>("Run"));
  EXPECT_EQ(summary.titles[3], std::optional<std::string>("Untitled (Z)"));
  EXPECT_EQ(summary.alterations + summary.notes, report.findings.size());
  EXPECT_EQ(summary.allKinds.front(), (std::pair<std::string, std::size_t>("exponent", 1)));
}

TEST(VxcheckLibrary, TellsWhyAFileCannotBeChecked) {
  const std::string missing = NewScratchPath("vxcheck-missing", ".dat").string();
  vxcheck::CheckResult result;
  vxcheck::Report report = Checked(missing, &result);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ(result.error, ENOENT);
  EXPECT_EQ(result.why, "No such file or directory");
  EXPECT_TRUE(report.findings.empty());

  // On Linux fopen can open a folder for reading and only the read then fails, so a folder has to
  // be told apart from a file that opened.
  report = Checked(std::filesystem::temp_directory_path().string(), &result);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ(result.error, EISDIR);
  EXPECT_EQ(result.why, "it is a folder, not a data file");

  // The first line has no quotes, so the file opens but is refused. That is a different end from
  // holding no data, which HoldsNoData must not report here.
  const DataFile refused("Run 1\n1 2\n");
  report = Checked(refused.path(), &result);
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(result.outcome, vxformat::ReadOutcome::kNotInFormat);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].effect, vxcheck::Effect::kRefused);
  EXPECT_FALSE(report.summary.read);
  EXPECT_FALSE(result.HoldsNoData());

  // In the format but without a data line. The finding is looked for at the back because others
  // may come before it, and an empty import counts as altered data.
  const DataFile titlesOnly("\"Run\"\n\"X\"\n");
  report = Checked(titlesOnly.path(), &result);
  EXPECT_TRUE(result.HoldsNoData());
  ASSERT_FALSE(report.findings.empty());
  EXPECT_EQ(report.findings.back().kind, "no-data");
  EXPECT_EQ(report.findings.back().effect, vxcheck::Effect::kRefused);
  EXPECT_TRUE(result.altersData);
}

// The report kept whole spells what vxtxt check streams, byte for byte, in
// both forms, on files full of what the reading rules turn on.
TEST(VxcheckLibrary, ReportIsWhatVxtxtCheckPrints) {
  NastyFiles files(77);
  for (int i = 0; i < 60; ++i) {
    const std::string bytes = files.File();
    const DataFile file(bytes);
    // One kept report is spelled in both forms, while the command is run once for each, so neither
    // spelling may depend on the other having been made.
    const vxcheck::Report report = Checked(file.path());
    EXPECT_EQ(vxcheck::ReportText(report), RunVxtxt({"check", file.path()}).out)
        << EscapeString(bytes);
    EXPECT_EQ(vxcheck::ReportJson(report), RunVxtxt({"check", file.path(), "--format=json"}).out)
        << EscapeString(bytes);
  }
}

}  // namespace
