/*
 * Turns the words after the program's name into a CommandLine, or into one error message.
 * ParseCommandLine settles the command from the first word; ParseOptions then sorts the rest into
 * options, which TakeOption checks against that command, and plain words, which CheckWords counts
 * at the end. The first error stops the parse, and the CommandLine may by then be partly filled,
 * so it is of use only after a true result.
 */
#include "command_line.h"

#include <charconv>
#include <system_error>

// The first two lines are the usage of the first two commands, as they
// always were; scripts may look for them.
const char kUsageText[] =
    "usage: vxtxt dump FILE\n"
    "       vxtxt info FILE\n"
    "       vxtxt check FILE... [--format text|json] [--max N] [--summary]\n"
    "       vxtxt to-csv FILE [OUT]\n"
    "       vxtxt from-csv CSV OUT [--title TITLE] [--strict] [--max N]\n"
    "       vxtxt --help | --version\n";

const char kHelpText[] =
    "\n"
    "Reads Varlomet data files exactly as the vx~txtio import reads them.\n"
    "\n"
    "commands:\n"
    "  dump FILE      the titles, the counts and every row that an import stores\n"
    "  info FILE      the titles, the counts and the sum of each column\n"
    "  check FILE...  every line that an import does not read as written, one\n"
    "                 finding a line (line, kind, reason), then a summary;\n"
    "                 --format json gives one JSON object a line instead;\n"
    "                 --max N shows at most N findings of each file (the summary\n"
    "                 still counts all), --summary the summaries alone; of\n"
    "                 several files, each line begins with its FILE, and a total\n"
    "                 follows\n"
    "  to-csv FILE [OUT]\n"
    "                 the rows that an import reads, as CSV (RFC 4180) with the\n"
    "                 column titles as header row, each number in the fewest\n"
    "                 digits that read back as the same double; to standard\n"
    "                 output without OUT\n"
    "  from-csv CSV OUT\n"
    "                 a CSV of two or three columns (header row optional: its\n"
    "                 names become the column titles) written to OUT as the export\n"
    "                 writes a data file; tells every title and value that the\n"
    "                 file cannot hold exactly, then how many; --max N tells at\n"
    "                 most N of them; --title gives the main title; --strict\n"
    "                 writes nothing when there is one\n"
    "\n"
    "exit status:\n"
    "  0  done; for check, an import reads every number as written\n"
    "  1  usage error, or no memory for the columns\n"
    "  2  FILE or CSV cannot be opened (a folder or a device included), or OUT\n"
    "     or standard output cannot be written\n"
    "  3  FILE is not a Varlomet data file, or has more data lines than an import\n"
    "     can count; CSV is not of two or three columns\n"
    "  4  check: a finding changes or drops data; from-csv --strict: a title or\n"
    "     value that the data file cannot hold exactly\n"
    "  5  FILE holds no data line (it is empty, or holds titles only): an import\n"
    "     refuses it as not containing valid data\n"
    "  check of several files exits with the worst status of theirs, in the\n"
    "  order 1, 2, 3, 5, 4, 0\n";

