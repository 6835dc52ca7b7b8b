// An observed read: every piece of both passes shown where it lies in the
// file, and the same read as when nobody watches.
#include "vxformat/read_observer.h"

#include "escape.h"
#include "nasty_files.h"
#include "read_checks.h"
#include "read_comparison.h"
#include "read_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using vxformat::PieceKind;
using vxformat::PieceView;
using vxformat::ReadObserver;
using vxformat::ReadOutcome;

namespace {

const char* KindName(PieceKind kind) {
  switch (kind) {
    case PieceKind::kFirstLine:
      return "first";
    case PieceKind::kFailedFirstLine:
      return "failed-first";
    case PieceKind::kTitleLine:
      return "title";
    case PieceKind::kTitleAndDataLine:
      return "title+data";
    case PieceKind::kDataLine:
      return "data";
    case PieceKind::kOtherLine:
      return "other";
  }
  return "?";
}

// Where a piece lies: "L<line>.<piece> @<offset>+<bytes>", then what ended it.
std::string Where(const PieceView& piece) {
  char text[96];
  std::snprintf(text, sizeof text, "L%llu.%u @%llu+%u %s%s%s",
                static_cast<unsigned long long>(piece.physicalLine), piece.pieceOfLine,
                static_cast<unsigned long long>(piece.offset), piece.fileBytes,
                piece.endsLine ? "lf" : "cut", piece.zeroByte ? " zero" : "",
                piece.lineFeedAdded ? " added" : "");
  return text;
}

// Writes down every event, one line each, and keeps the pieces.
class Recorder : public ReadObserver {
 public:
  void ScanPiece(const PieceView& piece, int lineNumber, PieceKind kind) override {
    events += "scan " + std::to_string(lineNumber) + " " + KindName(kind) + " " + Where(piece) +
              " " + EscapeString(piece.text) + "\n";
    scanned.push_back(piece);
    kinds.push_back(kind);
    const bool textLeadsBytes = piece.bytes.substr(0, piece.text.size()) == piece.text;
    if (!textLeadsBytes || piece.zeroByte != (piece.bytes.size() > piece.text.size()))
      bytesMismatches += "piece " + std::to_string(lineNumber) + ": text " +
                         EscapeString(piece.text) + ", bytes " + EscapeString(piece.bytes) + "\n";
    if (lineNumber <= 8)
      firstBytes.push_back(std::string(piece.bytes));
  }
  void DataLine(const PieceView& piece, std::size_t row, const double* values, int count) override {
    events += "data " + std::to_string(row) + " " + Where(piece);
    for (int v = 0; v < count; ++v) {
      char value[32];
      std::snprintf(value, sizeof value, " %.17g", values[v]);
      events += value;
    }
    events += "\n";
    rows.push_back(std::vector<double>(values, values + count));
  }
  void EndOfTextMark(std::uint64_t offset) override {
    events += "ctrl-z @" + std::to_string(offset) + "\n";
    ctrlZ = static_cast<long long>(offset);
  }

