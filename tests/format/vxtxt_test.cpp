// vxtxt as users and scripts call it: the real program, its exact output
// and its exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "read_fixture.h"
#include "vxtxt_run.h"
#include "vxversion.h"

namespace {

const char kSample[] = "\"Caf\xe9\t\\\"\r\n\"X\"\r\n0.1\t-0\t1234567890123\t\r\n\r\n7\t8\t\r\n";

const char kSampleHeader[] =
    "main-title \"Caf\\xe9\\t\\\\\"\n"
    "x-title \"X\"\n"
    "y-title \"Untitled (Y)\"\n"
    "z-title unset\n"
    "data-lines 2\n"
    "values 3\n";

// The usage of dump and info as it always was, then the later commands.
const char kUsage[] =
    "usage: vxtxt dump FILE\n"
    "       vxtxt info FILE\n"
    "       vxtxt check FILE... [--format text|json] [--max N] [--summary]\n"
    "       vxtxt to-csv FILE [OUT]\n"
    "       vxtxt from-csv CSV OUT [--title TITLE] [--strict] [--max N]\n"
    "       vxtxt --help | --version\n";

TEST(Vxtxt, DumpPrintsTitlesCountsAndEveryRow) {
  const DataFile file(kSample);
  EXPECT_EQ(RunVxtxt({"dump", file.path()}),
            (VxtxtRun{0,
                      std::string(kSampleHeader) + "row 0 0.10000000000000001 -0 1234567890123\n"
                                                   "row 1 7 8 0\n",
                      ""}));
}

TEST(Vxtxt, InfoPrintsSumsInsteadOfRows) {
  const DataFile file(kSample);
  EXPECT_EQ(RunVxtxt({"info", file.path()}),
            (VxtxtRun{0,
                      std::string(kSampleHeader) + "sum x 7.0999999999999996\n"
                                                   "sum y 8\n"
                                                   "sum z 1234567890123\n",
                      ""}));
}

// An empty file is in the format, but an import refuses it, as it refuses
// one of titles only: every command says so, with a status of its own.
TEST(Vxtxt, EveryCommandSaysThatAnImportRefusesAFileWithoutData) {
  for (const char* bytes : {"", "\"Run\"\n\"X\"\n\n# no numbers\n"}) {
    const DataFile file(bytes);
    const std::string told = "vxtxt: " + file.path() +
                             ": an import refuses this file: it does not contain valid data (no "
                             "line begins with a number)\n";
    for (const char* command : {"dump", "info", "to-csv"})
      EXPECT_EQ(RunVxtxt({command, file.path()}), (VxtxtRun{5, "", told})) << command << bytes;
    const VxtxtRun check = RunVxtxt({"check", file.path()});
    EXPECT_EQ(check.status, 5) << bytes;
    EXPECT_EQ(check.err, told) << bytes;
    EXPECT_NE(check.out.find("file: no-data: "), std::string::npos) << check.out;
  }
}

TEST(Vxtxt, ExitStatusTellsWhatWentWrong) {
  const DataFile notInFormat("no quotes here\n1 2\n");
  const std::string missing = NewScratchPath("vxtxt-test-missing", ".dat").string();

  const VxtxtRun usage = RunVxtxt({});
  EXPECT_EQ(usage.status, 1);
  EXPECT_NE(usage.err.find("usage"), std::string::npos) << usage.err;
  EXPECT_EQ(RunVxtxt({"list", notInFormat.path()}).status, 1);
  EXPECT_EQ(RunVxtxt({"dump", "a", "b"}).status, 1);

  const VxtxtRun cannotOpen = RunVxtxt({"dump", missing});
  EXPECT_EQ(cannotOpen.status, 2);
  EXPECT_EQ(cannotOpen.out, "");
  EXPECT_NE(cannotOpen.err.find(missing), std::string::npos) << cannotOpen.err;
  EXPECT_NE(cannotOpen.err.find("No such file"), std::string::npos) << cannotOpen.err;

  const VxtxtRun wrongFormat = RunVxtxt({"info", notInFormat.path()});
  EXPECT_EQ(wrongFormat.status, 3);
  EXPECT_EQ(wrongFormat.out, "");
  EXPECT_NE(wrongFormat.err, "");
}

// Every line that is none of the forms is a usage error that says what is
// wrong, then the usage. dump and info take one FILE and no options: FILE
// is whatever word follows the command.
TEST(Vxtxt, EveryUsageErrorSaysWhatIsWrong) {
  const struct {
    std::vector<std::string> line;
    const char* wrong;
  } refused[] = {
      {{}, "no command given"},
      {{"dump"}, "dump takes one FILE"},
      {{"help"}, "unknown command \"help\""},
      {{"DUMP", "x.dat"}, "unknown command \"DUMP\""},
      {{"--", "dump", "x.dat"}, "unknown option --"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"dump", "x.dat", "y.dat"}, "dump takes one FILE"},
      {{"info", "x.dat", "--"}, "info takes one FILE"},
      {{"--help", "dump"}, "--help takes nothing after it"},
      {{"--version", "x"}, "--version takes nothing after it"},
      {{"check"}, "check takes one FILE or more"},
      {{"check", "x.dat", "--format", "xml"}, "--format takes text or json, not xml"},
      {{"check", "x.dat", "--format=xml"}, "--format takes text or json, not xml"},
      {{"check", "x.dat", "--format"}, "--format takes text or json"},
      {{"check", "x.dat", "--bogus"}, "unknown option --bogus"},
      {{"check", "x.dat", "--bogus=1"}, "unknown option --bogus"},
      {{"check", "x.dat", "--max", "many"}, "--max takes a number N, not many"},
      {{"check", "x.dat", "--max=-1"}, "--max takes a number N, not -1"},
      {{"check", "x.dat", "--summary=yes"}, "--summary takes no value"},
      {{"check", "x.dat", "--title", "T"}, "unknown option --title"},
      {{"to-csv"}, "to-csv takes one FILE and at most one OUT"},
      {{"to-csv", "x.dat", "y.csv", "z"}, "to-csv takes one FILE and at most one OUT"},
      {{"to-csv", "x.dat", "--max", "1"}, "unknown option --max"},
      {{"from-csv", "x.csv"}, "from-csv takes one CSV and one OUT"},
      {{"from-csv", "x.csv", "y.dat", "--title"}, "--title takes a TITLE"},
      {{"from-csv", "x.csv", "y.dat", "z.dat"}, "from-csv takes one CSV and one OUT"},
      {{"from-csv", "x.csv", "y.dat", "--strict=no"}, "--strict takes no value"},
      {{"from-csv", "x.csv", "y.dat", "--format", "json"}, "unknown option --format"},
  };
  for (const auto& c : refused) {
    std::string shown;
    for (const std::string& word : c.line)
      shown += " " + Quoted(word);
    EXPECT_EQ(RunVxtxt(c.line), (VxtxtRun{1, "", "vxtxt: " + std::string(c.wrong) + "\n" + kUsage}))
        << "vxtxt" << shown;
  }
  for (const char* file : {"-x", "--", "--help", ""}) {
    const VxtxtRun run = RunVxtxt({"dump", file});
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_EQ(run.err.rfind(std::string("vxtxt: cannot open ") + file + ": ", 0), 0u)
        << file << ": " << run.err;
  }
  // After "--", a word that begins with a dash is a FILE of the others too.
  const VxtxtRun dashed = RunVxtxt({"check", "--", "-x"});
  EXPECT_EQ(dashed.status, 2);
  EXPECT_EQ(dashed.err.rfind("vxtxt: cannot open -x: ", 0), 0u) << dashed.err;
}

