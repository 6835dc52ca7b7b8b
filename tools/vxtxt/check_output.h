// vxtxt check's standard output: each finding written as the check makes
// it, so that a large file's findings need no memory, then the summary; of
// several files, each line begins with its file, and a total follows.
#ifndef VX_TOOLS_VXTXT_CHECK_OUTPUT_H
#define VX_TOOLS_VXTXT_CHECK_OUTPUT_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "vxcheck/check.h"

class CheckOutput : public vxcheck::FindingSink {
 public:
  // At most `max` findings of each file are written; the summaries count
  // them all. `several` gives every line its file.
  CheckOutput(bool json, std::size_t max, bool several, std::FILE* out)
      : json_(json), max_(max), several_(several), out_(out) {}

  // The file whose findings come next.
  void Begin(const std::string& file);
  void Found(const vxcheck::Finding& finding) override;
  void Summarized(const vxcheck::Summary& summary) override;
  // What ended the file's check, said on standard error as "vxtxt: REASON".
  // In JSON, where the findings and the summary do not say it (they say
  // that the file is not in the format, or holds no data), it is one object
  // of its own too, with the file's exit status.
  void Failed(const std::string& reason, int status, bool reported);
  // A file that could not be opened, after Failed.
  void Unopened() { total_.AddUnopened(); }
  // The total of several files.
  void End();

 private:
  void Write(const std::string& line);
  std::string Prefix() const { return several_ ? file_ : std::string(); }

  bool json_;
  std::size_t max_;
  bool several_;
  std::FILE* out_;
  std::string file_;
  std::size_t shown_ = 0;
  vxcheck::Total total_;
};

#endif  // VX_TOOLS_VXTXT_CHECK_OUTPUT_H
