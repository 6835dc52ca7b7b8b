// Seeded random data files and lines full of what the rules turn on:
// numeric characters, blanks, tabs, commas, e and w, quotes, CR, LF, Ctrl-Z,
// zero bytes, lines around 100 characters, final lines with and without LF.
#ifndef VX_TESTS_FORMAT_NASTY_FILES_H
#define VX_TESTS_FORMAT_NASTY_FILES_H

#include <cstdint>
#include <random>
#include <string>

class NastyFiles {
 public:
  explicit NastyFiles(std::uint32_t seed) : random_(seed) {}

  std::string File();
  // A file of mostly regular data lines, the kind the fast parsers take:
  // the export's "%f" lines of two or three values, blank-separated lines,
  // long numbers, and lines that almost fit, with the odd zero byte, CR,
  // Ctrl-Z or long line among them.
  std::string RegularFile();
  // One line of text as the parsers see it (no zero byte in it).
  std::string DataLine();
  // A token that opens with a number of some odd form.
  std::string Number();

 private:
  std::uint32_t Below(std::uint32_t n) { return random_() % n; }
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }
  char Pick(const char* characters);

  std::string Digits(std::uint32_t maxCount);
  std::string Separator();
  std::string LineEnd();
  std::string FirstLine();
  std::string TitleLine();
  std::string NumbersLine();
  std::string JunkLine();
  std::string RegularValue();
  std::string RegularLine(int values);
  std::string AlmostRegular(std::string line);

  std::mt19937 random_;
};

#endif  // VX_TESTS_FORMAT_NASTY_FILES_H
