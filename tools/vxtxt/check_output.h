// vxtxt check's standard output: each finding written as the check makes
// it, so that a large file's findings need no memory, then the summary.
#ifndef VX_TOOLS_VXTXT_CHECK_OUTPUT_H
#define VX_TOOLS_VXTXT_CHECK_OUTPUT_H

#include <cstdio>

#include "vxcheck/check.h"

enum class ReportFormat { kText, kJson };

class CheckOutput : public vxcheck::FindingSink {
 public:
  CheckOutput(ReportFormat format, std::FILE* out) : format_(format), out_(out) {}

  void Found(const vxcheck::Finding& finding) override;
  void Summarized(const vxcheck::Summary& summary) override;

 private:
  ReportFormat format_;
  std::FILE* out_;
};

#endif  // VX_TOOLS_VXTXT_CHECK_OUTPUT_H
