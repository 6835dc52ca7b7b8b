// Runs the real vxtxt binary through the shell, as users and scripts call
// it, and gives back its exit status and both outputs.
#ifndef VX_TESTS_FORMAT_VXTXT_RUN_H
#define VX_TESTS_FORMAT_VXTXT_RUN_H

#include <ostream>
#include <string>
#include <vector>

#include "read_fixture.h"

struct VxtxtRun {
  int status;
  std::string out;
  std::string err;
};

bool operator==(const VxtxtRun& a, const VxtxtRun& b);

// Failures show both runs whole, each output on one line with its escapes.
void PrintTo(const VxtxtRun& run, std::ostream* out);

// One word for the shell, whatever it holds.
std::string Quoted(const std::string& word);

// vxtxt with these words; `input`, when given, is piped to its standard
// input. With `outTo` its standard output goes there (and `out` is empty).
VxtxtRun RunVxtxt(const std::vector<std::string>& arguments, const std::string* input = nullptr,
                  const char* outTo = nullptr);

// A file of exactly these bytes for one test, removed with it.
class DataFile {
 public:
  explicit DataFile(const std::string& bytes, const char* extension = ".dat");
  std::string path() const { return path_.string(); }
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

 private:
  std::filesystem::path path_;
};

// The bytes of a file that a test made vxtxt write; "<no file>" when there
// is none.
std::string WrittenBytes(const std::string& path);

#endif  // VX_TESTS_FORMAT_VXTXT_RUN_H
