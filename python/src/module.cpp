// varlomet._varlomet: the reader, the check and the writer of format/ for
// the Python package, whose varlomet/__init__.py gives them their public
// form. The work runs without the interpreter's lock; the column arrays the
// reader filled become the numpy arrays, without a copy.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/varlomet_core.h"

namespace py = pybind11;

namespace {

// A title that was written but is empty gives b"", distinct from None for one that no line wrote.
// Bytes are handed over because the text need not be valid UTF-8.
py::object TitleOrNone(const varlomet::Titles& titles, int t) {
  if (!titles.set[t])
    return py::none();
  return py::bytes(titles.text[t]);
}

// One column of the arrays that `owner` holds; the array keeps it alive.
py::array Column(const double* data, std::size_t rows, const py::capsule& owner) {
  // Passing `owner` as the base makes pybind11 wrap `data` instead of copying it; the stride is
  // one double, as the values lie side by side.
  return py::array_t<double>({static_cast<py::ssize_t>(rows)}, {sizeof(double)}, data, owner);
}

// Returns two items on failure and seven on success, so the caller must look at the status before
// unpacking.
py::tuple Read(const varlomet::PathString& path) {
  varlomet::FileRead read;
  {
    // The inner block ends the release, so the lock is held again before any Python object is
    // made. The path is already a C++ string, so the read touches nothing of Python's.
    py::gil_scoped_release unlocked;
    read = varlomet::ReadFile(path);
  }
  if (read.status != varlomet::Status::kRead)
    return py::make_tuple(static_cast<int>(read.status), read.error);
  // The capsule takes the arrays before anything else can fail.
  vxformat::ColumnArrays* arrays = read.columns.get();
  // The x, y and z arrays share this one capsule; the deleter runs when the last of them is gone,
  // so keeping x alone keeps the whole ColumnArrays alive.
  py::capsule owner(arrays, [](void* held) { delete static_cast<vxformat::ColumnArrays*>(held); });
  // Released only once the capsule exists: had making it thrown, the unique_ptr would still free
  // the arrays. Left out, both would free them.
  read.columns.release();
  const std::size_t rows = read.rows;
  py::object z = read.values == 3 ? py::object(Column(arrays->z(), rows, owner)) : py::none();
  py::tuple titles = py::make_tuple(TitleOrNone(read.titles, 0), TitleOrNone(read.titles, 1),
                                    TitleOrNone(read.titles, 2), TitleOrNone(read.titles, 3));
  return py::make_tuple(static_cast<int>(read.status), 0, titles, read.values,
                        Column(arrays->x(), rows, owner), Column(arrays->y(), rows, owner), z);
}

// `value` is built by the caller even when it is not present, so it must be harmless to make in
// either case.
py::object OrNone(bool present, py::object value) {
  return present ? value : py::none();
}

// A finding with the fields of vxtxt check --format json.
py::dict FindingFields(const vxcheck::Finding& finding) {
  py::dict fields;
  // Line and piece numbers count from 1 here; 0 becomes None.
  fields["line"] = OrNone(finding.line > 0, py::int_(finding.line));
  fields["piece"] = OrNone(finding.piece > 0, py::int_(finding.piece));
  fields["kind"] = finding.kind;
  fields["effect"] = vxcheck::EffectName(finding.effect);
  fields["text"] = py::bytes(finding.text);
  py::list read;
  for (int v = 0; v < finding.readCount; ++v)
    read.append(finding.read[v]);
  // A data line from which no value was read gives an empty list; a finding that is not on a data
  // line gives None.
  fields["read"] = OrNone(finding.dataLine, read);
  fields["row"] = OrNone(finding.dataLine, py::int_(finding.row));
  fields["reason"] = py::bytes(finding.reason);
  return fields;
}

py::tuple Check(const varlomet::PathString& path) {
  varlomet::CheckReport check;
  {
    py::gil_scoped_release unlocked;
    check = varlomet::CheckFile(path);
  }
  // Other statuses mean that the check did not run through, so there are no findings to hand over.
  if (check.status != varlomet::Status::kRead)
    return py::make_tuple(static_cast<int>(check.status), check.error);
  py::list findings;
  for (const vxcheck::Finding& finding : check.report.findings)
    findings.append(FindingFields(finding));
  return py::make_tuple(static_cast<int>(check.status), 0, findings,
                        py::bytes(vxcheck::JsonLine(check.report.summary)),
                        py::bytes(vxcheck::ReportText(check.report)));
}

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

py::tuple Write(const varlomet::PathString& path, const std::string& mainTitle,
                const std::vector<std::string>& columnTitles,
                const std::vector<DoubleArray>& columns, std::size_t keepProblems) {
  // Comes first because the code below reads columns[0] and fills the block's three slots by
  // index.
  if (columns.size() < 2 || columns.size() > 3 || columnTitles.size() != columns.size())
    throw py::value_error("a data file holds 2 or 3 columns, each with its title");
  varlomet::Block block;
  block.mainTitle = mainTitle;
  block.width = static_cast<int>(columns.size());
  block.rows = static_cast<std::size_t>(columns[0].size());
  for (int c = 0; c < block.width; ++c) {
    // The size alone would let a 2 by 3 array pass as a column of 6 values, so the dimension is
    // tested too, also for the first column.
    if (columns[c].ndim() != 1 || static_cast<std::size_t>(columns[c].size()) != block.rows)
      throw py::value_error("the columns must be one-dimensional and of one length");
    block.columnTitles[c] = columnTitles[c];
    // Borrowed, not copied: `columns` keeps the arrays referenced until the function returns, past
    // the write. DoubleArray has made them contiguous doubles, so they can be walked by plain
    // index.
    block.columns[c] = columns[c].data();
  }
  varlomet::WriteResult result;
  {
    py::gil_scoped_release unlocked;
    result = varlomet::WriteFile(path, block, keepProblems);
  }
  // Built after the lock is held again; a problem's row may be negative, as kTitleRow or kFileRow.
  py::list problems;
  for (const varlomet::ReadBackProblem& problem : result.problems)
    problems.append(py::make_tuple(problem.row, problem.column, py::bytes(problem.reason)));
  return py::make_tuple(result.written, result.error, problems, result.moreProblems);
}

}  // namespace

