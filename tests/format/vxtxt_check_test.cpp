// vxtxt check as users and scripts call it: for each kind of finding a small
// file and the exact lines it gives, the JSON form of the same, the summary,
// and, on random files, never a word against what dump says was read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "escape.h"
#include "json_value.h"
#include "nasty_files.h"
#include "read_fixture.h"
#include "vxtxt_run.h"

namespace {

// Three title lines: the data begins on line 4, and a line of two numbers
// makes the file one of two values.
const std::string kTitles = "\"Run\"\n\"X\"\n\"Y\"\n";

// Splits at line feeds and drops them. A final line feed adds no empty line at the end, while an
// empty line inside the text is kept: "a\n\nb\n" gives "a", "" and "b". An empty text gives no
// lines at all, which is why callers check for that before they use back().
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without its line feed still counts as a line and runs to the end of the text.
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    // For a last line without a line feed this puts start one past the size, which ends the loop
    // just as reaching the size does.
    start = end + 1;
  }
  return lines;
}

// The reverse of Lines for text that ends in a line feed: each line gets one back. An empty list
// gives an empty text, so two lists can be compared as one string and a failure shows them whole.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// The findings of a run, without the summary that ends its output.
std::string FindingLines(const VxtxtRun& run) {
  std::vector<std::string> lines = Lines(run.out);
  // rfind with position 0 can match only at the very start, so this asks whether the last line
  // begins with "summary: ". If it does not, the returned text begins with a line that no expected
  // list holds, so the caller's comparison fails and shows the run's whole output.
  if (lines.empty() || lines.back().rfind("summary: ", 0) != 0)
    return "<no summary at the end of>\n" + run.out;
  // The summary is known to be last here, so only findings remain. A file without findings leaves
  // an empty list, and Joined makes that an empty text.
  lines.pop_back();
  return Joined(lines);
}

// One small file and what check must say of it. The same table drives both the text test and the
// JSON test, so a case added here is held to both forms of output. The name serves only to label
// failures.
struct CheckCase {
  const char* name;
  // A std::string, so that a case can hold zero bytes. A plain literal would stop at the first
  // one, so such cases pass their length along with it.
  std::string bytes;
  // The finding lines in the order printed, without line feeds and without the summary, which
  // FindingLines takes off before comparing.
  std::vector<std::string> findings;
  // The exit status. In this table 0 goes with findings that alter no data, 4 with numbers
  // changed, dropped or skipped, 3 with a first line that gets the file refused, and 5 with a file
  // that has no data line.
  int status;
};

// With "1\t2\t" before them the 101 digits make a line of 105 characters. The cut after 100 leaves
// 96 digits in the first piece and 5 in the second, which is why row 1 of that case reads 33333 0.
// It must stay above kCases, since objects of one source file are initialized in the order they
// are defined.
const std::string kLongDigits(101, '3');

