// vxtxt's command line: which command, its files and its options, or what
// is wrong with the line.
#ifndef VX_TOOLS_VXTXT_COMMAND_LINE_H
#define VX_TOOLS_VXTXT_COMMAND_LINE_H

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

enum class Command { kDump, kInfo, kCheck, kToCsv, kFromCsv, kHelp, kVersion };

struct CommandLine {
  Command command = Command::kHelp;
  // FILE for dump and info; FILE... for check; FILE [OUT] for to-csv; CSV
  // OUT for from-csv.
  std::vector<std::string> words;
  bool json = false;                                          // check --format json
  std::size_t max = std::numeric_limits<std::size_t>::max();  // --max N, or --summary as 0
  std::string title;                                          // from-csv --title
  bool strict = false;                                        // from-csv --strict
};

// The line as one of vxtxt's forms; false, with what is wrong in `error`
// ("unknown option --bogus"), for any line that is none of them. dump and
// info have no options: every word after the command is a FILE, so that
// one may begin with a dash. The other commands take options anywhere
// before a "--", as --name VALUE or --name=VALUE.
bool ParseCommandLine(const std::vector<std::string>& words, CommandLine& line, std::string& error);

// The usage, on standard error after a usage error; and the help that
// --help prints after it.
extern const char kUsageText[];
extern const char kHelpText[];

#endif  // VX_TOOLS_VXTXT_COMMAND_LINE_H