// The name given here must match the extension file's module name, or Python cannot import it.
PYBIND11_MODULE(_varlomet, module) {
  module.doc() =
      "The Varlomet data file reader, check and writer of the vx~txtio filter. "
      "Use the functions of the varlomet package; these are its low-level form.";
  module.def("read", &Read, py::arg("path"),
             "read(path) -> (status, errno[, titles, values, x, y, z])");
  module.def("check", &Check, py::arg("path"),
             "check(path) -> (status, errno[, findings, summary JSON, text])");
  module.def("write", &Write, py::arg("path"), py::arg("main_title"), py::arg("column_titles"),
             py::arg("columns"), py::arg("keep_problems"),
             "write(path, main_title, column_titles, columns, keep_problems) -> "
             "(written, errno, problems, more_problems)");
  py::dict statuses;
  const char* const names[] = {
      "read",    "cannot-open",         "folder",    "device",    "not-in-format",
      "no-data", "too-many-data-lines", "no-memory", "read-error"};
  // Position stands for value: `names` must follow the order of Status, so that 3 (kDevice) gives
  // "device", and kReadError must stay the last enumerator, as the loop ends on it.
  for (int s = 0; s <= static_cast<int>(varlomet::Status::kReadError); ++s)
    statuses[py::int_(s)] = names[s];
  module.attr("STATUS_NAMES") = statuses;
  module.attr("MAX_LINE_CHARS") = vxformat::MAX_LINE_CHARS;
}