  std::string events;
  std::vector<PieceView> scanned;
  std::vector<PieceKind> kinds;
  std::vector<std::vector<double>> rows;
  long long ctrlZ = -1;
  // Pieces whose bytes do not begin with their text, or that hold more
  // than their text without a zero byte (or less with one).
  std::string bytesMismatches;
  std::vector<std::string> firstBytes;
};

ImportRead ObservedRead(const std::string& bytes, Recorder& recorder,
                        vxformat_testing::ReadSettings tuning = {}) {
  tuning.observer = &recorder;
  return Checked(ReadBytesAsImport(bytes, tuning));
}

TEST(ReadObserver, SeesEveryPieceWhereItLies) {
  const std::string digits(60, '1');
  const std::string bytes = "\"Run\"\r\n\"X\"\n  9 10\n1 2\ntext\n" + digits + " " + digits + "\n" +
                            Bytes("3\0 4\n", 5) + "5 6";
  Recorder recorder;
  const ImportRead read = ObservedRead(bytes, recorder);
  ASSERT_EQ(read.outcome, ReadOutcome::kRead);
  // The cut piece and the text before the zero byte hold no separator after
  // their last number, so it is not read.
  const std::string firstCut = digits + " " + digits.substr(0, 39);
  EXPECT_EQ(recorder.events,
            "scan 1 first L1.0 @0+7 lf \"\\\"Run\\\"\\n\"\n"
            "scan 2 title L2.0 @7+4 lf \"\\\"X\\\"\\n\"\n"
            "scan 3 title L3.0 @11+7 lf \"  9 10\\n\"\n"
            "scan 4 title+data L4.0 @18+4 lf \"1 2\\n\"\n"
            "scan 5 other L5.0 @22+5 lf \"text\\n\"\n"
            "scan 6 data L6.0 @27+100 cut " +
                EscapeString(firstCut) +
                "\n"
                "scan 7 data L6.1 @127+22 lf " +
                EscapeString(digits.substr(39) + "\n") +
                "\n"
                "scan 8 data L7.0 @149+5 lf zero \"3\"\n"
                "scan 9 data L8.0 @154+3 lf added \"5 6\\n\"\n"
                "data 0 L4.0 @18+4 lf 1 2\n"
                "data 1 L6.0 @27+100 cut 1.1111111111111112e+59 0\n"
                "data 2 L6.1 @127+22 lf 1.1111111111111111e+20 0\n"
                "data 3 L7.0 @149+5 lf zero 0 0\n"
                "data 4 L8.0 @154+3 lf added 5 6\n");
}

TEST(ReadObserver, SeesTheEndOfTextMarkAndAFailedFirstLine) {
  Recorder marked;
  ObservedRead(Bytes("\"M\"\n1 2\n\x1a"
                     "3 4\n",
                     14),
               marked);
  EXPECT_EQ(marked.events,
            "scan 1 first L1.0 @0+4 lf \"\\\"M\\\"\\n\"\n"
            "scan 2 title+data L2.0 @4+4 lf \"1 2\\n\"\n"
            "ctrl-z @8\n"
            "data 0 L2.0 @4+4 lf 1 2\n");

  Recorder refused;
  const ImportRead read = ObservedRead("\xef\xbb\xbf\"M\"\n1 2\n", refused);
  EXPECT_EQ(read.outcome, ReadOutcome::kNotInFormat);
  EXPECT_EQ(refused.events, "scan 1 failed-first L1.0 @0+7 lf \"\\xef\\xbb\\xbf\\\"M\\\"\\n\"\n");
}

TEST(ReadObserver, ShowsWhatAZeroByteHides) {
  Recorder recorder;
  ObservedRead(Bytes("\"M\"\r\n3\0 4\r\n\0 5 6\n1 2", 20), recorder);
  EXPECT_EQ(recorder.bytesMismatches, "");
  const std::vector<std::string> expected = {"\"M\"\n", Bytes("3\0 4\n", 5), Bytes("\0 5 6\n", 6),
                                             "1 2\n"};
  EXPECT_EQ(recorder.firstBytes, expected);
}

// On random files full of what the rules turn on, the observed read is the
// read, its pieces tile the file up to where reading ends, and the data
// pass shows every stored row with its values.
TEST(ReadObserver, ChangesNothingAndMissesNothing) {
  NastyFiles files(31337);
  for (int i = 0; i < 2000; ++i) {
    const std::string bytes = files.File();
    vxformat_testing::ReadSettings tuning;
    if (i % 2 == 0)
      tuning.blockBytes = 202 + static_cast<std::size_t>(i % 173);
    Recorder recorder;
    const ImportRead observed = ObservedRead(bytes, recorder, tuning);
    SCOPED_TRACE("file " + std::to_string(i) + ": " + EscapeString(bytes));
    ASSERT_EQ(ReadDifferences(observed, Checked(ReadBytesAsImport(bytes, tuning))), "");
    ASSERT_EQ(recorder.bytesMismatches, "");

    std::uint64_t next = 0;
    std::uint64_t line = 1;
    std::uint32_t piece = 0;
    std::size_t dataPieces = 0;
    for (std::size_t k = 0; k < recorder.scanned.size(); ++k) {
      const PieceView& seen = recorder.scanned[k];
      ASSERT_EQ(seen.offset, next) << "piece " << k;
      ASSERT_EQ(seen.physicalLine, line) << "piece " << k;
      ASSERT_EQ(seen.pieceOfLine, piece) << "piece " << k;
      next += seen.fileBytes;
      line += seen.endsLine;
      piece = seen.endsLine ? 0 : piece + 1;
      dataPieces += recorder.kinds[k] == PieceKind::kDataLine ||
                    recorder.kinds[k] == PieceKind::kTitleAndDataLine;
    }
    if (observed.outcome != ReadOutcome::kRead)
      continue;
    const std::uint64_t readable =
        recorder.ctrlZ >= 0 ? static_cast<std::uint64_t>(recorder.ctrlZ) : bytes.size();
    ASSERT_EQ(next, readable) << "the pieces end where reading ends";
    ASSERT_EQ(dataPieces, static_cast<std::size_t>(observed.info.dataLineCount));
    ASSERT_EQ(recorder.rows.size(), observed.stored);
    for (std::size_t row = 0; row < recorder.rows.size(); ++row) {
      const std::vector<double>& values = recorder.rows[row];
      ASSERT_EQ(values.size(), observed.info.hasZ ? 3u : 2u);
      ASSERT_TRUE(SameBits(values[0], observed.x[row])) << "row " << row;
      ASSERT_TRUE(SameBits(values[1], observed.y[row])) << "row " << row;
      if (observed.info.hasZ) {
        ASSERT_TRUE(SameBits(values[2], observed.z[row])) << "row " << row;
      }
    }
  }
}

// The fast parsers take no part in an observed read, whichever one an
// unobserved read would take: on files of the lines they are made for, the
// observed read is the read of each.
TEST(ReadObserver, ReadsWhatEachLineParserReads) {
  NastyFiles files(2718);
  for (int i = 0; i < 300; ++i) {
    const std::string bytes = files.RegularFile();
    Recorder recorder;
    const ImportRead observed = ObservedRead(bytes, recorder);
    for (vxformat::internal::LineParser parser : LineParsersOfThisMachine()) {
      vxformat_testing::ReadSettings tuning;
      tuning.lineParser = parser;
      ASSERT_EQ(ReadDifferences(observed, Checked(ReadBytesAsImport(bytes, tuning))), "")
          << LineParserName(parser) << ", file " << i << ": " << EscapeString(bytes);
    }
    ASSERT_EQ(recorder.rows.size(), observed.stored) << "file " << i;
  }
}

}  // namespace
