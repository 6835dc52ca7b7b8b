// The literal reader that the filter's reader is measured against: the
// obvious C way to read the export's file, a line at a time with fgets,
// cut by strtok and converted by strtod, both columns stored. It knows only
// the export's own layout (three title lines, two values a row, tab
// separated) and prints what the benchmark checks every reader by: the row
// count, the column sums in the form of vxtxt info, and each column's
// fingerprint, the sum of its values' bit patterns modulo 2^64.
//
//   vxbench_naive FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double Sum(const std::vector<double>& column) {
  double sum = 0.0;
  for (double value : column)
    sum += value;
  return sum;
}

unsigned long long Fingerprint(const std::vector<double>& column) {
  std::uint64_t sum = 0;
  for (double value : column) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    sum += bits;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vxbench_naive FILE\n", stderr);
    return 1;
  }
  std::FILE* file = std::fopen(argv[1], "r");
  if (file == nullptr) {
    std::fprintf(stderr, "vxbench_naive: cannot open %s\n", argv[1]);
    return 2;
  }
  std::vector<double> x, y;
  char line[256];
  int titles = 0;
  while (titles < 3 && std::fgets(line, sizeof line, file))
    ++titles;
  while (std::fgets(line, sizeof line, file)) {
    const char* first = std::strtok(line, "\t\r\n");
    const char* second = first ? std::strtok(nullptr, "\t\r\n") : nullptr;
    if (second == nullptr)
      continue;  // the empty line at the end
    x.push_back(std::strtod(first, nullptr));
    y.push_back(std::strtod(second, nullptr));
  }
  std::fclose(file);
  std::printf("data-lines %zu\nsum x %.17g\nsum y %.17g\nfingerprint x %llu\nfingerprint y %llu\n",
              x.size(), Sum(x), Sum(y), Fingerprint(x), Fingerprint(y));
  return 0;
}
