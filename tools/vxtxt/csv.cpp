#include "csv.h"
#include "output_file.h"

#include "escape.h"
#include "exit_status.h"
#include "input_file.h"
#include "vxcheck/text.h"
#include "vxcheck/written_number.h"
#include "vxformat/read_back.h"
#include "vxformat/writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <mutex>
#include <system_error>
#include <thread>

using vxcheck::DecimalText;
using vxcheck::ParseWrittenNumber;
using vxcheck::Plural;
using vxcheck::ShortestText;
using vxformat::DataFileWriter;
using vxformat::FormatFixed;
using vxformat::IsNumericChar;
using vxformat::IsThreeValueLine;
using vxformat::kBlankMarker;
using vxformat::kMaxFixedChars;
using vxformat::MAX_LINE_CHARS;
using vxformat::ParseThreeValues;
using vxformat::ParseTwoValues;

namespace {

// A user's text in a message: escaped, and no more than its first
// characters, with its length, so that a field of megabytes stays a line.
constexpr std::size_t kQuotedChars = 100;

std::string QuotedPrefix(std::string_view text) {
  if (text.size() <= kQuotedChars)
    return EscapeString(text);
  return EscapeString(text.substr(0, kQuotedChars)) + "... (" + DecimalText(text.size()) +
         " characters)";
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos)
    return std::string_view();
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

}  // namespace

namespace {

// Bytes the buffer starts with; it doubles for a record that fills it.
constexpr std::size_t kCsvBlockBytes = 1 << 20;

// The bytes that end an unquoted field.
struct FieldEnds {
  bool at[256] = {};
  constexpr FieldEnds() : at() {
    at[static_cast<unsigned char>(',')] = true;
    at[static_cast<unsigned char>('\n')] = true;
    at[static_cast<unsigned char>('\r')] = true;
  }
};
constexpr FieldEnds kFieldEnds;

const char* FieldEnd(const char* p, const char* end) {
  while (p < end && !kFieldEnds.at[static_cast<unsigned char>(*p)])
    ++p;
  return p;
}

}  // namespace

CsvReader::CsvReader(std::FILE* file) : file_(file), buffer_(kCsvBlockBytes) {}

// Keeps the bytes not yet cut into records, at the buffer's start, and
// reads on after them.
void CsvReader::Fill() {
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buffer_.size())
    buffer_.resize(2 * buffer_.size());
  const std::size_t read = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  end_ += read;
  atEnd_ = read == 0;
  if (std::ferror(file_) && readError_ == 0)
    readError_ = errno;
  if (!started_ && end_ >= 3 && std::memcmp(buffer_.data(), "\xef\xbb\xbf", 3) == 0)
    pos_ = 3;  // the byte-order mark that spreadsheets put before UTF-8
  started_ = true;
}

bool CsvReader::Next(std::vector<CsvField>& record) {
  for (;;) {
    switch (CutRecord(record)) {
      case Cut::kRecord:
        return true;
      case Cut::kEnd:
        return false;
      case Cut::kUnclosed:
        error_ = "the quoted field that begins on line " + DecimalText(record.back().line) +
                 " has no closing double quote";
        return false;
      case Cut::kMore:
        Fill();
        break;
    }
  }
}

