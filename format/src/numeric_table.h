// The one table behind IsNumericChar, for the loops that test every byte:
// a lookup is all they afford, and a call across units is more.
#ifndef VX_FORMAT_NUMERIC_TABLE_H
#define VX_FORMAT_NUMERIC_TABLE_H

#include "vxformat/datafile.h"

#include <array>

namespace vxformat::internal {

constexpr std::array<bool, 256> MakeNumericTable() {
  std::array<bool, 256> table{};
  for (const char* c = NUMERIC_CHARS; *c != '\0'; ++c)
    table[static_cast<unsigned char>(*c)] = true;
  return table;
}

inline constexpr std::array<bool, 256> kNumericTable = MakeNumericTable();

inline bool IsNumericByte(unsigned char c) {
  return kNumericTable[c];
}

}  // namespace vxformat::internal

#endif  // VX_FORMAT_NUMERIC_TABLE_H
