// What the export tests share: a scratch folder per test and files in and
// out of it. vxhost.exe is run by the import tests' runner.
#ifndef VX_TESTS_EXPORT_SCRATCH_H
#define VX_TESTS_EXPORT_SCRATCH_H

#include <string>

// A fresh folder under the temporary folder, emptied and removed again.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The Windows path of a file in the folder.
  std::string Path(const std::string& name) const;

 private:
  std::string folder_;
};

bool FileExists(const std::string& path);
// The bytes of a file, exactly as they are on disk.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Every "\n" as the CR LF that a text-mode stream writes for it.
std::string Crlf(const std::string& text);

#endif  // VX_TESTS_EXPORT_SCRATCH_H
