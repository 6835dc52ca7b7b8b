// Replays every file of the seed corpus (and of any other folder given)
// through the fuzzer's check, so that each build holds the reader to what
// fuzzing once found. A missing or empty folder is a failure: a replay of
// nothing would pass silently.
#include "import_check.h"
#include "read_fixture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The number of files replayed, or -1 when the folder cannot be read.
long ReplayFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    std::fprintf(stderr, "fuzz_corpus_replay: cannot read %s: %s\n", folder.string().c_str(),
                 error.message().c_str());
    return -1;
  }
  long replayed = 0;
  for (const std::filesystem::directory_entry& entry : entries) {
    if (!entry.is_regular_file(error))
      continue;
    std::string bytes;
    if (!ReadBytes(entry.path(), bytes)) {
      std::fprintf(stderr, "fuzz_corpus_replay: cannot read %s\n", entry.path().string().c_str());
      return -1;
    }
    CheckReadersAgree(bytes);
    ++replayed;
  }
  return replayed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: fuzz_corpus_replay FOLDER...\n", stderr);
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    const long replayed = ReplayFolder(argv[i]);
    if (replayed <= 0) {
      if (replayed == 0)
        std::fprintf(stderr, "fuzz_corpus_replay: no files in %s\n", argv[i]);
      return 1;
    }
    std::printf("%s: %ld files, readers agree\n", argv[i], replayed);
  }
  return 0;
}