const CheckCase kCases[] = {
    // Why the first line fails its test.
    {"UTF-8 byte-order mark",
     "\xef\xbb\xbf\"Run\"\n1 2\n",
     {"line 1: byte-order-mark: the file begins with a UTF-8 byte-order mark, so its first line "
      "does not begin with a double quote; save it without a byte-order mark"},
     3},
    {"UTF-16 byte-order mark",
     Bytes("\xff\xfe\"\0R\0\"\0\n\0", 10),
     {"line 1: byte-order-mark: the file begins with a UTF-16 byte-order mark: it is UTF-16 text, "
      "and the import reads 8-bit text; save it as 8-bit text"},
     3},
    {"CR-only line ends",
     "\"Run\"\r1 2\r3 4\r",
     {"line 1: cr-line-end: lines end in carriage returns alone (old Mac line ends), which end no "
      "line here, so the file's first lines read as one, and that one does not end in a double "
      "quote; end each line with a line feed (LF or CR LF)"},
     3},
    {"zero byte in the first line",
     Bytes("\"Ru\0n\"\n1 2\n", 11),
     {"line 1: zero-byte: a zero byte ends the first line's text before its closing double quote; "
      "take the zero byte out"},
     3},
    {"main title of 98 characters",
     "\"" + std::string(98, 'T') + "\"\n1 2\n",
     {"line 1, piece 1: long-line: the first line is longer than the 99 characters a line holds "
      "before its line feed: it is cut after 100, and its 99th character, \"T\", is no double "
      "quote; keep the main title within 97 characters"},
     3},
    {"empty first line",
     "\n1 2\n",
     {"line 1: no-quote: the file begins with an empty line; put the main title between double "
      "quotes on the first line"},
     3},
    {"blank before the quote",
     " \"Run\"\n1 2\n",
     {"line 1: no-quote: a blank comes before the opening double quote; remove it"},
     3},
    {"no quote at all",
     "Run 1\n1 2\n",
     {"line 1: no-quote: the first line does not begin with a double quote; put the main title "
      "between double quotes on the first line"},
     3},
    {"no closing quote",
     "\"Run\n1 2\n",
     {"line 1: no-closing-quote: the first line has no closing double quote; end the line with "
      "one"},
     3},
    {"text after the quote",
     "\"Run 1\" \n1 2\n",
     {"line 1: text-after-quote: text follows the closing double quote: \" \"; end the line at "
      "the quote"},
     3},
    // Titles.
    {"empty title line",
     "\"Run\"\n\n1 2\n",
     {"line 2: title-unset: is empty, so the X title stays unset",
      "file: title-unset: there is no line 4 to read, so the Z title stays unset"},
     0},
    {"title of quotes only",
     "\"Run\"\n\"\"\n\"Y\"\n1 2\n",
     {"line 2: empty-title: holds only double quotes, so the X title is a lone line feed"},
     0},
    {"unquoted title",
     "\"Run\"\nSample A\n\"Y\"\n1 2\n",
     {"line 2: unquoted-title: has no double quotes, so the whole line, \"Sample A\", becomes the "
      "X title"},
     0},
    {"text after a title's quote",
     "\"Run\"\n\"Time\" (s)\n\"Y\"\n1 2\n",
     {"line 2: text-after-quote: the X title ends at its closing double quote, so \" (s)\" after "
      "it is left out"},
     0},
    {"title without its closing quote",
     "\"Run\"\n\"Time\n\"Y\"\n1 2\n",
     {"line 2: no-closing-quote: has no closing double quote, so the X title runs to the end of "
      "the line, its line feed included"},
     0},
    {"data taken as a title",
     "\"Run\"\n 1 2\n\"Y\"\n3 4\n",
     {"line 2: data-as-title: begins with a blank, so it is no data line: its numbers become the "
      "X title and are not read; begin the line with its first number"},
     4},
    {"file too short for its titles",
     "\"Run\"\n1 2\n",
     {"file: title-unset: there is no line 3 to read, so the Y title stays unset",
      "file: title-unset: there is no line 4 to read, so the Z title stays unset"},
     0},
    // Lines skipped as other lines.
    {"leading blank",
     kTitles + "1 2\n  9 10\n",
     {"line 5: leading-blank: begins with a blank, so it is skipped and its numbers are not read; "
      "begin the line with its first number"},
     4},
    {"leading tab",
     kTitles + "1 2\n\t9 10\n",
     {"line 5: leading-blank: begins with a tab, so it is skipped and its numbers are not read; "
      "begin the line with its first number"},
     4},
    {"comment", kTitles + "1 2\n# comment\n", {"line 5: text-line: a line of text is skipped"}, 0},
    {"row that begins with text",
     kTitles + "1 2\nx 3 4\n",
     {"line 5: text-line: begins with the text \"x\", so it is skipped with its numbers"},
     4},
    {"quoted text after line 4",
     kTitles + "1 2\n\"more\"\n",
     {"line 5: quoted-line: a quoted line after line 4 is skipped"},
     0},
    {"quoted numbers",
     kTitles + "1 2\n\"3\",\"4\"\n",
     {"line 5: quoted-line: holds numbers in double quotes, which make no data line, so it is "
      "skipped; write the numbers without quotes"},
     4},
    {"row that begins with a marker",
     kTitles + "1 2\nMISSING\t4.000000\t\n",
     {"line 5: marker: begins with \"MISSING\", the export's word for a cell without a number, so "
      "the row is skipped and the rows after it move up; write a number in its place"},
     4},
    {"line that begins with a zero byte",
     kTitles + Bytes("1 2\n\0 3 4\n", 10),
     {"line 5: zero-byte: begins with a zero byte, so it is skipped; take the zero byte out"},
     4},
    {"CR-only line ends after the titles",
     kTitles + "1 2\r3 4\r5 6\n",
     {"line 4: cr-line-end: holds carriage returns without a line feed (old Mac line ends), which "
      "end no line here, so its 3 lines read as one: row 0 reads 1 2; end each line with a line "
      "feed (LF or CR LF)"},
     4},
    // Lines cut at the limit.
    {"data line of 105 characters",
     kTitles + "1\t2\t" + kLongDigits + "\n",
     {"line 4, piece 1: long-line: the line is longer than the 99 characters a line holds before "
      "its line feed, so its first 100 are read as one line, a data line: row 0 reads 1 2; keep "
      "each line within 99 characters",
      "line 4, piece 2: long-line: characters 101 to 105 are read as a line of their own, a data "
      "line: row 1 reads 33333 0"},
     4},
    {"long comment",
     kTitles + "1 2\n#" + std::string(110, 'x') + "\n",
     {"line 5, piece 1: long-line: the line is longer than the 99 characters a line holds before "
      "its line feed, so its first 100 are read as one line, which is skipped; keep each line "
      "within 99 characters",
      "line 5, piece 2: long-line: characters 101 to 111 are read as a line of their own, which is "
      "skipped"},
     0},
    {"long title",
     "\"Run\"\n\"" + std::string(120, 'T') + "\"\n\"Z\"\n1 2\n",
     {"line 2, piece 1: long-line: the line is longer than the 99 characters a line holds before "
      "its line feed, so its first 100 are read as one line, which gives the X title; keep each "
      "line within 99 characters",
      "line 2, piece 2: long-line: characters 101 to 122 are read as a line of their own, which "
      "gives the Y title"},
     0},
    // Data lines of the wrong width.
    {"first line of three values with a marker",
     kTitles + "\"Z\"\n1.000000\tMISSING\t3.000000\t\n4.000000\t5.000000\t6.000000\t\n",
     {"line 5: width: holds 3 values, but as the first data line it counts as 2 (\"MISSING\" holds "
      "no number), so every line of the file is read as two values and its third is lost; give "
      "every field of the first data line a number",
      "line 5: marker: \"MISSING\", the export's word for a cell without a number, is no number: "
      "row 0 reads 1 0",
      "line 5: extra-value: holds 3 values where the file's lines carry 2, so \"3.000000\" is not "
      "read",
      "line 6: extra-value: holds 3 values where the file's lines carry 2, so \"6.000000\" is not "
      "read"},
     4},
    {"the letter w in the first data line",
     kTitles + "1 2 3 4 w\n",
     {"line 4: width: holds 5 values, but as the first data line it counts as 3 (the letter w "
      "takes one off its count), so every line of the file is read as three values; take the "
      "letter w out of the first data line",
      "line 4: extra-value: holds 5 values where the file's lines carry 3, so \"4\" \"w\" are not "
      "read"},
     4},
    {"missing value",
     kTitles + "5\n",
     {"line 4: missing-value: holds 1 value where the file's lines carry 2, so Y reads as 0: row 0 "
      "reads 5 0"},
     4},
    {"extra values",
     kTitles + "1 2 3 4\n",
     {"line 4: extra-value: holds 4 values where the file's lines carry 2, so \"3\" \"4\" are not "
      "read"},
     4},
    {"export lines, a later one a value short or over",
     kTitles + "1.000000\t2.000000\t\n5.000000\t\n6.000000\t7.000000\t0.000000\t\n",
     {"line 5: missing-value: holds 1 value where the file's lines carry 2, so Y reads as 0: row 1 "
      "reads 5 0",
      "line 6: extra-value: holds 3 values where the file's lines carry 2, so \"0.000000\" is not "
      "read"},
     4},
    // Numbers cut short.
    {"numpy's exponents",
     kTitles + "1.0e+00 2.5e-03\n",
     {"line 4: exponent: the exponent letter e in \"1.0e+00\" ends the number: row 0 reads 1 0, "
      "not 1 0.0025; write it in fixed notation, as 1"},
     4},
    {"an exponent that becomes a value",
     kTitles + "1 2\n7e3 8\n",
     {"line 5: exponent: the exponent letter e in \"7e3\" ends the number: row 1 reads 7 3, not "
      "7000 8; write it in fixed notation, as 7000"},
     4},
    {"an exponent in the first data line",
     kTitles + "7e3 8\n",
     {"line 4: width: holds 2 values, but as the first data line it counts as 3 (an exponent "
      "letter ends one number and starts another), so every line of the file is read as three "
      "values; write its numbers in fixed notation",
      "line 4: exponent: the exponent letter e in \"7e3\" ends the number: row 0 reads 7 3 8; "
      "write it in fixed notation, as 7000"},
     4},
    {"second point",
     kTitles + "1..2 3\n",
     {"line 4: second-point: the second point in \"1..2\" ends the number: row 0 reads 1 3"},
     4},
    {"decimal comma",
     kTitles + "1,5;2,5\n",
     {"line 4: decimal-comma: the comma in \"1,5\" ends the number, as decimals need a point: row "
      "0 reads 1 5, not 1.5 2.5; write decimals with a full stop, as 1.5"},
     4},
    {"sign after a digit",
     kTitles + "1.5-3 2\n",
     {"line 4: sign-after-digit: the sign after a digit in \"1.5-3\" ends the number: row 0 reads "
      "1.5 2"},
     4},
    {"text for a number",
     kTitles + "3 x\n",
     {"line 4: not-a-number: \"x\" is no number: row 0 reads 3 0"},
     4},
    {"marker for a number",
     kTitles + "1.000000\tUNDEF\t\n",
     {"line 4: marker: \"UNDEF\", the export's word for a cell without a number, is no number: row "
      "0 reads 1 0"},
     4},
    {"empty field",
     kTitles + "1,2\n1,,3\n",
     {"line 5: empty-field: an empty field between two separators is skipped, so the values after "
      "it move forward: row 1 reads 1 3; give every field a number"},
     4},
    {"a blank and a tab between two numbers",
     kTitles + "1  \t 2\n",
     {"line 4: separators: the reader cuts this line elsewhere than between its fields: row 0 "
      "reads 1 0, not 1 2"},
     4},
    {"zero byte in a data line",
     kTitles + Bytes("1 2\0 3\n", 7),
     {"line 4: zero-byte: a zero byte ends the line's text, so \" 3\" after it is not read: row 0 "
      "reads 1 0; take the zero byte out"},
     4},
    // What is never read, and what the reader mends.
    {"data after a Ctrl-Z",
     kTitles + "1 2\n\x1a"
               "3 4\n",
     {"line 5: ctrl-z: a Ctrl-Z (byte 26) ends the file for reading, so the 4 bytes after it (1 "
      "line feed) are never read; take the Ctrl-Z out"},
     4},
    {"Ctrl-Z inside a line",
     kTitles + "1 2\x1a 3\n",
     {"line 4: ctrl-z: a Ctrl-Z (byte 26) ends the file for reading, so the 3 bytes after it (1 "
      "line feed) are never read; take the Ctrl-Z out"},
     4},
    {"one byte after a Ctrl-Z",
     kTitles + "1 2\n\x1a\n",
     {"line 5: ctrl-z: a Ctrl-Z (byte 26) ends the file for reading, so the 1 byte after it (1 "
      "line feed) is never read"},
     0},
    {"Ctrl-Z at the end",
     kTitles + "1 2\n\x1a",
     {"line 5: ctrl-z: a Ctrl-Z (byte 26) ends the file; nothing follows it"},
     0},
    {"no final line feed",
     kTitles + "1 2",
     {"line 4: no-final-line-feed: the last line has no line feed; the import reads it as if it "
      "had one"},
     0},
    {"no data",
     "\"Run\"\n\"X\"\n\"Y\"\n\"Z\"\n",
     {"file: no-data: no line begins with a number, so an import refuses the file: it holds no "
      "valid data"},
     5},
    {"empty file",
     "",
     {"file: title-unset: there is no line 2 to read, so the X title stays unset",
      "file: title-unset: there is no line 3 to read, so the Y title stays unset",
      "file: title-unset: there is no line 4 to read, so the Z title stays unset",
      "file: no-data: no line begins with a number, so an import refuses the file: it holds no "
      "valid data"},
     5},
};

