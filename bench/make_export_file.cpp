// Writes the benchmark's data files, the same bytes on every run and every
// machine:
//
//   vxbench_make_file FILE ROWS            as the export writes them: the
//       titles "Title", "X" and "Y" on lines of their own, then one row per
//       line, each of its two values as "%f" followed by a tab, CR LF line
//       ends, and an empty line at the end
//   vxbench_make_file FILE ROWS --17       the same layout with every value
//       of 17 significant digits in fixed-point notation
//   vxbench_make_file FILE BYTES --one-line  a title line, then one line of
//       BYTES bytes of numbers and blanks, then its line feed
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// "%.17g" of the value, kept from magnitudes below 10^-4, for which it
// would write an exponent: in this format the e ends a number.
int Write17(char* out, std::size_t room, double value) {
  if (std::fabs(value) < 1e-4)
    value += 0.5;
  return std::snprintf(out, room, "%.17g\t", value);
}

int WriteRow(char* out, std::size_t room, long k, Values& values, bool seventeen) {
  if (!seventeen) {
    // x climbs like a time axis; y wanders over several magnitudes.
    const double x = static_cast<double>(k) * 0.001;
    const double y = values.Next(k % 7 == 0 ? 100000.0 : 100.0);
    return std::snprintf(out, room, "%f\t%f\t\r\n", x, y);
  }
  const double x = 500.0 + values.Next(499.0);
  const double y = values.Next(k % 7 == 0 ? 100000.0 : 100.0);
  int used = Write17(out, room, x);
  used += Write17(out + used, room - static_cast<std::size_t>(used), y);
  return used + std::snprintf(out + used, room - static_cast<std::size_t>(used), "\r\n");
}

bool WriteRows(std::FILE* file, long rows, bool seventeen) {
  std::vector<char> block(1 << 20);
  std::size_t used = 0;
  Values values;
  for (long k = 0; k < rows; ++k) {
    if (block.size() - used < 128) {
      if (std::fwrite(block.data(), 1, used, file) != used)
        return false;
      used = 0;
    }
    used += static_cast<std::size_t>(
        WriteRow(block.data() + used, block.size() - used, k, values, seventeen));
  }
  return std::fwrite(block.data(), 1, used, file) == used;
}

bool WriteExportFile(std::FILE* file, long rows, bool seventeen) {
  return std::fputs("\"Title\"\r\n\"X\"\r\n\"Y\"\r\n", file) >= 0 &&
         WriteRows(file, rows, seventeen) && std::fputs("\r\n", file) >= 0;
}

bool WriteOneLine(std::FILE* file, long bytes) {
  static const char kPattern[] = "1234567 ";
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = kPattern[i % 8];
  if (std::fputs("\"One line\"\n", file) < 0)
    return false;
  for (long left = bytes; left > 0;) {
    const std::size_t chunk =
        left < static_cast<long>(block.size()) ? static_cast<std::size_t>(left) : block.size();
    if (std::fwrite(block.data(), 1, chunk, file) != chunk)
      return false;
    left -= static_cast<long>(chunk);
  }
  return std::fputs("\n", file) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 ||
      (argc == 4 && std::strcmp(argv[3], "--17") != 0 && std::strcmp(argv[3], "--one-line") != 0)) {
    std::fputs("usage: vxbench_make_file FILE ROWS [--17] | FILE BYTES --one-line\n", stderr);
    return 1;
  }
  const long count = std::strtol(argv[2], nullptr, 10);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || count < 0) {
    std::fprintf(stderr, "vxbench_make_file: cannot write %s to %s\n", argv[2], argv[1]);
    return 1;
  }
  const char* mode = argc == 4 ? argv[3] : "";
  const bool written = std::strcmp(mode, "--one-line") == 0
                           ? WriteOneLine(file, count)
                           : WriteExportFile(file, count, std::strcmp(mode, "--17") == 0);
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "vxbench_make_file: write to %s failed\n", argv[1]);
    return 1;
  }
  return 0;
}