// Cuts the record that starts at pos_, or tells that its bytes do not all
// lie in the buffer yet (kMore, and nothing has moved). A field that opens
// with a double quote runs to its closing quote, a doubled quote inside
// standing for one; whatever follows the closing quote before the next
// comma joins the text. Outside quotes, LF, CR or CR LF ends the record.
CsvReader::Cut CsvReader::CutRecord(std::vector<CsvField>& record) {
  record.clear();
  undone_.clear();
  const char* const begin = buffer_.data() + pos_;
  const char* const end = buffer_.data() + end_;
  const char* p = begin;
  std::uint64_t line = line_;
  if (!started_ || (p == end && !atEnd_))
    return Cut::kMore;
  if (p == end)
    return Cut::kEnd;
  for (;;) {
    CsvField field;
    field.line = line;
    std::string* undone = nullptr;  // the field's own text, once it needs one
    const char* text = p;           // else its text is the view [text, p)
    if (p < end && *p == '"') {
      field.quoted = true;
      text = ++p;
      for (;;) {
        const char* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
        // A quote that ends the buffer leaves the field open to its end,
        // where the bytes to come are awaited.
        if (quote == nullptr) {
          if (!atEnd_)
            return Cut::kMore;
          record.push_back(field);
          return Cut::kUnclosed;
        }
        line += static_cast<std::uint64_t>(std::count(p, quote, '\n'));
        if (quote + 1 < end && quote[1] == '"') {
          if (undone == nullptr)
            undone = &undone_.emplace_back();
          undone->append(text, quote + 1);
          p = text = quote + 2;
          continue;
        }
        if (undone != nullptr)
          undone->append(text, quote);
        else
          field.text = std::string_view(text, static_cast<std::size_t>(quote - text));
        p = text = quote + 1;
        break;
      }
    }
    const char* const stop = FieldEnd(p, end);
    if (stop == end && !atEnd_)
      return Cut::kMore;
    if (stop > p) {
      if (field.quoted && undone == nullptr) {
        undone = &undone_.emplace_back(field.text);
        text = p;
      }
      if (undone != nullptr)
        undone->append(text, stop);
      else
        field.text = std::string_view(text, static_cast<std::size_t>(stop - text));
    }
    if (undone != nullptr)
      field.text = *undone;
    p = stop;
    record.push_back(field);
    if (p == end)
      break;
    if (*p == ',') {
      ++p;
      continue;
    }
    if (*p == '\r' && p + 1 == end && !atEnd_)
      return Cut::kMore;
    p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
    ++line;
    break;
  }
  pos_ = static_cast<std::size_t>(p - buffer_.data());
  line_ = line;
  return Cut::kRecord;
}

namespace {

// One cell of the CSV as the export would write a worksheet cell of it.
struct Cell {
  enum Kind { kNumber, kText, kBlank } kind;
  double value = 0.0;
  const CsvField* field;
};

std::string FixedText(double value) {
  char field[kMaxFixedChars];
  return std::string(field, FormatFixed(value, field));
}

Cell MakeCell(const CsvField& field) {
  Cell cell{Cell::kText, 0.0, &field};
  const std::string_view trimmed = Trimmed(field.text);
  if (trimmed.empty() && !field.quoted)
    cell.kind = Cell::kBlank;
  else if (ParseWrittenNumber(trimmed, cell.value))
    cell.kind = Cell::kNumber;
  return cell;
}

// A record of nothing but one empty field: an empty line, which says nothing.
bool IsEmptyLine(const std::vector<CsvField>& record) {
  return record.size() == 1 && record[0].text.empty() && !record[0].quoted;
}

// The first record is a header when none of its fields is a number; a name
// in quotes is a name whatever it spells.
bool IsHeader(const std::vector<CsvField>& record) {
  for (const CsvField& field : record) {
    if (MakeCell(field).kind == Cell::kNumber && !field.quoted)
      return false;
  }
  return true;
}

// Writes the data file and tells, in the reader's own terms (the format's
// read-back verdict watches every line written), each title and value that
// does not come back as the CSV holds it.
class CsvToDataFile : private vxformat::ReadBackListener {
 public:
  CsvToDataFile(const CsvImport& request, std::FILE* out, std::size_t columns)
      : request_(request),
        writer_(out),
        columns_(columns),
        readBack_(static_cast<int>(columns), true, this) {
    writer_.WatchWith(&readBack_);
  }

  void Titles(const std::vector<CsvField>* header);
  void Row(const std::vector<CsvField>& record);
  // A row of cells already made.
  void Row(const Cell* cells, std::size_t count);
  // The empty line that closes every exported file, then the stream flushed.
  bool Finish() {
    writer_.ClosingLine();
    return writer_.Flush();
  }
  std::size_t rows() const { return rows_; }
  std::size_t problems() const { return problems_; }
  // How many were told, and how many shown, once there was one.
  void TellCount() const;
  void Tell(const std::string& where, const std::string& reason);