namespace {

struct CommandName {
  const char* name;
  Command command;
};

// A command is added here and in CheckWords, and in TakeOption if it has options; a name missing
// here is refused as an unknown command.
const CommandName kCommands[] = {{"dump", Command::kDump},
                                 {"info", Command::kInfo},
                                 {"check", Command::kCheck},
                                 {"to-csv", Command::kToCsv},
                                 {"from-csv", Command::kFromCsv}};

// A lone "-" is not an option but a plain word, and so is an empty word.
bool IsOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

// The whole text must be decimal digits that fit a size_t: "12x" leaves ptr before the end, "-1"
// and "+1" are no unsigned number to from_chars, and too many digits give result_out_of_range.
// After "12x" count already holds 12, so it counts only when this returns true.
bool ParseCount(const std::string& text, std::size_t& count) {
  const char* const end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, count);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// One option of check or from-csv, with its value when it takes one.
bool TakeOption(const std::string& name, const std::string* value, CommandLine& line,
                std::string& error) {
  const bool check = line.command == Command::kCheck;
  const bool fromCsv = line.command == Command::kFromCsv;
  // Sets the error itself when the value is missing, so that a caller only has to return false. An
  // empty value, as in --title=, is not a missing one.
  const auto needs = [&](const char* what) {
    if (value == nullptr)
      error = name + " takes " + what;
    return value != nullptr;
  };
  if (check && name == "--format") {
    if (!needs("text or json"))
      return false;
    if (*value != "text" && *value != "json") {
      error = "--format takes text or json, not " + *value;
      return false;
    }
    line.json = *value == "json";
    return true;
  }
  if ((check || fromCsv) && name == "--max") {
    if (!needs("a number N"))
      return false;
    if (!ParseCount(*value, line.max)) {
      error = "--max takes a number N, not " + *value;
      return false;
    }
    return true;
  }
  if (fromCsv && name == "--title") {
    if (!needs("a TITLE"))
      return false;
    line.title = *value;
    return true;
  }
  // An option that exists but belongs to another command ends here too: "check --strict" gives
  // "unknown option --strict".
  const bool flag = (check && name == "--summary") || (fromCsv && name == "--strict");
  if (!flag) {
    error = "unknown option " + name;
    return false;
  }
  // Only the form --summary=x gets here, since ParseOptions takes a following word as value for no
  // flag.
  if (value != nullptr) {
    error = name + " takes no value";
    return false;
  }
  // --summary and --max share line.max, so the later one wins: "--summary --max 5" shows up to 5
  // findings, "--max 5 --summary" none.
  if (name == "--summary")
    line.max = 0;
  else
    line.strict = true;
  return true;
}

// Starts at 1 because words[0] is the command. Plain words are appended to line.words, which must
// therefore be empty beforehand.
bool ParseOptions(const std::vector<std::string>& words, CommandLine& line, std::string& error) {
  bool optionsEnded = false;
  for (std::size_t w = 1; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (optionsEnded || !IsOption(word)) {
      line.words.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the first '=' splits, so --title=a=b gives the title "a=b". Without one, equals is npos
    // and substr returns the whole word.
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    // Depends on the name alone, before TakeOption looks at the command: the value is taken along
    // with its option even where the command then refuses that option.
    const bool takesValue = name == "--format" || name == "--max" || name == "--title";
    std::string value;
    const std::string* given = nullptr;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
      given = &value;
    } else if (takesValue && w + 1 < words.size()) {
      // The next word is the value whatever it looks like: a title may begin with a dash, and
      // "--max --summary" fails with "--max takes a number N, not --summary". As the last word,
      // the option keeps given null and TakeOption reports the missing value.
      value = words[++w];
      given = &value;
    }
    if (!TakeOption(name, given, line, error))
      return false;
  }
  return true;
}

// The FILEs the command takes, or what it takes instead.
bool CheckWords(const CommandLine& line, const std::string& command, std::string& error) {
  const std::size_t count = line.words.size();
  switch (line.command) {
    case Command::kDump:
    case Command::kInfo:
      if (count == 1)
        return true;
      error = command + " takes one FILE";
      return false;
    case Command::kCheck:
      if (count >= 1)
        return true;
      error = "check takes one FILE or more";
      return false;
    case Command::kToCsv:
      if (count == 1 || count == 2)
        return true;
      error = "to-csv takes one FILE and at most one OUT";
      return false;
    case Command::kFromCsv:
      if (count == 2)
        return true;
      error = "from-csv takes one CSV and one OUT";
      return false;
    // ParseCommandLine returns for these two before it counts words; they stand here so that the
    // switch names every Command.
    case Command::kHelp:
    case Command::kVersion:
      break;
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& words, CommandLine& line,
                      std::string& error) {
  if (words.empty()) {
    error = "no command given";
    return false;
  }
  const std::string& first = words[0];
  if (first == "--help" || first == "-h" || first == "--version") {
    line.command = first == "--version" ? Command::kVersion : Command::kHelp;
    if (words.size() == 1)
      return true;
    error = first + " takes nothing after it";
    return false;
  }
  if (IsOption(first)) {
    // Cut at the '=' so that the message names the option alone, as TakeOption's does: "--bogus=1"
    // is reported as "--bogus".
    error = "unknown option " + first.substr(0, first.find('='));
    return false;
  }
  bool known = false;
  for (const CommandName& command : kCommands) {
    if (first == command.name) {
      line.command = command.command;
      known = true;
    }
  }
  if (!known) {
    error = "unknown command \"" + first + "\"";
    return false;
  }
  // Here even "--" is a FILE: "dump -x" takes the file -x, while "dump -- x" has two words and
  // fails in CheckWords.
  if (line.command == Command::kDump || line.command == Command::kInfo)
    line.words.assign(words.begin() + 1, words.end());
  else if (!ParseOptions(words, line, error))
    return false;
  return CheckWords(line, first, error);
}
