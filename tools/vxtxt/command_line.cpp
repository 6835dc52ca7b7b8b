#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstddef>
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

// A usage error in vxtxt's own words, thrown from an option's callback while
// CLI11 reads the line, so that the first wrong word is the one told.
class UsageError : public CLI::ParseError {
 public:
  explicit UsageError(const std::string& what)
      : CLI::ParseError("UsageError", what, CLI::ExitCodes::ValidationError) {}
};

struct CommandForm {
  const char* name;
  Command command;
  std::size_t fewestWords;
  std::size_t mostWords;
  const char* wrongCount;  // what it takes, for a line of fewer or more words
};

constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

const CommandForm kCommands[] = {
    {"dump", Command::kDump, 1, 1, "dump takes one FILE"},
    {"info", Command::kInfo, 1, 1, "info takes one FILE"},
    {"check", Command::kCheck, 1, kAnyNumber, "check takes one FILE or more"},
    {"to-csv", Command::kToCsv, 1, 2, "to-csv takes one FILE and at most one OUT"},
    {"from-csv", Command::kFromCsv, 2, 2, "from-csv takes one CSV and one OUT"}};

bool IsOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

bool ParseCount(const std::string& text, std::size_t& count) {
  const char* const end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, count);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// An option of one value; `what` is what it takes, the words of its usage
// errors. `take` stores the value, or says that it is none of them.
template <typename Take>
void AddValueOption(CLI::App& app, const std::string& name, const char* what, Take take) {
  app.add_option_function<std::string>(
         name,
         [name, what, take](const std::string& value) {
           if (!take(value))
             throw UsageError(name + " takes " + what + ", not " + value);
         })
      ->type_name(what)
      ->trigger_on_parse();
}

// The options of `command`, each stored into `line` as CLI11 meets it, so
// that of --max and --summary the later one counts.
void AddOptions(CLI::App& app, Command command, CommandLine& line) {
  const auto max = [&line](const std::string& value) { return ParseCount(value, line.max); };
  if (command == Command::kCheck) {
    AddValueOption(app, "--format", "text or json", [&line](const std::string& value) {
      line.json = value == "json";
      return value == "text" || value == "json";
    });
    AddValueOption(app, "--max", "a number N", max);
    app.add_flag_callback("--summary", [&line] { line.max = 0; })->trigger_on_parse();
  }
  if (command == Command::kFromCsv) {
    AddValueOption(app, "--title", "a TITLE", [&line](const std::string& value) {
      line.title = value;
      return true;
    });
    app.add_flag_callback("--strict", [&line] { line.strict = true; })->trigger_on_parse();
    AddValueOption(app, "--max", "a number N", max);
  }
}

// CLI11 reads "--max=" as --max waiting for the next word, and a flag's
// value as true or false ("--summary=" as --summary); vxtxt has always read
// --name=value as that value, whatever it is, and refused a value on a
// flag. So before CLI11 reads the words, each --name=value of an option
// becomes --name and value, and they end at the first flag given a value,
// which is then the wrong word unless CLI11 finds one before it.
std::vector<std::string> WordsForCli11(const CLI::App& app, const std::vector<std::string>& words,
                                       std::string& flagWithValue) {
  std::vector<std::string> split;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (word == "--") {
      split.insert(split.end(), words.begin() + static_cast<std::ptrdiff_t>(w), words.end());
      break;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const CLI::Option* const option =
        word.rfind("--", 0) == 0 ? app.get_option_no_throw(name) : nullptr;
    const bool flag = option != nullptr && option->get_expected_max() == 0;
    if (option == nullptr || equals == std::string::npos) {
      split.push_back(word);
      // The value of an option, whatever it holds.
      if (option != nullptr && !flag && w + 1 < words.size())
        split.push_back(words[++w]);
      continue;
    }
    if (flag) {
      flagWithValue = name;
      break;
    }
    split.push_back(name);
    split.push_back(word.substr(equals + 1));
  }
  return split;
}

// What CLI11 left over, in the order given: the words of the command, and
// before "--" any option it does not know, the first of which is the
// wrong word.
bool TakeLeftOver(const std::vector<std::string>& leftOver, CommandLine& line, std::string& error) {
  bool optionsEnded = false;
  for (const std::string& word : leftOver) {
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && IsOption(word)) {
      error = "unknown option " + word.substr(0, word.find('='));
      return false;
    } else {
      line.words.push_back(word);
    }
  }
  return true;
}

// The words after the command, read by CLI11 with the command's options;
// any other word is one of the command's FILEs (or CSV and OUT).
bool ParseCommand(const CommandForm& form, std::vector<std::string> words, CommandLine& line,
                  std::string& error) {
  CLI::App app;
  app.set_help_flag();
  app.allow_windows_style_options(false);  // the same words on every platform
  app.allow_extras();
  AddOptions(app, form.command, line);
  // dump and info have no options: every word is a FILE, so that one may
  // begin with a dash.
  if (form.command == Command::kDump || form.command == Command::kInfo)
    words.insert(words.begin(), "--");
  std::string flagWithValue;
  std::vector<std::string> split = WordsForCli11(app, words, flagWithValue);
  const std::string last = split.empty() ? std::string() : split.back();
  // CLI11 wants the words from last to first.
  std::reverse(split.begin(), split.end());
  std::string wrong;
  try {
    app.parse(split);
  } catch (const UsageError& e) {
    wrong = e.what();
  } catch (const CLI::ArgumentMismatch&) {
    // Only an option that ends the line lacks its value.
    const CLI::Option* const option = app.get_option_no_throw(last);
    wrong = last + " takes " + (option != nullptr ? option->get_type_name() : "a value");
  } catch (const CLI::ParseError& e) {
    // None other comes from these options; CLI11's own words if one does.
    wrong = e.what();
  }
  // An option that CLI11 does not know came before the error that stopped it.
  if (!TakeLeftOver(app.remaining(), line, error))
    return false;
  if (!wrong.empty()) {
    error = wrong;
    return false;
  }
  if (!flagWithValue.empty()) {
    error = flagWithValue + " takes no value";
    return false;
  }
  const std::size_t count = line.words.size();
  if (count < form.fewestWords || count > form.mostWords) {
    error = form.wrongCount;
    return false;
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
    error = "unknown option " + first.substr(0, first.find('='));
    return false;
  }
  for (const CommandForm& form : kCommands) {
    if (first == form.name) {
      line.command = form.command;
      return ParseCommand(form, std::vector<std::string>(words.begin() + 1, words.end()), line,
                          error);
    }
  }
  error = "unknown command \"" + first + "\"";
  return false;
}