 private:
  void TitleNotBackTold(const vxformat::TitleNotBack& title) override;
  void RowNotBackTold(const vxformat::RowNotBack& row) override;
  void WidthTold(std::int64_t row, int width) override;
  std::string Where(const Cell& cell, std::size_t column) const;
  std::string TitleWhere(int title) const;
  std::string_view TitleText(int title) const;
  std::string CutReason(const vxformat::RowNotBack& row) const;
  std::string CellReason(const Cell& cell, const vxformat::CellBack& back) const;

  const CsvImport& request_;
  DataFileWriter writer_;
  std::size_t columns_;
  vxformat::ReadBack readBack_;
  const std::vector<CsvField>* header_ = nullptr;
  const std::vector<Cell>* cells_ = nullptr;  // the row being written
  std::vector<Cell> rowCells_;                // its cells, kept from row to row
  std::size_t rows_ = 0;
  std::size_t problems_ = 0;
};

void CsvToDataFile::Tell(const std::string& where, const std::string& reason) {
  if (problems_++ < request_.max)
    std::fprintf(stderr, "vxtxt: %s: %s%s\n", request_.csvPath, where.c_str(), reason.c_str());
}

void CsvToDataFile::TellCount() const {
  if (problems_ == 0)
    return;
  std::string count = Plural(problems_, "warning", "warnings");
  if (problems_ > request_.max)
    count += ", " + DecimalText(request_.max) + " of them shown (--max " +
             DecimalText(request_.max) + ")";
  std::fprintf(stderr, "vxtxt: %s: %s\n", request_.csvPath, count.c_str());
}

void CsvToDataFile::Titles(const std::vector<CsvField>* header) {
  header_ = header;
  writer_.MainTitleLine(request_.mainTitle);
  for (std::size_t c = 0; c < columns_; ++c)
    writer_.ColumnTitleLine(header ? std::string_view((*header)[c].text) : "", static_cast<int>(c));
}

std::string CsvToDataFile::Where(const Cell& cell, std::size_t column) const {
  return "line " + DecimalText(cell.field->line) + ", column " + DecimalText(column + 1) + ": ";
}

std::string CsvToDataFile::TitleWhere(int title) const {
  if (title == 0 || header_ == nullptr)
    return title == 0 ? "the main title: " : "column " + DecimalText(title) + "'s title: ";
  const std::size_t column = static_cast<std::size_t>(title - 1);
  return Where(MakeCell((*header_)[column]), column);
}

std::string_view CsvToDataFile::TitleText(int title) const {
  if (title == 0)
    return request_.mainTitle;
  return header_ ? std::string_view((*header_)[static_cast<std::size_t>(title - 1)].text) : "";
}

// Why a line does not read as one line of its own, `what` being the text
// that holds the cause.
std::string CutText(vxformat::LineCut cut, const std::string& what, const char* line) {
  switch (cut) {
    case vxformat::LineCut::kLineBreak:
      return what + " holds a line break, which ends the " + line;
    case vxformat::LineCut::kEndOfText:
      return what + " holds a Ctrl-Z, which ends the file for an import: nothing after it is read";
    case vxformat::LineCut::kZeroByte:
      return what + " holds a zero byte, where an import stops reading the line";
    case vxformat::LineCut::kTooLong:
    case vxformat::LineCut::kNone:
      break;
  }
  return what;
}

void CsvToDataFile::TitleNotBackTold(const vxformat::TitleNotBack& title) {
  using vxformat::NotBackWhy;
  // A file that fails its first line's test: told once, at its cause.
  if (title.why == NotBackWhy::kNotInFormat && title.title != 0)
    return;
  const std::string_view text = TitleText(title.title);
  const std::string quoted = QuotedPrefix(text);
  std::string why;
  if (title.why == NotBackWhy::kAfterEndOfText)
    why = quoted + " lies after a Ctrl-Z, where an import stops reading";
  else if (title.cut == vxformat::LineCut::kTooLong)
    why = quoted + " is longer than the 97 characters a title line holds";
  else if (text.find('"') != std::string_view::npos)
    why = quoted + " holds a double quote, which ends the title when the file is read";
  else if (title.cut != vxformat::LineCut::kNone)
    why = CutText(title.cut, quoted, "title's line");
  else
    why = quoted + " reads back as " +
          (title.readAny ? QuotedPrefix(title.readAs) : std::string("no title"));
  if (title.why == NotBackWhy::kNotInFormat)
    why += ", so the file fails the first line's test: an import reads it as no data file";
  Tell(TitleWhere(title.title), why);
}

void CsvToDataFile::WidthTold(std::int64_t row, int width) {
  const std::string where = row >= 0 && cells_ != nullptr ? Where((*cells_)[0], 0) : "";
  Tell(where, "the first data row counts as " + DecimalText(width) +
                  " values, so an import reads every row as " + DecimalText(width) + " values");
}

std::string CsvToDataFile::CutReason(const vxformat::RowNotBack& row) const {
  const Cell& cell = (*cells_)[row.cutField];
  if (row.cut == vxformat::LineCut::kTooLong)
    return "makes the data line " + DecimalText(row.lineChars - 1) +
           " characters long, more than the 99 the reader takes as one line";
  return CutText(row.cut, QuotedPrefix(cell.field->text), "data line");
}

// Why a cell does not read back as the value it holds, `back` being what
// the reader makes of it in its row.
std::string CsvToDataFile::CellReason(const Cell& cell, const vxformat::CellBack& back) const {
  const std::string read = ShortestText(back.readAs);
  if (cell.kind == Cell::kBlank)
    return "the empty cell is written as BLANK, which reads back as " + read;
  const std::string quoted = QuotedPrefix(cell.field->text);
  if (cell.kind == Cell::kText)
    return quoted + " is text: written as it is, it reads back as " + read;
  const std::string fixed = FixedText(cell.value);
  if (!std::isfinite(cell.value))
    return quoted + " is beyond the range of a double: written as " + fixed +
           ", it reads back as " + read;
  if (back.alone == back.readAs)
    return quoted + " needs more than six decimals: written as " + fixed + ", it reads back as " +
           read;
  return quoted + " reads back as " + read + ": a text before it in the row moves it";
}

void CsvToDataFile::RowNotBackTold(const vxformat::RowNotBack& row) {
  using vxformat::NotBackWhy;
  const std::vector<Cell>& cells = *cells_;
  if (row.why == NotBackWhy::kNotInFormat)
    return;
  if (row.cut != vxformat::LineCut::kNone && row.why != NotBackWhy::kAfterEndOfText) {
    Tell(Where(cells[row.cutField], row.cutField), CutReason(row));
    return;
  }
  const std::string where = cells.empty() ? "" : Where(cells[0], 0);
  switch (row.why) {
    case NotBackWhy::kRowNotData:
    case NotBackWhy::kRowAsTitle: {
      const std::string what = cells[0].kind == Cell::kBlank
                                   ? std::string("the empty cell, written as BLANK,")
                                   : QuotedPrefix(cells[0].field->text) + " is text";
      Tell(where, what + (row.why == NotBackWhy::kRowNotData
                              ? " makes a row that begins with no number: an import skips it, and "
                                "the rows after it move up"
                              : " makes a row that begins with no number: an import takes it as a "
                                "column's title, and the rows after it move up"));
      return;
    }
    case NotBackWhy::kRowMoved:
      Tell(where,
           "the row reads back as another row: a line before it that an import skips or "
           "reads as more rows moves it");
      return;
    case NotBackWhy::kAfterEndOfText:
      Tell(where, "the row lies after a Ctrl-Z, where an import stops reading");
      return;
    default:
      break;
  }
  for (std::size_t c = 0; c < row.cellCount && c < cells.size(); ++c) {
    const vxformat::CellBack& back = row.cells[c];
    // A column beyond the file's width is told once, with the width.
    if (!back.back && !back.beyondWidth)
      Tell(Where(cells[c], c), CellReason(cells[c], back));
  }
}

void CsvToDataFile::Row(const std::vector<CsvField>& record) {
  std::vector<Cell> cells;
  for (const CsvField& field : record)
    cells.push_back(MakeCell(field));
  Row(cells.data(), cells.size());
}

void CsvToDataFile::Row(const Cell* cells, std::size_t count) {
  rowCells_.assign(cells, cells + count);
  cells_ = &rowCells_;
  for (const Cell& cell : rowCells_) {
    if (cell.kind == Cell::kNumber)
      writer_.NumberField(cell.value);
    else
      writer_.TextField(cell.kind == Cell::kBlank ? std::string_view(kBlankMarker)
                                                  : std::string_view(cell.field->text));
  }
  writer_.EndLine();
  cells_ = nullptr;
  ++rows_;
}

// Reads records up to the first that is not an empty line.
bool NextRecord(CsvReader& reader, std::vector<CsvField>& record) {
  while (reader.Next(record)) {
    if (!IsEmptyLine(record))
      return true;
  }
  return false;
}

// Records and their cells, a batch of them, with texts of their own.
struct RecordBatch {
  // Where record r's fields lie in `fields` and `cells`.
  std::size_t begin(std::size_t r) const { return r == 0 ? 0 : ends[r - 1]; }
  std::size_t records() const { return ends.size(); }