// EXPECT rather than ASSERT lets the loop go on after a failure, so one run shows every case that
// broke, each with its name.
TEST(VxtxtCheck, TellsEachFindingOnItsLine) {
  for (const CheckCase& c : kCases) {
    const DataFile file(c.bytes);
    const VxtxtRun run = RunVxtxt({"check", file.path()});
    // The findings are compared as one text, so a missing, extra or reordered line fails as much
    // as a changed word. The bytes are printed escaped because several cases hold control
    // characters or zero bytes.
    EXPECT_EQ(FindingLines(run), Joined(c.findings)) << c.name << ": " << EscapeString(c.bytes);
    EXPECT_EQ(run.status, c.status) << c.name;
    // Only statuses 3 and 5 put a message on the error stream. A file that is read but altered,
    // status 4, leaves it empty and tells everything through its findings.
    const std::string refusal = "vxtxt: " + file.path() + ": not a Varlomet data file\n";
    const std::string noData = "vxtxt: " + file.path() +
                               ": an import refuses this file: it does not contain valid data (no "
                               "line begins with a number)\n";
    EXPECT_EQ(run.err, c.status == 3 ? refusal : c.status == 5 ? noData : "") << c.name;
  }
}

// What an export writes, read back whole: no finding at all.
TEST(VxtxtCheck, FileThatImportsExactlyHasNoFinding) {
  const DataFile exported(
      "\"Field scan\"\r\n\"X (mm)\"\r\n\"Y (mm)\"\r\n\"B (mT)\"\r\n"
      "0.000000\t-0.500000\t1.500000\t\r\n12345.678901\t0.000001\t-7.000000\t\r\n\r\n");
  // The whole run is compared: status, output and error output. The one line of output is the
  // summary, and with nothing altered it says so instead of giving counts.
  EXPECT_EQ(
      RunVxtxt({"check", exported.path()}),
      (VxtxtRun{0, "summary: 2 data lines of 3 values; an import reads every number as written\n",
                ""}));
  // The JSON text is compared literally, so the order of the keys counts too. The titles come
  // without their quotes, and "kinds" is an empty object rather than being left out.
  EXPECT_EQ(RunVxtxt({"check", exported.path(), "--format", "json"}),
            (VxtxtRun{0,
                      "{\"kind\":\"summary\",\"read\":true,\"data-lines\":2,\"values\":3,"
                      "\"rows\":2,\"titles\":{\"main\":\"Field scan\",\"x\":\"X (mm)\","
                      "\"y\":\"Y (mm)\",\"z\":\"B (mT)\"},\"alterations\":0,\"notes\":0,"
                      "\"kinds\":{}}\n",
                      ""}));
}

