// plainhost's output: one line per thing it saw, in the order it saw them.
#ifndef VX_HOST_PLAINHOST_REPORT_H
#define VX_HOST_PLAINHOST_REPORT_H

#include <string>

void Say(const std::string& line);

// An escaped text between double quotes (\n \t \r \" \\ \xHH).
std::string Quoted(const std::string& text);

#endif  // VX_HOST_PLAINHOST_REPORT_H
