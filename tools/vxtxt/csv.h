// A CSV as the export writes a data file. CSV as RFC 4180 has it: fields
// separated by commas, a field in double quotes when it holds a comma, a
// quote or a line break (a quote inside doubled), records ended by CR LF.
#ifndef VX_TOOLS_VXTXT_CSV_H
#define VX_TOOLS_VXTXT_CSV_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CsvField {
  std::string text;
  bool quoted = false;
  std::uint64_t line = 0;  // the CSV's line on which the field begins
};

// Reads a CSV record by record, with the line each field begins on.
class CsvReader {
 public:
  explicit CsvReader(std::FILE* file) : file_(file) {}
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record; false at the end of the file, or on a field whose
  // quotes never close (then `error` says so).
  bool Next(std::vector<CsvField>& record);
  const std::string& error() const { return error_; }

 private:
  int Get();
  int Peek();
  bool ReadQuoted(CsvField& field);

  std::FILE* file_;
  char buffer_[65536];
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t line_ = 1;
  bool started_ = false;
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
