#include "cell_record.h"

#include <cstring>
#include <vector>

namespace {

// Texts and resolution targets live as long as the library: records refer
// to them by number, and the caller may keep copies of records.
std::vector<std::string>& Texts() {
  static std::vector<std::string> texts{std::string()};
  return texts;
}

std::vector<CellValue>& Resolutions() {
  static std::vector<CellValue> resolutions;
  return resolutions;
}

CellValue Record(unsigned char code, const void* payload, std::size_t size) {
  CellValue cell{};
  std::memcpy(cell.bytes, payload, size);
  cell.bytes[CELL_TYPE_CODE_INDEX] = code;
  return cell;
}

std::uint32_t PayloadIndex(const CellValue& cell) {
  std::uint32_t index;
  std::memcpy(&index, cell.bytes, sizeof index);
  return index;
}

}  // namespace

CellValue MakeTextCell(unsigned char code, const std::string& text) {
  std::vector<std::string>& texts = Texts();
  std::uint32_t index = static_cast<std::uint32_t>(texts.size());
  texts.push_back(text);
  return Record(code, &index, sizeof index);
}

CellValue MakeCodeCell(unsigned char code) {
  return Record(code, nullptr, 0);
}

CellValue MakeUnresolvedCell(const CellValue& target) {
  std::vector<CellValue>& resolutions = Resolutions();
  resolutions.push_back(target);
  // Counted from 1, so that a record of code 17 without content has none.
  std::uint32_t number = static_cast<std::uint32_t>(resolutions.size());
  return Record(CELL_TYPE_UNRESOLVED, &number, sizeof number);
}

const std::string& CellText(const CellValue& cell) {
  const std::vector<std::string>& texts = Texts();
  std::uint32_t index = PayloadIndex(cell);
  if (!IsTextCellType(CellTypeCode(cell)) || index >= texts.size())
    return texts[0];
  return texts[index];
}

CellValue ResolveCell(const CellValue& cell) {
  const std::vector<CellValue>& resolutions = Resolutions();
  std::uint32_t number = PayloadIndex(cell);
  if (CellTypeCode(cell) != CELL_TYPE_UNRESOLVED || number == 0 || number > resolutions.size())
    return cell;
  return resolutions[number - 1];
}
