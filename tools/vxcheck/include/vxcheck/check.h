// What an import does with a data file, line by line: the check watches an
// import's own read of the file and tells, as findings, why the first line
// fails, which lines are skipped or give titles, which numbers are cut
// short or made up, and what is never read; then a summary. vxtxt check and
// the Python package both run it, and both spell it through here, as plain
// text for people or as one JSON object a line for scripts.
#ifndef VXCHECK_CHECK_H
#define VXCHECK_CHECK_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vxformat/import_read.h"

namespace vxcheck {

// What a finding does to the data an import gets.
enum class Effect {
  kNone,     // nothing: worth knowing, but every number arrives as written
  kChanged,  // a value arrives other than written, or a row that was never written
  kDropped,  // values that the file holds never arrive
  kRefused,  // the import refuses the whole file
};

// "none", "changed", "dropped", "refused".
const char* EffectName(Effect effect);

struct Finding {
  // The file's line, from 1; 0 for the file as a whole.
  std::uint64_t line = 0;
  // From 1 when the finding is about one piece of a line cut at the limit;
  // 0 when it is about the whole line.
  std::uint32_t piece = 0;
  // A word for what was found: "exponent", "long-line", "no-data", ...
  std::string kind;
  Effect effect = Effect::kNone;
  // The line (or piece) as read, without its line feed; empty for the file
  // as a whole.
  std::string text;
  // For a data line: the row it was stored as and the values stored.
  bool dataLine = false;
  std::size_t row = 0;
  double read[3] = {0.0, 0.0, 0.0};
  int readCount = 0;
  // What happens, and what to do about it where there is something.
  std::string reason;

  bool AltersData() const { return effect != Effect::kNone; }
};

// Kinds of finding with how often each came, in the order each first came.
using KindCounts = std::vector<std::pair<std::string, std::size_t>>;

struct Summary {
  bool read = false;  // the import reads the file (in the format, columns allocated)
  std::int32_t dataLines = 0;
  std::int32_t values = 0;
  std::size_t rowsStored = 0;
  // Main, X, Y and Z title; none where no line wrote one.
  std::optional<std::string> titles[4];
  // The findings that change, drop or refuse data, and the others.
  std::size_t alterations = 0;
  std::size_t notes = 0;
  KindCounts alteringKinds;
  KindCounts noteKinds;
  KindCounts allKinds;

  bool AltersData() const { return alterations > 0; }
};

// Where the findings go as the check makes them: every finding in the
// order of the file, then the summary once.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void Found(const Finding& finding) = 0;
  virtual void Summarized(const Summary& summary) = 0;
};

struct CheckResult {
  // False when the file could not be opened: `error` and `why` say why, and
  // the sink got nothing.
  bool opened = false;
  // How the import's read ended, once opened; the sink got the findings and
  // the summary whatever the outcome.
  vxformat::ReadOutcome outcome = vxformat::ReadOutcome::kReadError;
  // The errno of a failed open or read, 0 when there is none (a device).
  int error = 0;
  // Why the open failed: "No such file or directory", "it is a folder, not a
  // data file", ...
  std::string why;
  // The scan's count of data lines: the rows asked for when there was no
  // memory for the columns.
  std::int32_t dataLines = 0;
  // A finding changes, drops or refuses data.
  bool altersData = false;

  // Read through, but no data line: an import refuses the file as not
  // containing valid data (kNoDataReason), as the no-data finding says.
  bool HoldsNoData() const {
    return opened && outcome == vxformat::ReadOutcome::kRead && dataLines == 0;
  }
};

// Reads the file that `path` names as an import reads it, watched, and
// gives the sink what it found.
CheckResult CheckFile(const char* path, FindingSink& sink);

// A sink that keeps everything, for callers that take the findings as
// objects.
struct Report : FindingSink {
  std::vector<Finding> findings;
  Summary summary;

  void Found(const Finding& finding) override { findings.push_back(finding); }
  void Summarized(const Summary& done) override { summary = done; }
};

// The lines of vxtxt check, each with its line feed. With a `file`, a text
// line begins "FILE: " and a JSON object's first member is "file".
std::string TextLine(const Finding& finding, std::string_view file = {});
std::string TextLine(const Summary& summary, std::string_view file = {});
std::string JsonLine(const Finding& finding, std::string_view file = {});
std::string JsonLine(const Summary& summary, std::string_view file = {});

// Why an import refuses a file in the format that holds no data line (an
// empty file, or titles only), after "an import refuses this file: ".
extern const char kNoDataReason[];

// Several files' summaries added up, for vxtxt check of several files.
struct Total {
  std::size_t files = 0;
  std::size_t unopened = 0;  // files that could not be opened, and have no summary
  std::size_t alterations = 0;
  std::size_t notes = 0;
  KindCounts alteringKinds;
  KindCounts noteKinds;
  KindCounts allKinds;

  void Add(const Summary& summary);
  void AddUnopened();
};

// "total: 3 files; ...", and {"kind":"total",...}, each with its line feed.
std::string TextLine(const Total& total);
std::string JsonLine(const Total& total);

// All of a report as vxtxt check prints it for one file.
std::string ReportText(const Report& report);
std::string ReportJson(const Report& report);

}  // namespace vxcheck

#endif  // VXCHECK_CHECK_H