TEST(VxtxtCheck, SummaryCountsTheFindingsByKind) {
  const DataFile file(kTitles + "1 2\n1e5 2\n# note\n3 x\n4 y\n");
  const VxtxtRun run = RunVxtxt({"check", file.path()});
  // An ASSERT, because back() on an empty vector is undefined; the error output tells why there
  // was nothing.
  ASSERT_FALSE(Lines(run.out).empty()) << run.err;
  EXPECT_EQ(Lines(run.out).back(),
            "summary: 4 data lines of 2 values; 3 findings change or drop data (exponent 1, "
            "not-a-number 2); 1 note (text-line 1)");

  // A refused file has no data lines or values to count, so its text summary is a single phrase.
  const DataFile refused("no quote\n");
  EXPECT_EQ(RunVxtxt({"check", refused.path()}).out,
            "line 1: no-quote: the first line does not begin with a double quote; put the main "
            "title between double quotes on the first line\n"
            "summary: an import refuses this file\n");
  // The JSON summary of a refused file still counts its finding, under "alterations", but has no
  // titles, data lines or rows. This run also covers the form --format=json, where other tests
  // give the value as an argument of its own.
  EXPECT_EQ(Lines(RunVxtxt({"check", refused.path(), "--format=json"}).out).back(),
            "{\"kind\":\"summary\",\"read\":false,\"alterations\":1,\"notes\":0,"
            "\"kinds\":{\"no-quote\":1}}");
}

