#include "sheet_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <string_view>
#include <vector>

#include "cell_record.h"
#include "escape.h"

namespace {

// Thrown with the reason when a statement is malformed.
struct Malformed {
  std::string reason;
};

// Reads one statement from left to right.
class StatementReader {
 public:
  explicit StatementReader(std::string_view line) : rest_(line) {}

  std::string_view Word(const char* what) {
    SkipBlanks();
    std::size_t end = rest_.find(' ');
    std::string_view word = rest_.substr(0, end);
    if (word.empty())
      throw Malformed{std::string("missing ") + what};
    rest_.remove_prefix(word.size());
    return word;
  }

  int Integer(const char* what, long long low, long long high) {
    std::string_view word = Word(what);
    long long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
      throw Malformed{std::string("bad ") + what + " \"" + std::string(word) + "\""};
    return static_cast<int>(value);
  }

  int Index(const char* what) { return Integer(what, INT_MIN, INT_MAX); }

  double Number() {
    std::string_view word = Word("VALUE");
    std::string_view digits = word;
    // from_chars takes no plus sign; a sign after it stays an error.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+')
      digits.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
      throw Malformed{"bad VALUE \"" + std::string(word) + "\""};
    return value;
  }

  // The rest of the line after exactly one blank, unescaped.
  std::string Text() {
    if (rest_.empty() || rest_[0] != ' ')
      throw Malformed{"missing TEXT (it follows one blank)"};
    rest_.remove_prefix(1);
    std::string text;
    std::string error;
    if (!UnescapeText(rest_, text, error))
      throw Malformed{error};
    rest_ = {};
    return text;
  }

  void End() {
    SkipBlanks();
    if (!rest_.empty())
      throw Malformed{"unexpected \"" + std::string(rest_) + "\" at the end"};
  }

 private:
  void SkipBlanks() {
    while (!rest_.empty() && rest_[0] == ' ')
      rest_.remove_prefix(1);
  }

  std::string_view rest_;
};

// A cell in one of the forms number, text and code, after its COL ROW.
CellValue ReadCellForm(StatementReader& reader, std::string_view form) {
  if (form == "number")
    if (form == "number") {
      const double number = reader.Number();
      return MakeNumberCell(&number);
    }
  if (form == "code") {
    int code = reader.Integer("CODE", 0, 255);
    reader.End();
    return MakeCodeCell(static_cast<unsigned char>(code));
  }
  if (form == "text") {
    int code = reader.Integer("CODE", 0, 255);
    if (!IsTextCellType(code))
      throw Malformed{"a text cell's CODE is 1 to 15 or 32"};
    return MakeTextCell(static_cast<unsigned char>(code), reader.Text());
  }
  throw Malformed{"unknown cell form \"" + std::string(form) + "\""};
}

// Reads one statement and applies it to the worksheet being loaded.
void ApplyStatement(std::string_view line, Worksheet& sheet) {
  StatementReader reader(line);
  std::string_view keyword = reader.Word("statement");
  if (keyword == "title") {
    sheet.SetTitle(reader.Text());
    return;
  }
  if (keyword == "column-title") {
    int column = reader.Index("COL");
    sheet.SetColumnTitle(column, reader.Text());
    return;
  }
  if (keyword == "fail") {
    int column = reader.Index("COL");
    int row = reader.Index("ROW");
    reader.End();
    sheet.FailFetch(column, row);
    return;
  }
  if (keyword != "number" && keyword != "text" && keyword != "code" && keyword != "resolve")
    throw Malformed{"unknown statement \"" + std::string(keyword) + "\""};
  int column = reader.Index("COL");
  int row = reader.Index("ROW");
  CellValue cell;
  if (keyword == "resolve")
    cell = MakeUnresolvedCell(ReadCellForm(reader, reader.Word("cell form")));
  else
    cell = ReadCellForm(reader, keyword);
  reader.End();
  sheet.Put(column, row, cell);
}

// In one read: a stream read character by character takes longer than
// everything else the loading does.
bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in.is_open())
    return false;
  const std::streamoff size = in.tellg();
  if (size < 0)
    return false;
  content.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  return !in.bad() && in.gcount() == static_cast<std::streamsize>(content.size());
}

bool Ignored(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#';
}

}  // namespace

bool LoadSheetFile(const std::string& path, Worksheet& sheet, std::string& error) {
  std::string content;
  if (!ReadWholeFile(path, content)) {
    error = path + ": cannot read the file";
    return false;
  }
  // Into a worksheet of its own, which the target takes over whole once
  // every line has read: a malformed line leaves the target as it was, and
  // a file of a million cells is stored once, with nothing kept in between.
  Worksheet loaded;
  std::string_view rest = content;
  for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (Ignored(line))
      continue;
    try {
      ApplyStatement(line, loaded);
    } catch (const Malformed& malformed) {
      error = path + ":" + std::to_string(lineNumber) + ": " + malformed.reason;
      return false;
    }
  }
  sheet.TakeOver(std::move(loaded));
  return true;
}
