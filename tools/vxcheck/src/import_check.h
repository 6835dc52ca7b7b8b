// The observer behind the check: watches an import's own read of a file,
// piece by piece, and tells for each line where the import does not read
// what the line says.
#ifndef VXCHECK_IMPORT_CHECK_H
#define VXCHECK_IMPORT_CHECK_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_fields.h"
#include "vxcheck/check.h"
#include "vxformat/import_read.h"
#include "vxformat/read_observer.h"

namespace vxcheck {

// A large file's read may be watched in parts: each part then has a check
// of its own (PartObserverFor), on the reader's thread that walks it, which holds its
// findings, with lines counted from the part's start, until the parts
// before it have told theirs; the check of the whole file then tells them
// in file order with the lines counted from the file's start. A part that
// holds as many as it may leaves the rest of its pieces for later, when it
// tells them as they come.
class ImportCheck : public vxformat::ReadObserver, public vxformat::PartObserver {
 public:
  explicit ImportCheck(FindingSink& sink) : sink_(sink) {}

  void ScanPiece(const vxformat::PieceView& piece, int lineNumber,
                 vxformat::PieceKind kind) override;
  void DataLine(const vxformat::PieceView& piece, std::size_t row, const double* values,
                int count) override;
  void EndOfTextMark(std::uint64_t offset) override;
  vxformat::PartObserver* PartObserverFor(int part, int parts, int valueCount) override;
  void PartsDropped(bool changed) override;

  // A part's check.
  Look Piece(const vxformat::PieceView& piece, int lineNumber, vxformat::PieceKind kind,
             std::size_t row, const double* stored) override;
  void Tell() override;
  void Ended(const vxformat::PartEnd& end) override;

  // After the read: the findings about the file as a whole, then the
  // summary, to the sink. `path` is opened again for what lies after a
  // Ctrl-Z; title fields of `info` that still hold `unwritten` were written
  // by no line. True when a finding changes, drops or refuses data.
  bool Finish(const char* path, const vxformat::ReadResult& result,
              const vxformat::HeaderInfo& info, const char* unwritten);

 private:
  struct PieceAtHand;

  // The check of one part of `whole`'s file, whose lines carry `width`
  // values (0 while its first data line is to come) where rows hold
  // `readWidth`; it holds at most `mostHeld` findings at once.
  ImportCheck(FindingSink& sink, ImportCheck& whole, int width, int readWidth,
              std::size_t mostHeld);

  void LookAt(const PieceAtHand& piece);
  void Advance(const vxformat::PieceView& view, int lineNumber);
  void DecideWidth(PieceAtHand& piece);
  static void ParseRow(std::string_view text, int width, double* values);
  void Predict(PieceAtHand& piece);
  bool ReadsAsStored(const vxformat::PieceView& view, const double* stored) const;
  void FirstLineFindings(const PieceAtHand& piece);
  void LineFindings(const PieceAtHand& piece);
  void CutLineFinding(const PieceAtHand& piece);
  void CarriageReturnFinding(const PieceAtHand& piece);
  void ZeroByteFinding(const PieceAtHand& piece);
  void TitleFindings(const PieceAtHand& piece);
  void DataFindings(const PieceAtHand& piece);
  void WidthFinding(const PieceAtHand& piece);
  void SkippedFindings(const PieceAtHand& piece);
  void EndOfTextFinding(const char* path);
  void Emit(const PieceAtHand& piece, const char* kind, Effect effect, const std::string& reason);
  void Emit(const Finding& finding);

  FindingSink& sink_;
  // The findings so far, counted for the summary.
  Summary counts_;
  // The fields of the data line at hand, kept to save their room.
  std::vector<LineField> fields_;
  // Decided by the first data line, as the scan decides it; 0 before it.
  int width_ = 0;
  // The rows the scan's lines make, with what each reads as, folded into a
  // hash; the data pass must store the same.
  std::size_t predictedRows_ = 0;
  std::uint64_t predictedHash_ = kHashStart;
  std::size_t storedRows_ = 0;
  std::uint64_t storedHash_ = kHashStart;
  // Characters of the current line in the pieces before this one.
  std::size_t charsBefore_ = 0;
  // The last piece the scan read, and the lines read up to it as the
  // reading rules count lines (pieces).
  bool anyPiece_ = false;
  int linesRead_ = 0;
  std::uint64_t lastLine_ = 0;
  bool lastEndsLine_ = false;
  bool lastLineFeedAdded_ = false;
  std::uint64_t lastEnd_ = 0;
  std::int64_t endOfTextMark_ = -1;
  // The parts' checks, and the lines of the parts that have told theirs.
  std::vector<std::unique_ptr<ImportCheck>> parts_;
  std::uint64_t linesBefore_ = 0;
  // What the passes read was not the same file.
  bool changed_ = false;
  // For a part's check: the check of the whole file, the findings it holds
  // until it tells them, and whether it left pieces for later.
  ImportCheck* const whole_ = nullptr;
  std::vector<Finding> held_;
  const std::size_t mostHeld_ = 0;
  const int readWidth_ = 0;
  bool later_ = false;
  bool telling_ = false;

  static constexpr std::uint64_t kHashStart = 14695981039346656037ULL;
};

}  // namespace vxcheck

#endif  // VXCHECK_IMPORT_CHECK_H
