// vxtxt's exit statuses, which scripts test: one list for every command.
#ifndef VX_TOOLS_VXTXT_EXIT_STATUS_H
#define VX_TOOLS_VXTXT_EXIT_STATUS_H

enum ExitStatus : int {
  kOk = 0,
  // The command line is none of vxtxt's forms, or there is no memory for the
  // columns.
  kUsage = 1,
  // FILE or CSV cannot be opened or read, or OUT or standard output cannot
  // be written.
  kCannotOpen = 2,
  // FILE is not a Varlomet data file, or has more data lines than an import
  // can count; CSV is not of two or three columns.
  kNotInFormat = 3,
  // check: a finding changes or drops data; from-csv --strict: a title or
  // value that the data file cannot hold exactly.
  kAltered = 4,
  // FILE is in the format but holds no data line (it is empty, or holds
  // titles only): an import refuses it as holding no valid data.
  kNoData = 5,
};

#endif  // VX_TOOLS_VXTXT_EXIT_STATUS_H