TEST(Vxtxt, HelpTellsEveryCommandAndExitStatus) {
  // -h is --help, as on most command lines.
  EXPECT_EQ(RunVxtxt({"-h"}), RunVxtxt({"--help"}));
  const VxtxtRun help = RunVxtxt({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  for (const char* word :
       {"\n  dump FILE", "\n  info FILE", "\n  check FILE", "\n  to-csv FILE",
        "\n  from-csv CSV OUT", "--format json", "--strict", "--title", "--max N", "--summary",
        "exit status:", "\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  ", "\n  5  "})
    EXPECT_NE(help.out.find(word), std::string::npos) << word << " in\n" << help.out;
}

TEST(Vxtxt, VersionIsTheProjectsOne) {
  EXPECT_EQ(RunVxtxt({"--version"}),
            (VxtxtRun{0, std::string("vxtxt ") + VX_VERSION_STRING + "\n", ""}));
}

// A folder or a device read as a file gives nothing or waits for a person;
// each command refuses it as a file it cannot open.
TEST(Vxtxt, RefusesAFolderOrADeviceAsFile) {
  const std::string folder = NewScratchPath("vxtxt-test-folder", "").string();
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const struct {
    std::string path;
    const char* what;
  } inputs[] = {{folder, "a folder"}, {"/dev/null", "a device"}, {"/dev/zero", "a device"}};
  for (const auto& input : inputs) {
    const std::vector<std::string> lines[] = {{"dump", input.path},
                                              {"info", input.path},
                                              {"check", input.path},
                                              {"to-csv", input.path},
                                              {"from-csv", input.path, folder + "/out.dat"}};
    for (const auto& line : lines) {
      EXPECT_EQ(RunVxtxt(line), (VxtxtRun{2, "",
                                          "vxtxt: cannot open " + input.path + ": it is " +
                                              input.what + ", not a data file\n"}))
          << line[0] << " " << input.path;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/out.dat"));
  std::filesystem::remove_all(folder);
}

// Output that cannot be written is a failure of every command, with its
// reason, never a success nor a usage error.
TEST(Vxtxt, StandardOutputThatCannotBeWrittenExitsTwo) {
  const DataFile file(kSample);
  const std::vector<std::string> lines[] = {{"dump", file.path()},
                                            {"info", file.path()},
                                            {"check", file.path()},
                                            {"to-csv", file.path()},
                                            {"check", file.path(), "--format", "json"},
                                            {"--help"},
                                            {"--version"}};
  for (const auto& line : lines) {
    EXPECT_EQ(RunVxtxt(line, nullptr, "/dev/full"),
              (VxtxtRun{2, "", "vxtxt: cannot write standard output: No space left on device\n"}))
        << line[0];
  }
}

// A pipe is no device: the check before reading lets it through to the
// read, which has its own say about a file it cannot read twice.
TEST(Vxtxt, LetsAPipeThroughToTheRead) {
  const std::string bytes = "\"Run\"\n1 2\n3 4\n";
  for (const char* command : {"dump", "info", "check", "to-csv"}) {
    const VxtxtRun run = RunVxtxt({command, "/dev/stdin"}, &bytes);
    EXPECT_EQ(run.err.find("cannot open"), std::string::npos) << command << ": " << run.err;
  }
}

// A pipe that a writer fills while vxtxt reads it, the way a shell's
// "vxtxt dump f" meets "printf ... >f &".
class FilledFifo {
 public:
  explicit FilledFifo(const std::string& bytes)
      : path_(NewScratchPath("vxtxt-test-fifo", ".dat").string()) {
    if (mkfifo(path_.c_str(), 0600) != 0) {
      ADD_FAILURE() << "cannot make the pipe " << path_;
      return;
    }
    writer_ = std::thread([this, bytes] {
      const int fd = open(path_.c_str(), O_WRONLY);
      if (fd < 0)
        return;
      if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::fprintf(stderr, "the pipe took less than its %zu bytes\n", bytes.size());
      close(fd);
    });
  }
  ~FilledFifo() {
    // A reader that never came leaves the writer waiting for one.
    if (writer_.joinable()) {
      const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
      writer_.join();
      if (fd >= 0)
        close(fd);
    }
    unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::thread writer_;
};

// Before, each of these read as a file in the format: the unreadable file
// as an empty one, the pipe as its two rows of zeros. (A folder is refused
// before it is read.)
TEST(Vxtxt, AFileThatCannotBeReadExitsTwoWithoutOutput) {
  const FilledFifo fifo("\"T\"\n1 2\n3 4\n");
  const struct {
    const char* what;
    const char* command;
    std::string path;
    const char* reason;
  } cases[] = {
      {"a file whose first read fails", "info", "/proc/self/mem", "Input/output error"},
      {"a pipe, which cannot be read again from its start", "dump", fifo.path(), "Illegal seek"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunVxtxt({c.command, c.path}),
              (VxtxtRun{2, "", "vxtxt: cannot read " + c.path + ": " + c.reason + "\n"}));
  }
}

}  // namespace