// The text line a JSON finding stands for.
std::string AsTextLine(const JsonValue& finding) {
  std::string where =
      finding["line"].type == JsonValue::kNull
          ? "file"
          : "line " + std::to_string(static_cast<long long>(finding["line"].number));
  // Only findings on a line cut at the length limit carry a piece, so the key is asked for first;
  // adding it everywhere would break the comparison with the text form.
  if (finding.Has("piece"))
    where += ", piece " + std::to_string(static_cast<long long>(finding["piece"].number));
  return where + ": " + finding["kind"].string + ": " + finding["reason"].string;
}

// Every JSON line parses alone; the findings are the text form's, each with
// its line's text and, for a data line, the row and the values read; then
// one summary object.
TEST(VxtxtCheck, JsonGivesTheSameFindingsAsObjects) {
  // Goes through the same cases as the text test, so the expected findings are written once and
  // both forms are held to them.
  for (const CheckCase& c : kCases) {
    const DataFile file(c.bytes);
    const VxtxtRun json = RunVxtxt({"check", file.path(), "--format", "json"});
    EXPECT_EQ(json.status, c.status) << c.name;
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_FALSE(lines.empty()) << c.name;
    // Collects the findings turned back into text lines; the summary never gets in, as the loop
    // skips past it.
    std::vector<std::string> asText;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      JsonValue value;
      std::string error;
      // The rest of the loop body reads from value, so a line that does not parse ends the test
      // here.
      ASSERT_TRUE(ParseJson(lines[k], value, error))
          << c.name << ": " << error << " in " << lines[k];
      ASSERT_EQ(value.type, JsonValue::kObject) << lines[k];
      // The summary has to be the last line and nothing else may follow it; each line before it is
      // taken for a finding.
      if (k + 1 == lines.size()) {
        EXPECT_EQ(value["kind"].string, "summary") << c.name;
        // In the summary "read" is a boolean: false only for a refused file. A file without data
        // lines, status 5, still counts as read. In a finding the same key holds the values that
        // were read instead.
        EXPECT_EQ(value["read"].boolean, c.status != 3) << c.name;
        continue;
      }
      asText.push_back(AsTextLine(value));
      // The keys have to be there even when they have nothing to tell: a finding about the whole
      // file still has "line", with null as its value.
      for (const char* key : {"line", "kind", "effect", "text", "read", "reason"})
        EXPECT_TRUE(value.Has(key)) << c.name << ": no " << key << " in " << lines[k];
      // An array under "read" means that the finding is about a data line. Then, and only then,
      // there must be a "row", which is what NeverDisagreesWithDump uses to find the row to
      // compare.
      const bool data = value["read"].type == JsonValue::kArray;
      EXPECT_EQ(value.Has("row"), data) << lines[k];
      const std::string effect = value["effect"].string;
      EXPECT_TRUE(effect == "none" || effect == "changed" || effect == "dropped" ||
                  effect == "refused")
          << lines[k];
      // Findings about the whole file have no line to quote and are passed over. For the others
      // the text must occur in the file's bytes as they were written; an empty text is found in
      // any file, so it passes.
      if (value["line"].type != JsonValue::kNull) {
        const std::string text = value["text"].string;
        EXPECT_NE(c.bytes.find(text), std::string::npos)
            << c.name << ": the text " << EscapeString(text) << " is no line of the file";
      }
    }
    // Checks kind, line, piece, reason and order all at once, as AsTextLine builds its line from
    // exactly these.
    EXPECT_EQ(Joined(asText), Joined(c.findings)) << c.name;
  }
}

// The fields of dump's output that check's must agree with.
struct Dumped {
  int status = -1;
  // Every printed line that is no row, in dump's order, so it can be compared as a whole with what
  // SummaryAsHeader builds.
  std::vector<std::string> header;  // main-title .. values, as printed
  // One list of values for each row, at the row's own number, so a finding's "row" can be used as
  // the index.
  std::vector<std::vector<double>> rows;
};

