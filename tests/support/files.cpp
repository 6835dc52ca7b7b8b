/*
 * Makes uniquely named scratch folders under the temporary folder, removes them with their
 * contents, and moves whole files in and out of strings in binary mode, so that line ends pass
 * untranslated. The fixture functions share one function-local ScratchFolder, built at the first
 * call and destroyed when the program ends. Failing to make a folder or to write a file throws,
 * while existence checks, optional reads and removal answer through their return value.
 */
#include "files.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Named by process and serial: test programs run side by side.
fs::path NewFolderName() {
  static int serial = 0;
  std::error_code error;
  return fs::temp_directory_path(error) /
         ("vxtests-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial));
}

}  // namespace

ScratchFolder::ScratchFolder() : folder_(NewFolderName()) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error)
    throw std::runtime_error("cannot make the folder " + folder_.string() + ": " + error.message());
}

// A read-only file cannot be removed until it is writable again.
ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // The error-code forms keep the destructor from throwing: the walk ends at its first error. A
  // failed permission change goes to a separate code, so that it does not end the walk.
  for (fs::recursive_directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(folder_, error);
}

std::string ScratchFolder::Path(const std::string& name) const {
  return folder_.string() + "\\" + name;
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  WriteBytes(path, bytes);
  return path;
}

std::string ScratchFolder::LongFolder(std::size_t length) const {
  fs::path folder = folder_;
  // The 1 counts the backslash added on return. A folder path of 40 characters asked for 300 grows
  // to 241, then 442, and comes back 443 long.
  while (folder.string().size() + 1 < length)
    folder /= std::string(200, 'd');
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot make the folder " + folder.string() + ": " + error.message());
  return folder.string() + "\\";
}

std::string FixtureFolder() {
  static const ScratchFolder fixtures;
  return fixtures.Path("");
}

std::string WriteFixture(const std::string& name, const std::string& bytes) {
  const std::string path = FixtureFolder() + name;
  WriteBytes(path, bytes);
  return path;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadBytes(const std::string& path) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes)
    throw std::runtime_error("cannot read " + path);
  return *bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Closing flushes what is still buffered, so a write that fails only then shows in the stream's
  // state below.
  out.close();
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  // Removing a path that does not exist gives false without setting an error.
  return fs::remove(path, error) && !error;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A feed that already has a carriage return before it gets a second one, as in a text-mode
    // stream.
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path that does not fit makes the call return the buffer's size; that and a failure both give
  // an empty string.
  const std::string program(path, length < sizeof path ? length : 0);
  // Without a separator, npos + 1 wraps to 0 and the result is empty.
  return program.substr(0, program.find_last_of("\\/") + 1);
}
