// The bytes of a data file as the export writes them: the title lines, one
// data line per row with every field followed by a tab, and the empty line
// that closes the file. Every line end, also one inside a text, is CR LF, as
// a text-mode stream on Windows always wrote it, so the bytes are the same
// whoever writes them and on whichever system. Portable: the export and
// vxtxt both write through it.
#ifndef VX_FORMAT_WRITER_H
#define VX_FORMAT_WRITER_H

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace vxformat {

class ReadBack;

// The longest field that "%f" gives a finite double: a sign, 309 integer
// digits, the point and six decimals.
inline constexpr std::size_t kMaxFixedChars = 1 + 309 + 1 + 6;

// Writes "%f" of `value` in the classic locale at `out` and returns the end:
// an optional minus sign, every integer digit, a full stop and six decimals,
// rounded from the double's exact value with ties to even, just as printf
// rounds. Infinities and not-a-number are "inf" and "nan", after a minus sign
// when the sign bit is set. Writes at most kMaxFixedChars characters.
char* FormatFixed(double value, char* out);

// The fields of cells that hold no number and no text: words without a
// numeric character, so that a reader never takes them for a value.
inline constexpr char kBlankMarker[] = "BLANK";
inline constexpr char kMissingMarker[] = "MISSING";
inline constexpr char kUndefinedMarker[] = "UNDEF";

class DataFileWriter {
 public:
  // `file` is open for binary writing; the writer writes to it a block at a
  // time and closes it only when told to (Close).
  explicit DataFileWriter(std::FILE* file) : file_(file) {}
  // Lets `readBack` watch every line written from now on, with the cells
  // it was given, and judge whether it reads back so.
  void WatchWith(ReadBack* readBack) { readBack_ = readBack; }
  DataFileWriter(const DataFileWriter&) = delete;
  DataFileWriter& operator=(const DataFileWriter&) = delete;

  // Whether what is written reads back as it was given is the business of
  // the ReadBack that watches the writer, which applies the reader's own
  // rules; the writer only writes.

  // "\"TITLE\"" and its line end; an empty title is "Untitled (MAIN)".
  void MainTitleLine(std::string_view title);
  // The same for a column; an empty title is "Untitled (C)", C being the
  // character 88 ('X') plus the column's index in the worksheet, modulo 256.
  void ColumnTitleLine(std::string_view title, int column);

  // One field of a data line, followed by its tab.
  void NumberField(double value);
  void TextField(std::string_view text);

  // Ends the line.
  void EndLine();
  // The empty line that closes the file.
  void ClosingLine();

  // Writes what is buffered and flushes the stream, so that a full disk
  // shows here: some C libraries' fclose does not report a failure of its
  // last flush. False when any write to the stream failed.
  bool Flush();
  // Flushes and closes the stream, which the writer then no longer has:
  // false when a write, the flush or the closing failed (a file system
  // may tell a lost write only when the file is closed).
  bool Close();

 private:
  static constexpr std::size_t kBufferSize = 32 * 1024;

  void EndAnyLine();
  void WriteBuffer();
  void Text(std::string_view text);
  void Char(char c);
  void Room(std::size_t bytes);

  std::FILE* file_;
  char buffer_[kBufferSize];
  std::size_t used_ = 0;
  bool failed_ = false;
  ReadBack* readBack_ = nullptr;
};

}  // namespace vxformat

#endif  // VX_FORMAT_WRITER_H
