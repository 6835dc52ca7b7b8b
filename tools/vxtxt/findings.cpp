/*
 * Turns findings into lines on the output stream as they come and keeps only counts of them, from
 * which the closing summary is built. Emit counts a finding first and then writes it in the
 * report's format; Summary reads the same counters, so it has to follow the last Emit or its
 * totals fall short. Text and JSON share the counting and differ only in what they print. All
 * strings in the JSON pass through one escaping function, which keeps each object on a single
 * line.
 */
#include "findings.h"

#include "written_number.h"

#include <cmath>

namespace {

const char* EffectWord(Effect effect) {
  switch (effect) {
    case Effect::kNone:
      return "none";
    case Effect::kChanged:
      return "changed";
    case Effect::kDropped:
      return "dropped";
    case Effect::kRefused:
      return "refused";
  }
  return "none";
}

// A number for JSON: what JSON cannot spell (infinities) as a string.
std::string JsonNumber(double value) {
  const std::string text = ShortestText(value);
  return std::isfinite(value) ? text : "\"" + text + "\"";
}

std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Lists kinds in the order they first came: counts of 2 for kind a and 1 for kind b give "a 2, b
// 1".
std::string KindCounts(const std::vector<std::pair<std::string, std::size_t>>& kinds) {
  std::string text;
  for (const auto& kind : kinds)
    text += (text.empty() ? "" : ", ") + kind.first + " " + std::to_string(kind.second);
  return text;
}

std::string JsonKindCounts(const std::vector<std::pair<std::string, std::size_t>>& kinds) {
  std::string text;
  for (const auto& kind : kinds)
    text += (text.empty() ? "" : ",") + JsonString(kind.first) + ":" + std::to_string(kind.second);
  return "{" + text + "}";
}

// Compares the characters, not the pointers, so equal names from different places share one count.
// A new kind goes to the end, which keeps the order of first appearance.
void CountKind(std::vector<std::pair<std::string, std::size_t>>& kinds, const char* kind) {
  for (auto& counted : kinds) {
    if (counted.first == kind) {
      ++counted.second;
      return;
    }
  }
  kinds.emplace_back(kind, 1);
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c == '\r') {
      json += "\\r";
    } else if (byte < 0x20 || byte >= 0x7f) {
      // The escape takes six characters and the closing null, since a byte never needs more than
      // four hex digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

void FindingReport::Emit(const Finding& finding) {
  Count(finding.kind, finding.effect != Effect::kNone);
  if (format_ == ReportFormat::kJson)
    EmitJson(finding);
  else
    EmitText(finding);
}

// Every finding is counted twice: once as an alteration or a note, which the text summary tells
// apart, and once among all kinds, which the JSON summary lists.
void FindingReport::Count(const char* kind, bool alters) {
  ++(alters ? alterations_ : notes_);
  CountKind(alters ? alteringKinds_ : noteKinds_, kind);
  CountKind(allKinds_, kind);
}

void FindingReport::EmitText(const Finding& finding) {
  std::string where = "file";
  if (finding.line > 0)
    where = "line " + std::to_string(finding.line);
  if (finding.piece > 0)
    where += ", piece " + std::to_string(finding.piece);
  std::fprintf(out_, "%s: %s: %s\n", where.c_str(), finding.kind, finding.reason.c_str());
}

void FindingReport::EmitJson(const Finding& finding) {
  std::string json = "{\"line\":" + (finding.line > 0 ? std::to_string(finding.line) : "null");
  if (finding.piece > 0)
    json += ",\"piece\":" + std::to_string(finding.piece);
  json += ",\"kind\":" + JsonString(finding.kind);
  json += ",\"effect\":" + JsonString(EffectWord(finding.effect));
  json += ",\"text\":" + JsonString(finding.text);
  // A data line gets its row and an array of values, any other finding "read":null and no row.
  // readCount may not exceed 3, the size of the array.
  if (finding.dataLine) {
    json += ",\"row\":" + std::to_string(finding.row) + ",\"read\":[";
    for (int v = 0; v < finding.readCount; ++v)
      json += (v == 0 ? "" : ",") + JsonNumber(finding.read[v]);
    json += "]";
  } else {
    json += ",\"read\":null";
  }
  json += ",\"reason\":" + JsonString(finding.reason) + "}\n";
  std::fputs(json.c_str(), out_);
}

void FindingReport::Summary(const ReadSummary& summary) {
  if (format_ == ReportFormat::kJson)
    SummaryJson(summary);
  else
    SummaryText(summary);
}

void FindingReport::SummaryText(const ReadSummary& summary) {
  std::string text = "summary: ";
  if (!summary.read) {
    text += "an import refuses this file";
  } else {
    text += Plural(static_cast<std::size_t>(summary.dataLines), "data line", "data lines") +
            " of " + std::to_string(summary.values) + " values; ";
    // Only a file that was read gets this verdict; for a refused one the alterations go
    // unmentioned here, while notes are added in both cases.
    if (alterations_ == 0)
      text += "an import reads every number as written";
    else
      text +=
          Plural(alterations_, "finding changes or drops data", "findings change or drop data") +
          " (" + KindCounts(alteringKinds_) + ")";
  }
  if (notes_ > 0)
    text += "; " + Plural(notes_, "note", "notes") + " (" + KindCounts(noteKinds_) + ")";
  std::fprintf(out_, "%s\n", text.c_str());
}

void FindingReport::SummaryJson(const ReadSummary& summary) {
  std::string json = "{\"kind\":\"summary\",\"read\":";
  json += summary.read ? "true" : "false";
  // Counts and titles are left out for a refused file, so a script has to look at "read" before it
  // asks for them.
  if (summary.read) {
    json += ",\"data-lines\":" + std::to_string(summary.dataLines);
    json += ",\"values\":" + std::to_string(summary.values);
    json += ",\"rows\":" + std::to_string(summary.rowsStored);
    // The order has to match that of summary.titles. A null title becomes JSON null, which keeps
    // it apart from a title written as empty text.
    static const char* const kTitleNames[] = {"main", "x", "y", "z"};
    json += ",\"titles\":{";
    for (int t = 0; t < 4; ++t) {
      json += std::string(t == 0 ? "" : ",") + "\"" + kTitleNames[t] +
              "\":" + (summary.titles[t] ? JsonString(summary.titles[t]) : "null");
    }
    json += "}";
  }
  json += ",\"alterations\":" + std::to_string(alterations_);
  json += ",\"notes\":" + std::to_string(notes_);
  json += ",\"kinds\":" + JsonKindCounts(allKinds_);
  json += "}\n";
  std::fputs(json.c_str(), out_);
}
