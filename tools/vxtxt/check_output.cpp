/*
 * Turns findings, summaries and errors into text or JSON lines and writes them to out_ as they
 * come. Begin goes before a file's other calls: it sets the name that Prefix gives and restarts
 * the count that Found holds against max_.
 */
#include "check_output.h"

#include "vxcheck/text.h"

void CheckOutput::Write(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out_);
}

void CheckOutput::Begin(const std::string& file) {
  file_ = file;
  shown_ = 0;
}

void CheckOutput::Found(const vxcheck::Finding& finding) {
  // With max_ at 0 this returns at once, as shown_ starts at 0.
  if (shown_ == max_)
    return;
  ++shown_;
  Write(json_ ? vxcheck::JsonLine(finding, Prefix()) : vxcheck::TextLine(finding, Prefix()));
}

void CheckOutput::Summarized(const vxcheck::Summary& summary) {
  total_.Add(summary);
  Write(json_ ? vxcheck::JsonLine(summary, Prefix()) : vxcheck::TextLine(summary, Prefix()));
}

void CheckOutput::Failed(const std::string& reason, int status, bool reported) {
  std::fprintf(stderr, "vxtxt: %s\n", reason.c_str());
  if (json_ && !reported)
    Write("{\"kind\":\"error\",\"file\":" + vxcheck::JsonString(file_) + ",\"status\":" +
          vxcheck::DecimalText(status) + ",\"reason\":" + vxcheck::JsonString(reason) + "}\n");
}

void CheckOutput::End() {
  if (several_)
    Write(json_ ? vxcheck::JsonLine(total_) : vxcheck::TextLine(total_));
}