  std::vector<CsvField> fields;  // every record's, one after the other
  std::vector<Cell> cells;       // a cell of each field
  std::vector<std::size_t> ends;
  std::string texts;  // the fields' texts, which they view
  bool last = false;  // no record follows: the CSV ended, or the reader stopped
};

// Reads the CSV a batch of records ahead of the caller, on a thread of its
// own: while the caller writes the rows of one batch, the next is cut from
// the CSV and its numbers read. Without a thread, each batch is read when
// the caller asks for it.
class RecordsAhead {
 public:
  explicit RecordsAhead(CsvReader& reader) : reader_(reader) {
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
    }
  }

  ~RecordsAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
      thread_.join();
  }

  RecordsAhead(const RecordsAhead&) = delete;
  RecordsAhead& operator=(const RecordsAhead&) = delete;

  // The next batch, the one before it given back. Once a batch is `last`,
  // the reader's error() and readFailed() tell how the CSV ended.
  const RecordBatch& Next() {
    if (!thread_.joinable()) {
      Fill(batches_[0]);
      return batches_[0];
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (held_ >= 0) {
      ready_[held_] = false;
      changed_.notify_all();
    }
    changed_.wait(lock, [this] { return ready_[next_]; });
    held_ = next_;
    next_ ^= 1;
    return batches_[held_];
  }

 private:
  static constexpr std::size_t kRecords = 4096;

  void Work() {
    for (int b = 0;; b ^= 1) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this, b] { return stop_ || !ready_[b]; });
        if (stop_)
          return;
      }
      Fill(batches_[b]);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ready_[b] = true;
      }
      changed_.notify_all();
      if (batches_[b].last)
        return;
    }
  }

  void Fill(RecordBatch& batch) {
    batch.fields.clear();
    batch.cells.clear();
    batch.ends.clear();
    batch.texts.clear();
    textStarts_.clear();
    while (batch.ends.size() < kRecords && !batch.last) {
      batch.last = !NextRecord(reader_, record_);
      if (batch.last)
        break;
      for (const CsvField& field : record_) {
        textStarts_.push_back(batch.texts.size());
        batch.texts.append(field.text);
        batch.fields.push_back({std::string_view(), field.quoted, field.line});
      }
      batch.ends.push_back(batch.fields.size());
    }
    // The texts are all in place: now they can be viewed.
    for (std::size_t f = 0; f < batch.fields.size(); ++f) {
      const std::size_t end = f + 1 < textStarts_.size() ? textStarts_[f + 1] : batch.texts.size();
      batch.fields[f].text =
          std::string_view(batch.texts).substr(textStarts_[f], end - textStarts_[f]);
      batch.cells.push_back(MakeCell(batch.fields[f]));
    }
  }

  CsvReader& reader_;
  std::vector<CsvField> record_;
  std::vector<std::size_t> textStarts_;
  RecordBatch batches_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_[2] = {false, false};
  int next_ = 0;   // the batch the caller takes next
  int held_ = -1;  // the batch the caller holds
  bool stop_ = false;
  std::thread thread_;
};

