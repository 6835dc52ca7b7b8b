#include "datafile.h"

bool IsNumericChar(unsigned char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}
bool IsThreeValueLine(std::string_view) {
  return false;
}
int ScanHeader(std::FILE*, HeaderInfo&) {
  return 0;
}
std::size_t ReadDataLines(std::FILE*, double*, double*, double*, bool, std::size_t) {
  return 0;
}
void ParseTwoValues(std::string_view, double&, double&) {}
void ParseThreeValues(std::string_view, double&, double&, double&) {}
