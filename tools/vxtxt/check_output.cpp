#include "check_output.h"

void CheckOutput::Found(const vxcheck::Finding& finding) {
  const std::string line =
      format_ == ReportFormat::kJson ? vxcheck::JsonLine(finding) : vxcheck::TextLine(finding);
  std::fwrite(line.data(), 1, line.size(), out_);
}

void CheckOutput::Summarized(const vxcheck::Summary& summary) {
  const std::string line =
      format_ == ReportFormat::kJson ? vxcheck::JsonLine(summary) : vxcheck::TextLine(summary);
  std::fwrite(line.data(), 1, line.size(), out_);
}