// What to do about a record whose fields semicolons seem to separate, as
// spreadsheets set to a language with decimal commas write them.
std::string SemicolonAdvice(const std::vector<CsvField>& record) {
  for (const CsvField& field : record) {
    if (!field.quoted && field.text.find(';') != std::string::npos)
      return "; separate the fields with commas, not semicolons, and write decimals with a full "
             "stop";
  }
  return "";
}

void Refuse(const CsvImport& request, const std::string& why) {
  std::fprintf(stderr, "vxtxt: %s: %s\n", request.csvPath, why.c_str());
}

// A read of the CSV failed: what was read is not the whole CSV.
int CannotRead(const CsvImport& request, const CsvReader& reader) {
  std::fprintf(stderr, "vxtxt: cannot read %s: %s\n", request.csvPath,
               std::strerror(reader.readError()));
  return kCannotOpen;
}

// Reads the CSV's records into the data file being written; the status.
int Convert(const CsvImport& request, CsvReader& reader, std::FILE* out) {
  std::vector<CsvField> first;
  if (!NextRecord(reader, first)) {
    if (reader.readFailed())
      return CannotRead(request, reader);
    Refuse(request, reader.error().empty() ? "holds no rows" : reader.error());
    return kNotInFormat;
  }
  // The first record outlives the reader's buffer: its texts are kept.
  std::vector<std::string> firstTexts;
  for (const CsvField& field : first)
    firstTexts.emplace_back(field.text);
  for (std::size_t c = 0; c < first.size(); ++c)
    first[c].text = firstTexts[c];
  const std::size_t columns = first.size();
  if (columns != 2 && columns != 3) {
    Refuse(request, "line " + DecimalText(first[0].line) + " has " +
                        Plural(columns, "field", "fields") + "; a data file holds 2 or 3 columns" +
                        SemicolonAdvice(first));
    return kNotInFormat;
  }
  CsvToDataFile file(request, out, columns);
  const bool header = IsHeader(first);
  file.Titles(header ? &first : nullptr);
  if (!header)
    file.Row(first);
  RecordsAhead ahead(reader);
  for (bool last = false; !last;) {
    const RecordBatch& batch = ahead.Next();
    last = batch.last;
    for (std::size_t r = 0; r < batch.records(); ++r) {
      const std::size_t begin = batch.begin(r);
      const std::size_t count = batch.ends[r] - begin;
      if (count != columns) {
        const std::vector<CsvField> record(batch.fields.begin() + begin,
                                           batch.fields.begin() + batch.ends[r]);
        file.TellCount();
        Refuse(request, "line " + DecimalText(record[0].line) + " has " +
                            Plural(count, "field", "fields") + " where the first row has " +
                            DecimalText(columns) + SemicolonAdvice(record));
        return kNotInFormat;
      }
      file.Row(&batch.cells[begin], count);
    }
  }
  if (reader.readFailed()) {
    file.TellCount();
    return CannotRead(request, reader);
  }
  if (!reader.error().empty()) {
    file.TellCount();
    Refuse(request, reader.error());
    return kNotInFormat;
  }
  if (file.rows() == 0)
    file.Tell("", "holds no data rows, so an import finds no valid data in the file");
  file.TellCount();
  if (!file.Finish())
    return CannotWrite(request.outPath, errno);
  if (file.problems() > 0 && request.strict) {
    std::fprintf(stderr,
                 "vxtxt: %s: not written: %s of the CSV's titles and values would not read back "
                 "as written (--strict)\n",
                 request.outPath, DecimalText(file.problems()).c_str());
    return kAltered;
  }
  return kOk;
}

}  // namespace

int ImportCsv(const CsvImport& request) {
  std::FILE* csv = OpenInput(request.csvPath);
  if (csv == nullptr)
    return kCannotOpen;
  // Written beside OUT and put in its place only when whole, so that a
  // refused or failed conversion leaves an earlier OUT as it was.
  OutputFile output(request.outPath);
  std::FILE* out = output.Open();
  if (out == nullptr) {
    const int error = errno;
    std::fclose(csv);
    return CannotWrite(request.outPath, error);
  }
  CsvReader reader(csv);
  int status = Convert(request, reader, out);
  std::fclose(csv);
  if (status == kOk)
    status = output.PutInPlace();
  return status;
}
