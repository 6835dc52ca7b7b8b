// Writes a data file as the export writes it, with any number of rows: the
// titles "Title", "X" and "Y" on lines of their own, then one row per line,
// each of its two values as "%f" followed by a tab, CR LF line ends, and an
// empty line at the end. The values are the same on every run.
//
//   vxbench_make_file FILE ROWS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A fixed sequence, so that every run and every machine reads the same file.
class Values {
 public:
  // Uniform in [-limit, limit).
  double Next(double limit) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(state_ >> 11) / 9007199254740992.0;
    return (2.0 * unit - 1.0) * limit;
  }

 private:
  std::uint64_t state_ = 20240611;
};

bool WriteRows(std::FILE* file, long rows) {
  std::vector<char> block(1 << 20);
  std::size_t used = 0;
  Values values;
  for (long k = 0; k < rows; ++k) {
    if (block.size() - used < 128) {
      if (std::fwrite(block.data(), 1, used, file) != used)
        return false;
      used = 0;
    }
    // x climbs like a time axis; y wanders over several magnitudes.
    const double x = static_cast<double>(k) * 0.001;
    const double y = values.Next(k % 7 == 0 ? 100000.0 : 100.0);
    used += static_cast<std::size_t>(
        std::snprintf(block.data() + used, block.size() - used, "%f\t%f\t\r\n", x, y));
  }
  return std::fwrite(block.data(), 1, used, file) == used;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: vxbench_make_file FILE ROWS\n", stderr);
    return 1;
  }
  const long rows = std::strtol(argv[2], nullptr, 10);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || rows < 0) {
    std::fprintf(stderr, "vxbench_make_file: cannot write %s rows to %s\n", argv[2], argv[1]);
    return 1;
  }
  const bool written = std::fputs("\"Title\"\r\n\"X\"\r\n\"Y\"\r\n", file) >= 0 &&
                       WriteRows(file, rows) && std::fputs("\r\n", file) >= 0;
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "vxbench_make_file: write to %s failed\n", argv[1]);
    return 1;
  }
  return 0;
}