// Runs dump on the file and sorts its output into header lines and rows. On a refused file the
// status is what counts; the caller looks at nothing else then.
Dumped Dump(const std::string& path) {
  const VxtxtRun run = RunVxtxt({"dump", path});
  Dumped dumped;
  dumped.status = run.status;
  for (const std::string& line : Lines(run.out)) {
    // Titles cannot be mistaken for rows, even one that begins with "row ", since a title's line
    // begins with its label, such as "x-title".
    if (line.rfind("row ", 0) != 0) {
      dumped.header.push_back(line);
      continue;
    }
    std::vector<double> values;
    // Skips the 4 characters of "row ", which the test above has just found.
    const char* p = line.c_str() + 4;
    char* end = nullptr;
    std::strtol(p, &end, 10);  // the row's index: rows come in order
    // strtod skips the blank before a value and leaves end right behind it, so each round starts
    // where the last one stopped, until the terminating zero. A line "row 3 1.5 2" gives the
    // values 1.5 and 2, the 3 having been passed over by strtol.
    for (p = end; *p != '\0'; p = end)
      values.push_back(std::strtod(p, &end));
    dumped.rows.push_back(values);
  }
  return dumped;
}

// The header lines that dump would print for check's summary.
std::vector<std::string> SummaryAsHeader(const JsonValue& summary) {
  // Builds dump's lines from check's JSON, in dump's order: four titles, the data lines, the
  // values. The caller compares the two lists whole, so a changed label or order in dump has to be
  // followed here.
  std::vector<std::string> header;
  // The two arrays go together by index: the key in the summary's "titles" and the label dump
  // prints for the same title.
  const char* const names[] = {"main", "x", "y", "z"};
  const char* const labels[] = {"main-title", "x-title", "y-title", "z-title"};
  for (int t = 0; t < 4; ++t) {
    const JsonValue& title = summary["titles"][names[t]];
    // A null title is one that was never set, which differs from an empty one. Parsing the JSON
    // has undone its escapes, so a title that is set must be escaped again to match dump's line.
    header.push_back(std::string(labels[t]) + " " +
                     (title.type == JsonValue::kNull ? "unset" : EscapeString(title.string)));
  }
  // The cast keeps the count from being printed with decimals, as the parsed number is a double.
  header.push_back("data-lines " +
                   std::to_string(static_cast<long long>(summary["data-lines"].number)));
  header.push_back("values " + std::to_string(static_cast<long long>(summary["values"].number)));
  return header;
}

// On random files full of what the reading rules turn on, check says what
// dump says: the same titles and counts, and for each data line it names
// the row and the values that dump printed for that row.
TEST(VxtxtCheck, NeverDisagreesWithDump) {
  NastyFiles files(4242);
  int findingsOnRows = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string bytes = files.File();
    // Adds the file's number and its bytes to each failure inside the loop, so a random file that
    // fails can be made into a case of its own.
    SCOPED_TRACE("file " + std::to_string(i) + ": " + EscapeString(bytes));
    const DataFile file(bytes);
    const Dumped dumped = Dump(file.path());
    const VxtxtRun check = RunVxtxt({"check", file.path(), "--format", "json"});
    // Refused, not in the format or for want of data, by both alike.
    if (dumped.status == 3 || dumped.status == 5) {
      // For a refused file only the status is compared; there are no titles, counts or rows to
      // hold against each other.
      ASSERT_EQ(check.status, dumped.status);
      continue;
    }
    // dump returns 0 for any file it reads, while check returns 4 for the same file when data is
    // altered, so the two statuses are not compared with each other here.
    ASSERT_EQ(dumped.status, 0);
    ASSERT_TRUE(check.status == 0 || check.status == 4) << check.status << " " << check.err;
    const std::vector<std::string> lines = Lines(check.out);
    ASSERT_FALSE(lines.empty());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      JsonValue value;
      std::string error;
      ASSERT_TRUE(ParseJson(lines[k], value, error)) << error << " in " << lines[k];
      if (k + 1 == lines.size()) {
        ASSERT_EQ(value["kind"].string, "summary");
        // Titles and counts are compared before the number of rows, as a difference in the width
        // or a title explains most clearly what went wrong.
        ASSERT_EQ(SummaryAsHeader(value), dumped.header);
        ASSERT_EQ(value["rows"].number, static_cast<double>(dumped.rows.size()));
        continue;
      }
      // Nothing writes to the file between the two runs, so check must not report that it changed
      // while it was being read.
      ASSERT_NE(value["kind"].string, "file-changed") << lines[k];
      // Findings about titles, skipped lines or the whole file have no row, and dump prints
      // nothing to compare them with.
      if (!value.Has("row"))
        continue;
      const std::size_t row = static_cast<std::size_t>(value["row"].number);
      // This and the comparison of sizes below are ASSERTs because they guard the indexing that
      // follows them.
      ASSERT_LT(row, dumped.rows.size()) << lines[k];
      const JsonValue& read = value["read"];
      ASSERT_EQ(read.array.size(), dumped.rows[row].size()) << lines[k];
      for (std::size_t v = 0; v < read.array.size(); ++v) {
        // A value may come as a JSON number or as a string; a string goes through strtod, just as
        // Dump reads its values, so both sides end up as doubles.
        const double checked = read.array[v].type == JsonValue::kString
                                   ? std::strtod(read.array[v].string.c_str(), nullptr)
                                   : read.array[v].number;
        // Stricter than comparing the doubles with ==, which takes 0 and -0 for equal and finds a
        // NaN unequal even to itself.
        ASSERT_EQ(Bits(checked), Bits(dumped.rows[row][v])) << lines[k] << " value " << v;
      }
      // Counts findings, not rows, so a row named by two findings counts twice. Without this count
      // the test would pass even if no finding ever reached the comparison of values.
      ++findingsOnRows;
    }
  }
  // The files must keep giving findings about rows to hold against dump.
  EXPECT_GT(findingsOnRows, 300);
}

}  // namespace

