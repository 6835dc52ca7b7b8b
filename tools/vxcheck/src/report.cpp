/*
 * Writes findings, summaries and totals as text or as JSON, each as one string that ends in its
 * own line feed. The JSON form is one object per line, not an array. A Total is filled first, by
 * Add for a file with a summary and by AddUnopened for one without, and its line is made from the
 * sums. ReportText and ReportJson put a report's findings, in the order held, before its summary.
 */
#include "vxcheck/check.h"
#include "vxcheck/text.h"
#include "vxcheck/written_number.h"

#include <cmath>
#include <cstdio>

namespace vxcheck {

namespace {

// A number for JSON: what JSON cannot spell (infinities) as a string.
std::string JsonNumber(double value) {
  const std::string text = ShortestText(value);
  return std::isfinite(value) ? text : "\"" + text + "\"";
}

std::string TextKindCounts(const KindCounts& kinds) {
  std::string text;
  for (const auto& kind : kinds)
    text += (text.empty() ? "" : ", ") + kind.first + " " + DecimalText(kind.second);
  return text;
}

std::string JsonKindCounts(const KindCounts& kinds) {
  std::string text;
  for (const auto& kind : kinds)
    text += (text.empty() ? "" : ",") + JsonString(kind.first) + ":" + DecimalText(kind.second);
  return "{" + text + "}";
}

std::string TextStart(std::string_view file) {
  return file.empty() ? std::string() : std::string(file) + ": ";
}

// Leaves the object open, with a comma after the file name, so the caller must go on with a key
// and close the brace itself.
std::string JsonStart(std::string_view file) {
  return file.empty() ? "{" : "{\"file\":" + JsonString(file) + ",";
}

// Looks each kind up by name and keeps the order in which kinds first came: exponent 2, with
// marker 1 and exponent 1 added, becomes exponent 3, marker 1.
void AddKinds(KindCounts& to, const KindCounts& from) {
  for (const auto& kind : from) {
    bool found = false;
    for (auto& counted : to) {
      if (counted.first == kind.first) {
        counted.second += kind.second;
        found = true;
        break;
      }
    }
    if (!found)
      to.push_back(kind);
  }
}

// "3 findings change or drop data (exponent 2, marker 1)".
std::string Alterations(std::size_t count, const KindCounts& kinds) {
  // The verb changes with the count too, so Plural gets the whole clause: a count of 1 gives "1
  // finding changes or drops data".
  return Plural(count, "finding changes or drops data", "findings change or drop data") + " (" +
         TextKindCounts(kinds) + ")";
}

// "; 1 note (text-line 1)", or nothing.
std::string Notes(std::size_t count, const KindCounts& kinds) {
  return count == 0 ? std::string()
                    : "; " + Plural(count, "note", "notes") + " (" + TextKindCounts(kinds) + ")";
}

}  // namespace

const char kNoDataReason[] = "it does not contain valid data (no line begins with a number)";

void Total::Add(const Summary& summary) {
  ++files;
  alterations += summary.alterations;
  notes += summary.notes;
  AddKinds(alteringKinds, summary.alteringKinds);
  AddKinds(noteKinds, summary.noteKinds);
  AddKinds(allKinds, summary.allKinds);
}

// Counts in files as well, so that the total's line can say "3 files, 1 of them not opened".
void Total::AddUnopened() {
  ++files;
  ++unopened;
}

std::string TextLine(const Total& total) {
  std::string text = "total: " + Plural(total.files, "file", "files");
  if (total.unopened > 0)
    text += ", " + DecimalText(total.unopened) + " of them not opened";
  text += "; ";
  if (total.alterations > 0)
    text += Alterations(total.alterations, total.alteringKinds);
  else
    text += total.unopened > 0 ? "in the others an import reads every number as written"
                               : "an import reads every number as written";
  return text + Notes(total.notes, total.noteKinds) + "\n";
}

std::string JsonLine(const Total& total) {
  return "{\"kind\":\"total\",\"files\":" + DecimalText(total.files) +
         ",\"unopened\":" + DecimalText(total.unopened) +
         ",\"alterations\":" + DecimalText(total.alterations) +
         ",\"notes\":" + DecimalText(total.notes) + ",\"kinds\":" + JsonKindCounts(total.allKinds) +
         "}\n";
}

// Has no default case, so compilers that check switches over enums can point out an effect without
// a name; the last return serves a value outside the enum.
const char* EffectName(Effect effect) {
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

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
  return DecimalText(count) + " " + std::string(count == 1 ? one : many);
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    // Where char is signed, a byte from 0x80 on would otherwise be negative and print as eight hex
    // digits, too many for the escape.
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
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string TextLine(const Finding& finding, std::string_view file) {
  std::string where = "file";
  if (finding.line > 0)
    where = "line " + DecimalText(finding.line);
  if (finding.piece > 0)
    where += ", piece " + DecimalText(finding.piece);
  return TextStart(file) + where + ": " + finding.kind + ": " + finding.reason + "\n";
}

std::string JsonLine(const Finding& finding, std::string_view file) {
  std::string json =
      JsonStart(file) + "\"line\":" + (finding.line > 0 ? DecimalText(finding.line) : "null");
  if (finding.piece > 0)
    json += ",\"piece\":" + DecimalText(finding.piece);
  json += ",\"kind\":" + JsonString(finding.kind);
  json += ",\"effect\":" + JsonString(EffectName(finding.effect));
  json += ",\"text\":" + JsonString(finding.text);
  // A finding that is not about a data line has no row and a null "read", which tells it apart
  // from a data line with no values, whose "read" is [].
  if (finding.dataLine) {
    json += ",\"row\":" + DecimalText(finding.row) + ",\"read\":[";
    for (int v = 0; v < finding.readCount; ++v)
      json += (v == 0 ? "" : ",") + JsonNumber(finding.read[v]);
    json += "]";
  } else {
    json += ",\"read\":null";
  }
  return json + ",\"reason\":" + JsonString(finding.reason) + "}\n";
}

std::string TextLine(const Summary& summary, std::string_view file) {
  std::string text = TextStart(file) + "summary: ";
  // For a refused file the text gives neither data lines nor alterations, though its notes still
  // follow.
  if (!summary.read) {
    text += "an import refuses this file";
  } else {
    text += Plural(static_cast<std::size_t>(summary.dataLines), "data line", "data lines") +
            " of " + DecimalText(summary.values) + " values; ";
    if (summary.alterations == 0)
      text += "an import reads every number as written";
    else
      text += Alterations(summary.alterations, summary.alteringKinds);
  }
  return text + Notes(summary.notes, summary.noteKinds) + "\n";
}

std::string JsonLine(const Summary& summary, std::string_view file) {
  std::string json = JsonStart(file) + "\"kind\":\"summary\",\"read\":";
  json += summary.read ? "true" : "false";
  // These keys appear only for a file that was read, while the counts after them always do, so
  // whoever parses the line must test "read" before looking for "rows".
  if (summary.read) {
    json += ",\"data-lines\":" + DecimalText(summary.dataLines);
    json += ",\"values\":" + DecimalText(summary.values);
    json += ",\"rows\":" + DecimalText(summary.rowsStored);
    // In the order of the summary's titles array. A title that is not set becomes null, which
    // keeps it apart from an empty one, written as "".
    static const char* const kTitleNames[] = {"main", "x", "y", "z"};
    json += ",\"titles\":{";
    for (int t = 0; t < 4; ++t) {
      json += std::string(t == 0 ? "" : ",") + "\"" + kTitleNames[t] +
              "\":" + (summary.titles[t] ? JsonString(*summary.titles[t]) : "null");
    }
    json += "}";
  }
  json += ",\"alterations\":" + DecimalText(summary.alterations);
  json += ",\"notes\":" + DecimalText(summary.notes);
  json += ",\"kinds\":" + JsonKindCounts(summary.allKinds);
  return json + "}\n";
}

std::string ReportText(const Report& report) {
  std::string text;
  for (const Finding& finding : report.findings)
    text += TextLine(finding);
  return text + TextLine(report.summary);
}

std::string ReportJson(const Report& report) {
  std::string json;
  for (const Finding& finding : report.findings)
    json += JsonLine(finding);
  return json + JsonLine(report.summary);
}

}  // namespace vxcheck
