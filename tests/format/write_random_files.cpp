// Writes the seeded random data files of the differential test into a
// folder, for tests of other readers of the same files (the Python
// package's): `write_random_files FOLDER COUNT` writes COUNT files of each
// kind, file-N.dat and regular-N.dat, the same bytes every time.
#include "nasty_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fputs("usage: write_random_files FOLDER COUNT\n", stderr);
    return 1;
  }
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  // The seeds of the differential test's files.
  NastyFiles files(20240611);
  NastyFiles regularFiles(4711);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    if (!WriteFile(folder + "/file-" + n + ".dat", files.File()) ||
        !WriteFile(folder + "/regular-" + n + ".dat", regularFiles.RegularFile())) {
      std::fprintf(stderr, "write_random_files: cannot write into %s\n", folder.c_str());
      return 2;
    }
  }
  return 0;
}