namespace {

// A scratch path between JSON's quotes: it holds nothing to escape.
std::string JsonText(const std::string& path) {
  return "\"" + path + "\"";
}

// Three files: one that reads as written, one with a finding on a row and
// a note, one refused; and one that is not there.
struct Several {
  // The files are told apart by the status each gives on its own: 0 here, 4 for altered, 3 for
  // refused and 2 for missing.
  DataFile clean{kTitles + "1 2\n"};
  DataFile altered{kTitles + "1 2\n1e5 2\n# note\n"};
  DataFile refused{"no quote\n"};
  // Only a path: nothing is written there, so opening it fails with "No such file or directory".
  std::string missing = NewScratchPath("vxtxt-test-missing", ".dat").string();
};

TEST(VxtxtCheck, SeveralFilesEachLineWithItsFileAndATotal) {
  const Several files;
  const std::string& a = files.clean.path();
  const std::string& b = files.altered.path();
  const std::string& c = files.refused.path();
  const std::string& d = files.missing;
  const VxtxtRun run = RunVxtxt({"check", a, b, c, d});
  // The output follows the order of the arguments, and each line begins with the path of its file.
  // The missing file has no line of its own here, only its place in the total, which counts it
  // among the 4 files. The total adds up the kinds: one exponent from b and one no-quote from c.
  EXPECT_EQ(run.out,
            a + ": summary: 1 data line of 2 values; an import reads every number as written\n" +
                b +
                ": line 5: exponent: the exponent letter e in \"1e5\" ends the number: row 1 "
                "reads 1 5, not 1e+05 2; write it in fixed notation, as 100000\n" +
                b + ": line 6: text-line: a line of text is skipped\n" + b +
                ": summary: 2 data lines of 2 values; 1 finding changes or drops data (exponent "
                "1); 1 note (text-line 1)\n" +
                c +
                ": line 1: no-quote: the first line does not begin with a double quote; put the "
                "main title between double quotes on the first line\n" +
                c + ": summary: an import refuses this file\n" +
                "total: 4 files, 1 of them not opened; 2 findings change or drop data (exponent "
                "1, no-quote 1); 1 note (text-line 1)\n");
  // The messages come in the order of the files too. The altered file b has none, as its findings
  // are no error.
  EXPECT_EQ(run.err, "vxtxt: " + c + ": not a Varlomet data file\nvxtxt: cannot open " + d +
                         ": No such file or directory\n");
  // The worst status of the files', whatever their order.
  EXPECT_EQ(run.status, 2);
  // Taken together, these runs give the order from worst to mildest: 2, 3, 5, 4, 0. It is not the
  // order of the numbers: an empty file, 5, outweighs an altered one, 4, but yields to a refused
  // one, 3. Taking the highest status would therefore be wrong.
  EXPECT_EQ(RunVxtxt({"check", d, c, b, a}).status, 2);
  EXPECT_EQ(RunVxtxt({"check", a, c, b}).status, 3);
  EXPECT_EQ(RunVxtxt({"check", b, a}).status, 4);
  EXPECT_EQ(RunVxtxt({"check", a, a}).status, 0);
  const DataFile empty("");
  EXPECT_EQ(RunVxtxt({"check", b, empty.path(), a}).status, 5);
  EXPECT_EQ(RunVxtxt({"check", empty.path(), c}).status, 3);

  // A file named twice is checked twice and counted as 2 files. With no findings in any file, the
  // total uses the summary's words instead of counts.
  EXPECT_EQ(RunVxtxt({"check", a, a}).out,
            a + ": summary: 1 data line of 2 values; an import reads every number as written\n" +
                a +
                ": summary: 1 data line of 2 values; an import reads every number as written\n" +
                "total: 2 files; an import reads every number as written\n");
}

TEST(VxtxtCheck, SeveralFilesInJsonGiveEachObjectItsFile) {
  const Several files;
  const std::string& b = files.altered.path();
  const std::string& d = files.missing;
  const VxtxtRun run = RunVxtxt({"check", "--format", "json", b, d});
  const std::vector<std::string> lines = Lines(run.out);
  // Three lines for b (finding, note and summary), one error object for d and the total. This is
  // an ASSERT because the lines are then used by index.
  ASSERT_EQ(lines.size(), 5u) << run.out;
  // The first four objects name their file; the total, the fifth, belongs to no single file and is
  // compared whole below.
  for (std::size_t k = 0; k < 4; ++k) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson(lines[k], value, error)) << error << " in " << lines[k];
    EXPECT_EQ(value["file"].string, k < 3 ? b : d) << lines[k];
  }
  // For a file that cannot be opened the error object takes the place of findings and summary. It
  // gives that file's own status, which may differ from the status of the whole run.
  EXPECT_EQ(lines[3], "{\"kind\":\"error\",\"file\":" + JsonText(d) +
                          ",\"status\":2,\"reason\":\"cannot open " + d +
                          ": No such file or directory\"}");
  // "files" includes the one that was not opened, as in the text total, so a script can subtract
  // "unopened" to get the number of files that were.
  EXPECT_EQ(lines[4],
            "{\"kind\":\"total\",\"files\":2,\"unopened\":1,\"alterations\":1,\"notes\":1,"
            "\"kinds\":{\"exponent\":1,\"text-line\":1}}");
  EXPECT_EQ(run.status, 2);
}

