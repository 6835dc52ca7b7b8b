#include "StopMessage.h"

#include <cstdlib>
#include <cstring>

#include "vxafx.h"

namespace {

// Room for every message with a path of ordinary length; a longer one is
// composed on the heap.
constexpr std::size_t kStackTextSize = 1024;

const char* TextAt(std::initializer_list<const char*> texts, std::size_t index) {
  if (index >= texts.size())
    return "";
  const char* text = texts.begin()[index];
  return text != nullptr ? text : "";
}

// Walks `format`, copying it and the texts in place of its "%s" into `out`
// (when given) up to `capacity` characters; returns the full length either
// way, the terminator not counted.
std::size_t Compose(const char* format, std::initializer_list<const char*> texts, char* out,
                    std::size_t capacity) {
  std::size_t length = 0;
  std::size_t next = 0;
  auto append = [&](const char* text, std::size_t count) {
    if (out != nullptr && length < capacity) {
      const std::size_t room = capacity - length;
      std::memcpy(out + length, text, count < room ? count : room);
    }
    length += count;
  };
  for (const char* c = format; *c != '\0'; ++c) {
    if (c[0] == '%' && c[1] == 's') {
      const char* text = TextAt(texts, next++);
      append(text, std::strlen(text));
      ++c;
    } else {
      append(c, 1);
    }
  }
  return length;
}

}  // namespace

void ShowStop(const char* text) {
  AfxMessageBox(text, MB_ICONSTOP, 0);
}

void ShowStopWith(const char* format, std::initializer_list<const char*> texts) {
  char stackText[kStackTextSize];
  const std::size_t length = Compose(format, texts, nullptr, 0);
  char* text = stackText;
  std::size_t capacity = sizeof stackText - 1;
  if (length > capacity) {
    if (char* heapText = static_cast<char*>(std::malloc(length + 1))) {
      text = heapText;
      capacity = length;
    }
  }
  // Without the memory for all of it, the most that fits is still told.
  const std::size_t written = Compose(format, texts, text, capacity);
  text[written < capacity ? written : capacity] = '\0';
  ShowStop(text);
  if (text != stackText)
    std::free(text);
}

void ShowStopWithPath(const char* format, const char* path) {
  ShowStopWith(format, {path});
}
