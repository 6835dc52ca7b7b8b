// Scratch folders and the bytes of files, for every test program that
// plays the host under wine.
#ifndef VX_TESTS_SUPPORT_FILES_H
#define VX_TESTS_SUPPORT_FILES_H

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// A fresh folder under the temporary folder, removed with everything in it,
// read-only files too.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The Windows path of a file in the folder ("" gives the folder's own,
  // with its closing backslash).
  std::string Path(const std::string& name) const;
  // Writes the file `name` in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // Makes folders inside the folder, one in the other, until the path of
  // the innermost is at least `length` characters long, and returns it
  // with its closing backslash: for paths beyond any fixed-size buffer.
  std::string LongFolder(std::size_t length) const;

 private:
  std::filesystem::path folder_;
};

// The folder of this test program's fixtures, made on first use and
// removed when the program ends, with its closing backslash.
std::string FixtureFolder();
// Writes `bytes` as the file `name` in the fixture folder and returns the
// file's path.
std::string WriteFixture(const std::string& name, const std::string& bytes);

bool FileExists(const std::string& path);
// The bytes of a file exactly as they are on disk; none when there is no
// file there that this process can read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// As ReadFileBytes, for a file that must be there: throws, naming the file,
// when it cannot be read.
std::string ReadBytes(const std::string& path);
// Throws, naming the file, when it cannot be written whole.
void WriteBytes(const std::string& path, const std::string& bytes);
// False while some handle still holds the file open (or it is not there).
bool RemoveFile(const std::string& path);

// Every "\n" as the CR LF that a text-mode stream writes for it.
std::string Crlf(const std::string& text);

// The folder of the running test program, where the build puts every
// binary the program runs or loads, with its closing backslash.
std::string ProgramFolder();

#endif  // VX_TESTS_SUPPORT_FILES_H
