/*
 * Opens a file through vxcheck's opener and, when that yields null, prints the reason before
 * returning the null.
 */
#include "input_file.h"

#include "vxcheck/input_file.h"

void TellCannotOpen(const char* path, const std::string& why) {
  std::fprintf(stderr, "vxtxt: cannot open %s: %s\n", path, why.c_str());
}

std::FILE* OpenInput(const char* path) {
  vxcheck::OpenFailure failure;
  std::FILE* file = vxcheck::OpenInput(path, failure);
  if (file == nullptr)
    TellCannotOpen(path, failure.why);
  return file;
}
