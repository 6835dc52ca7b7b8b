// libFuzzer entry: every input is a data file and a single line at once.
#include "import_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckReadersAgree(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
