// What vxtxt check tells: one finding a line as it goes, then a summary, as
// plain text for people or as one JSON object a line for scripts.
#ifndef VX_TOOLS_VXTXT_FINDINGS_H
#define VX_TOOLS_VXTXT_FINDINGS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// What a finding does to the data an import gets.
enum class Effect {
  kNone,     // nothing: worth knowing, but every number arrives as written
  kChanged,  // a value arrives other than written, or a row that was never written
  kDropped,  // values that the file holds never arrive
  kRefused,  // the import refuses the whole file
};

struct Finding {
  // The file's line, from 1; 0 for the file as a whole.
  std::uint64_t line = 0;
  // From 1 when the finding is about one piece of a line cut at the limit;
  // 0 when it is about the whole line.
  std::uint32_t piece = 0;
  const char* kind = "";
  Effect effect = Effect::kNone;
  // The line (or piece) as read, without its line feed.
  std::string text;
  // For a data line: the row it was stored as and the values stored.
  bool dataLine = false;
  std::size_t row = 0;
  double read[3] = {0.0, 0.0, 0.0};
  int readCount = 0;
  std::string reason;
};

enum class ReportFormat { kText, kJson };

// What the summary states besides the counts of findings.
struct ReadSummary {
  bool read = false;  // the import reads the file (in the format, columns allocated)
  std::int32_t dataLines = 0;
  std::int32_t values = 0;
  std::size_t rowsStored = 0;
  // The titles, or null where no line wrote one.
  const char* titles[4] = {nullptr, nullptr, nullptr, nullptr};
};

class FindingReport {
 public:
  FindingReport(ReportFormat format, std::FILE* out) : format_(format), out_(out) {}

  // Writes the finding at once, so that a large file's findings need no memory.
  void Emit(const Finding& finding);
  void Summary(const ReadSummary& summary);
  // True once a finding has changed, dropped or refused data.
  bool AltersData() const { return alterations_ > 0; }

 private:
  void EmitText(const Finding& finding);
  void EmitJson(const Finding& finding);
  void SummaryText(const ReadSummary& summary);
  void SummaryJson(const ReadSummary& summary);
  void Count(const char* kind, bool alters);

  ReportFormat format_;
  std::FILE* out_;
  std::size_t alterations_ = 0;
  std::size_t notes_ = 0;
  // Each kind with how often it came, in the order it first came: among the
  // findings that alter data, among the notes, and among all.
  std::vector<std::pair<std::string, std::size_t>> alteringKinds_;
  std::vector<std::pair<std::string, std::size_t>> noteKinds_;
  std::vector<std::pair<std::string, std::size_t>> allKinds_;
};

// The text between double quotes as JSON spells it; a byte of 128 or more
// is the character of the same number, as 8-bit text of Western Europe.
std::string JsonString(const std::string& text);

#endif  // VX_TOOLS_VXTXT_FINDINGS_H
