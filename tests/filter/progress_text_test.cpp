// The progress text that the import spells itself, against the system's own
// wsprintfA of "Row %d, Column %d", which spelled it before.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "ProgressText.h"

namespace {

TEST(ProgressText, SpellsWhatWsprintfSpells) {
  const int numbers[] = {0,      1,       2,        9,       10, 99,  100,    101,
                         999999, 1000000, 12345678, INT_MAX, -1, -10, INT_MIN};
  for (int row : numbers) {
    for (int column : {1, 2, 3, 10, 32767, INT_MAX, -7, INT_MIN, row}) {
      char expected[kProgressTextSize];
      wsprintfA(expected, "Row %d, Column %d", row, column);
      char text[kProgressTextSize];
      std::memset(text, 'x', sizeof text);
      FormatProgressText(text, row, column);
      EXPECT_STREQ(text, expected) << "row " << row << ", column " << column;
    }
  }
}

}  // namespace
