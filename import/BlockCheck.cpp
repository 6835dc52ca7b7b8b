/*
 * Evaluates all the rules up front into a local table, then scans it in order, so the table's
 * order alone decides which message is returned.
 */
#include "BlockCheck.h"

const char* BlockRefusal(const Block& block, std::uint32_t rows, std::uint32_t cols) {
  // With 10 rows in the file, a block from row 12 to row 5 breaks the first and third rules and
  // gets the first one's message.
  const struct {
    bool passes;
    const char* message;
  } rules[] = {
      {1 <= block.firstRow && block.firstRow <= rows, "Bad first row assignment"},
      {1 <= block.lastRow && block.lastRow <= rows, "Bad last row assignment"},
      {block.firstRow <= block.lastRow, "First row must be (SMALLER or EQUAL) to the last row"},
      {1 <= block.firstCol && block.firstCol <= cols, "Bad first col assignment"},
      {1 <= block.lastCol && block.lastCol <= cols, "Bad last col assignment"},
      {block.firstCol <= block.lastCol, "First col must be (SMALLER or EQUAL) to the last col"},
  };
  for (const auto& rule : rules) {
    if (!rule.passes)
      return rule.message;
  }
  return nullptr;
}
