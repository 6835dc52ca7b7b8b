// The observer behind the check: watches an import's own read of a file,
// piece by piece, and tells for each line where the import does not read
// what the line says.
#ifndef VXCHECK_IMPORT_CHECK_H
#define VXCHECK_IMPORT_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "line_fields.h"
#include "vxcheck/check.h"
#include "vxformat/import_read.h"
#include "vxformat/read_observer.h"

namespace vxcheck {

class ImportCheck : public vxformat::ReadObserver {
 public:
  explicit ImportCheck(FindingSink& sink) : sink_(sink) {}

  void ScanPiece(const vxformat::PieceView& piece, int lineNumber,
                 vxformat::PieceKind kind) override;
  void DataLine(const vxformat::PieceView& piece, std::size_t row, const double* values,
                int count) override;
  void EndOfTextMark(std::uint64_t offset) override;

  // After the read: the findings about the file as a whole, then the
  // summary, to the sink. `path` is opened again for what lies after a
  // Ctrl-Z; title fields of `info` that still hold `unwritten` were written
  // by no line. True when a finding changes, drops or refuses data.
  bool Finish(const char* path, const vxformat::ReadResult& result,
              const vxformat::HeaderInfo& info, const char* unwritten);

 private:
  struct Piece;

  void Predict(Piece& piece);
  void FirstLineFindings(const Piece& piece);
  void LineFindings(const Piece& piece);
  void CutLineFinding(const Piece& piece);
  void CarriageReturnFinding(const Piece& piece);
  void ZeroByteFinding(const Piece& piece);
  void TitleFindings(const Piece& piece);
  void DataFindings(const Piece& piece);
  void WidthFinding(const Piece& piece);
  void SkippedFindings(const Piece& piece);
  void EndOfTextFinding(const char* path);
  void Emit(const Piece& piece, const char* kind, Effect effect, const std::string& reason);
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

  static constexpr std::uint64_t kHashStart = 14695981039346656037ULL;
};

}  // namespace vxcheck

#endif  // VXCHECK_IMPORT_CHECK_H
