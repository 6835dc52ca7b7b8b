// The baseline that the reader is measured against: the obvious C++ way to
// read the export's file, a line at a time with fgets and two strtod calls,
// storing both columns. It knows only the export's own layout (three title
// lines, two values a row) and prints the row count and the column sums in
// the form of vxtxt info, so that the benchmark can check that both read
// the same numbers.
//
//   vxbench_naive FILE
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Sum(const std::vector<double>& column) {
  double sum = 0.0;
  for (double value : column)
    sum += value;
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
    char* end = line;
    const double first = std::strtod(line, &end);
    if (end == line)
      continue;  // the empty line at the end
    x.push_back(first);
    y.push_back(std::strtod(end, nullptr));
  }
  std::fclose(file);
  std::printf("data-lines %zu\nsum x %.17g\nsum y %.17g\n", x.size(), Sum(x), Sum(y));
  return 0;
}
