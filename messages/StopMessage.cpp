#include "StopMessage.h"

#include "vxafx.h"

namespace {

// The most that wsprintfA writes, so that no path can overrun a message.
constexpr int kTextSize = 1024;

}  // namespace

void ShowStop(const char* text) {
  AfxMessageBox(text, MB_ICONSTOP, 0);
}

void ShowStopWithPath(const char* format, const char* path) {
  char text[kTextSize];
  wsprintfA(text, format, path != nullptr ? path : "");
  ShowStop(text);
}
