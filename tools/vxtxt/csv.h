// A CSV as the export writes a data file. CSV as RFC 4180 has it: fields
// separated by commas, a field in double quotes when it holds a comma, a
// quote or a line break (a quote inside doubled), records ended by CR LF.
#ifndef VX_TOOLS_VXTXT_CSV_H
#define VX_TOOLS_VXTXT_CSV_H

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct CsvField {
  // The field's text, its quotes taken out: a view of the reader's buffer,
  // or of a text of the reader's own where doubled quotes were undone, good
  // until the next record is read.
  std::string_view text;
  bool quoted = false;
  std::uint64_t line = 0;  // the CSV's line on which the field begins
};

// Reads a CSV record by record, with the line each field begins on. The
// file is read a block at a time into a buffer that always holds a
// record's bytes whole, and each record is cut out of it in one walk.
class CsvReader {
 public:
  explicit CsvReader(std::FILE* file);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record; false at the end of the file, on a field whose
  // quotes never close (then `error` says so), or when a read of the file
  // fails (then readFailed()).
  bool Next(std::vector<CsvField>& record);
  const std::string& error() const { return error_; }
  bool readFailed() const { return std::ferror(file_) != 0; }
  int readError() const { return readError_; }

 private:
  enum class Cut { kRecord, kEnd, kMore, kUnclosed };

  Cut CutRecord(std::vector<CsvField>& record);
  void Fill();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool started_ = false;
  std::uint64_t line_ = 1;
  int readError_ = 0;
  // The texts of the record's fields that are no view of the buffer; a
  // deque, so that adding one moves none.
  std::deque<std::string> undone_;
  std::string error_;
};

struct CsvImport {
  const char* csvPath;
  const char* outPath;
  const char* mainTitle;  // "" for none: written as the export writes an untitled worksheet
  bool strict;            // refuse the CSV when any of it would not read back as written
  std::size_t max;        // tell at most this many of what would not (the count tells all)
};

// vxtxt from-csv: the CSV of two or three columns as the export would write
// a worksheet of it. Tells on standard error every title and value that the
// data file cannot hold exactly (up to `max` of them), then how many there
// were; returns the exit status.
int ImportCsv(const CsvImport& request);

#endif  // VX_TOOLS_VXTXT_CSV_H