// A file that cannot be opened, or whose read breaks off, is one JSON object
// too; one that is refused says so in its findings and summary already.
TEST(VxtxtCheck, JsonTellsAnErrorAsAnObject) {
  const std::string missing = NewScratchPath("vxtxt-test-missing", ".dat").string();
  // The error is told twice, as an object on the output and as a message on the error stream. With
  // a single file there is no total, but the object still names its file.
  EXPECT_EQ(RunVxtxt({"check", missing, "--format", "json"}),
            (VxtxtRun{2,
                      "{\"kind\":\"error\",\"file\":" + JsonText(missing) +
                          ",\"status\":2,\"reason\":\"cannot open " + missing +
                          ": No such file or directory\"}\n",
                      "vxtxt: cannot open " + missing + ": No such file or directory\n"}));
  // On Linux this file can be opened, but reading from its start fails, as nothing is mapped at
  // address 0. It thus reaches the path where a read breaks off, which a missing file cannot. The
  // reason says "cannot read" instead of "cannot open".
  const VxtxtRun unreadable = RunVxtxt({"check", "/proc/self/mem", "--format", "json"});
  EXPECT_EQ(unreadable.status, 2);
  // Only the last line is compared, which leaves open what may be printed before the read breaks
  // off.
  EXPECT_EQ(Lines(unreadable.out).back(),
            "{\"kind\":\"error\",\"file\":\"/proc/self/mem\",\"status\":2,\"reason\":\"cannot read "
            "/proc/self/mem: Input/output error\"}");
}

TEST(VxtxtCheck, MaxShowsTheFirstFindingsAndTheSummaryCountsAll) {
  const DataFile file(kTitles + "1 2\n3 x\n4 y\n5 z\n");
  const VxtxtRun all = RunVxtxt({"check", file.path()});
  const std::vector<std::string> lines = Lines(all.out);
  ASSERT_EQ(lines.size(), 4u) << all.out;
  // There are no notes in this file, and the summary then leaves out the part about notes instead
  // of giving a zero.
  const std::string summary =
      "summary: 4 data lines of 2 values; 3 findings change or drop data (not-a-number 3)";
  EXPECT_EQ(lines.back(), summary);
  // The limit changes only what is shown: the summary still counts all 3 findings, and the status
  // is still 4.
  EXPECT_EQ(RunVxtxt({"check", file.path(), "--max", "2"}),
            (VxtxtRun{4, Joined({lines[0], lines[1], summary}), ""}));
  // A limit of 0 is a real limit, not a way to ask for no limit. It shows the summary alone, the
  // same as --summary on the next line.
  EXPECT_EQ(RunVxtxt({"check", "--max=0", file.path()}), (VxtxtRun{4, summary + "\n", ""}));
  EXPECT_EQ(RunVxtxt({"check", file.path(), "--summary"}), (VxtxtRun{4, summary + "\n", ""}));
  // A limit above the number of findings must give the same run as no limit at all.
  EXPECT_EQ(RunVxtxt({"check", file.path(), "--max", "9"}), all);
  // Of --max and --summary, the later one counts.
  EXPECT_EQ(RunVxtxt({"check", file.path(), "--summary", "--max", "2"}),
            (VxtxtRun{4, Joined({lines[0], lines[1], summary}), ""}));
  EXPECT_EQ(RunVxtxt({"check", file.path(), "--max", "2", "--summary"}),
            (VxtxtRun{4, summary + "\n", ""}));
  // Of each file, with several.
  const VxtxtRun two = RunVxtxt({"check", file.path(), file.path(), "--max", "1"});
  // The limit starts anew with each file, so both show their first finding. The total counts all 6
  // findings although only 2 are shown.
  EXPECT_EQ(two.out, Joined({file.path() + ": " + lines[0], file.path() + ": " + summary,
                             file.path() + ": " + lines[0], file.path() + ": " + summary,
                             "total: 2 files; 6 findings change or drop data (not-a-number 6)"}));
  const VxtxtRun json = RunVxtxt({"check", file.path(), "--summary", "--format", "json"});
  // --summary holds for the JSON form too: the summary object is the only line left.
  ASSERT_EQ(Lines(json.out).size(), 1u) << json.out;
  EXPECT_EQ(Lines(json.out)[0].rfind("{\"kind\":\"summary\",", 0), 0u) << json.out;
}

}  // namespace
