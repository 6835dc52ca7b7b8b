// vxtxt as users and scripts call it: the real program, its exact output
// and its exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "escape.h"
#include "read_fixture.h"

namespace {

struct VxtxtRun {
  int status;
  std::string out;
  std::string err;
};

bool operator==(const VxtxtRun& a, const VxtxtRun& b) {
  return a.status == b.status && a.out == b.out && a.err == b.err;
}

// Failures show both runs whole, each output on one line with its escapes.
void PrintTo(const VxtxtRun& run, std::ostream* out) {
  *out << "status " << run.status << ", stdout " << EscapeString(run.out) << ", stderr "
       << EscapeString(run.err);
}

// One word for the shell, whatever it holds.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Reads back what the run wrote; a stream that cannot be read is reported
// as such, never as empty output.
std::string Captured(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadBytes(path, bytes))
    return "<cannot read " + path.string() + ">";
  std::error_code error;
  std::filesystem::remove(path, error);
  return bytes;
}

VxtxtRun RunVxtxt(const std::vector<std::string>& arguments) {
  const std::filesystem::path out = NewScratchPath("vxtxt-test-out", ".txt");
  const std::filesystem::path err = NewScratchPath("vxtxt-test-err", ".txt");
  std::string command = Quoted(VXTXT_PATH);
  for (const std::string& argument : arguments)
    command += " " + Quoted(argument);
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
  const int raw = std::system(command.c_str());
  return VxtxtRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Captured(out), Captured(err)};
}

// A data file for one test, removed with it.
class DataFile {
 public:
  explicit DataFile(const std::string& bytes) {
    if (scratch_.get() == nullptr || std::fputs(bytes.c_str(), scratch_.get()) < 0 ||
        std::fflush(scratch_.get()) != 0)
      ADD_FAILURE() << "cannot write the data file " << scratch_.path();
  }
  std::string path() const { return scratch_.path().string(); }

 private:
  ScratchFile scratch_;
};

const char kSample[] = "\"Caf\xe9\t\\\"\r\n\"X\"\r\n0.1\t-0\t1234567890123\t\r\n\r\n7\t8\t\r\n";

const char kSampleHeader[] =
    "main-title \"Caf\\xe9\\t\\\\\"\n"
    "x-title \"X\"\n"
    "y-title \"Untitled (Y)\"\n"
    "z-title unset\n"
    "data-lines 2\n"
    "values 3\n";

const char kUsage[] = "usage: vxtxt dump FILE\n       vxtxt info FILE\n";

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

TEST(Vxtxt, EmptyFileIsInTheFormat) {
  const DataFile file("");
  EXPECT_EQ(RunVxtxt({"info", file.path()}),
            (VxtxtRun{0,
                      "main-title unset\nx-title unset\ny-title unset\nz-title unset\n"
                      "data-lines 0\nvalues 2\nsum x 0\nsum y 0\n",
                      ""}));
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

// The command line has two forms and no options: any other line is a usage
// error with the usage text, and FILE is whatever word follows the command.
TEST(Vxtxt, CommandLineHasTwoFormsAndNoOptions) {
  const std::vector<std::string> refused[] = {
      {},
      {"dump"},
      {"--help"},
      {"-h"},
      {"help"},
      {"DUMP", "x.dat"},
      {"--", "dump", "x.dat"},
      {"dump", "x.dat", "y.dat"},
      {"info", "x.dat", "--"},
  };
  for (const auto& line : refused) {
    std::string shown;
    for (const std::string& word : line)
      shown += " " + Quoted(word);
    EXPECT_EQ(RunVxtxt(line), (VxtxtRun{1, "", kUsage})) << "vxtxt" << shown;
  }
  for (const char* file : {"-x", "--", "--help", ""}) {
    const VxtxtRun run = RunVxtxt({"dump", file});
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_EQ(run.err.rfind(std::string("vxtxt: cannot open ") + file + ": ", 0), 0u)
        << file << ": " << run.err;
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

// Before, each of these read as a file in the format: the folder and the
// unreadable file as empty ones, the pipe as its two rows of zeros.
TEST(Vxtxt, AFileThatCannotBeReadExitsTwoWithoutOutput) {
  const std::filesystem::path folder = NewScratchPath("vxtxt-test-folder", "");
  ASSERT_TRUE(std::filesystem::create_directory(folder)) << folder;
  const FilledFifo fifo("\"T\"\n1 2\n3 4\n");
  const struct {
    const char* what;
    const char* command;
    std::string path;
    const char* reason;
  } cases[] = {
      {"a folder", "dump", folder.string(), "Is a directory"},
      {"a file whose first read fails", "info", "/proc/self/mem", "Input/output error"},
      {"a pipe, which cannot be read again from its start", "dump", fifo.path(), "Illegal seek"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunVxtxt({c.command, c.path}),
              (VxtxtRun{2, "", "vxtxt: cannot read " + c.path + ": " + c.reason + "\n"}));
  }
  std::filesystem::remove(folder);
}

}  // namespace
