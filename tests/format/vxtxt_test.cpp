// vxtxt as users and scripts call it: the real program, its exact output
// and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct VxtxtRun {
  int status;
  std::string out;
  std::string err;
};

// Named per process: other builds may run this test at the same time.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "vxtxt_test_" + std::to_string(getpid()) + "_" + name;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

VxtxtRun RunVxtxt(const std::string& arguments) {
  const std::string out = TempPath("stdout"), err = TempPath("stderr");
  const std::string command =
      std::string("'") + VXTXT_PATH + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
  const int raw = std::system(command.c_str());
  return VxtxtRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

const char kSample[] = "\"Caf\xe9\t\\\"\r\n\"X\"\r\n0.1\t-0\t1234567890123\t\r\n\r\n7\t8\t\r\n";

TEST(Vxtxt, DumpPrintsTitlesCountsAndEveryRow) {
  const std::string file = TempPath("sample.dat");
  WriteFile(file, kSample);
  const VxtxtRun run = RunVxtxt("dump '" + file + "'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "main-title \"Caf\\xe9\\t\\\\\"\n"
            "x-title \"X\"\n"
            "y-title \"Untitled (Y)\"\n"
            "z-title unset\n"
            "data-lines 2\n"
            "values 3\n"
            "row 0 0.10000000000000001 -0 1234567890123\n"
            "row 1 7 8 0\n");
  EXPECT_EQ(run.err, "");
}

TEST(Vxtxt, InfoPrintsSumsInsteadOfRows) {
  const std::string file = TempPath("sample.dat");
  WriteFile(file, kSample);
  const VxtxtRun run = RunVxtxt("info '" + file + "'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "main-title \"Caf\\xe9\\t\\\\\"\n"
            "x-title \"X\"\n"
            "y-title \"Untitled (Y)\"\n"
            "z-title unset\n"
            "data-lines 2\n"
            "values 3\n"
            "sum x 7.0999999999999996\n"
            "sum y 8\n"
            "sum z 1234567890123\n");
}

TEST(Vxtxt, EmptyFileIsInTheFormat) {
  const std::string file = TempPath("empty.dat");
  WriteFile(file, "");
  const VxtxtRun run = RunVxtxt("info '" + file + "'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "main-title unset\nx-title unset\ny-title unset\nz-title unset\n"
            "data-lines 0\nvalues 2\nsum x 0\nsum y 0\n");
}

TEST(Vxtxt, ExitStatusTellsWhatWentWrong) {
  const std::string notInFormat = TempPath("words.dat");
  WriteFile(notInFormat, "no quotes here\n1 2\n");
  const std::string missing = TempPath("missing.dat");
  std::remove(missing.c_str());

  const VxtxtRun usage = RunVxtxt("");
  EXPECT_EQ(usage.status, 1);
  EXPECT_NE(usage.err.find("usage"), std::string::npos);
  EXPECT_EQ(RunVxtxt("list '" + notInFormat + "'").status, 1);
  EXPECT_EQ(RunVxtxt("dump a b").status, 1);

  const VxtxtRun cannotOpen = RunVxtxt("dump '" + missing + "'");
  EXPECT_EQ(cannotOpen.status, 2);
  EXPECT_EQ(cannotOpen.out, "");
  EXPECT_NE(cannotOpen.err.find(missing), std::string::npos);
  EXPECT_NE(cannotOpen.err.find("No such file"), std::string::npos);

  const VxtxtRun wrongFormat = RunVxtxt("info '" + notInFormat + "'");
  EXPECT_EQ(wrongFormat.status, 3);
  EXPECT_EQ(wrongFormat.out, "");
  EXPECT_NE(wrongFormat.err, "");
}

}  // namespace
