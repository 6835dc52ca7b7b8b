/*
 * Turns a list of words into one quoted shell command, runs it with its outputs redirected to
 * scratch files, then reads those files back and deletes them. Input and data files are scratch
 * files too, removed after the run or with their owner.
 */
#include "vxtxt_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "escape.h"

namespace {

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

}  // namespace

bool operator==(const VxtxtRun& a, const VxtxtRun& b) {
  return a.status == b.status && a.out == b.out && a.err == b.err;
}

void PrintTo(const VxtxtRun& run, std::ostream* out) {
  *out << "status " << run.status << ", stdout " << EscapeString(run.out) << ", stderr "
       << EscapeString(run.err);
}

// Single quotes keep every character literal except the quote itself, which closes the string,
// adds an escaped quote and reopens it: a'b becomes 'a'\''b'. An empty word becomes '' and so
// still counts as an argument.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

VxtxtRun RunVxtxt(const std::vector<std::string>& arguments, const std::string* input,
                  const char* outTo) {
  const std::filesystem::path out = NewScratchPath("vxtxt-test-out", ".txt");
  const std::filesystem::path err = NewScratchPath("vxtxt-test-err", ".txt");
  std::filesystem::path in;
  std::string command = Quoted(VXTXT_PATH);
  for (const std::string& argument : arguments)
    command += " " + Quoted(argument);
  command += " >" + Quoted(outTo ? outTo : out.string()) + " 2>" + Quoted(err.string());
  if (input != nullptr) {
    in = NewScratchPath("vxtxt-test-in", ".txt");
    if (!WriteBytes(in, *input))
      ADD_FAILURE() << "cannot write " << in;
    // Through cat, so that vxtxt reads a pipe and not the file.
    command = "cat " + Quoted(in.string()) + " | " + command;
  }
  // A pipeline's status is that of its last command, so with input this is still vxtxt's and not
  // cat's.
  const int raw = std::system(command.c_str());
  if (input != nullptr) {
    std::error_code error;
    std::filesystem::remove(in, error);
  }
  // The raw value is a wait status, not an exit code; -1 stands for a shell that did not start or
  // exit normally.
  return VxtxtRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, outTo ? "" : Captured(out),
                  Captured(err)};
}

DataFile::DataFile(const std::string& bytes, const char* extension)
    : path_(NewScratchPath("vxtxt-test", extension)) {
  if (!WriteBytes(path_, bytes))
    ADD_FAILURE() << "cannot write the data file " << path_;
}

DataFile::~DataFile() {
  // The overload with an error code does not throw when removal fails, which in a destructor would
  // end the program.
  std::error_code error;
  std::filesystem::remove(path_, error);
}

std::string WrittenBytes(const std::string& path) {
  std::string bytes;
  return ReadBytes(path, bytes) ? bytes : "<no file>";
}
