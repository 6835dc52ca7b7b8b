// The range dialog's template as the filter's resources hold it, read
// item by item: its frame, and its eleven controls in their order (which
// is also the tab order) with their ids, styles and places. The labels are
// wider than they first were, so that their texts show in full; nothing
// else moved, and no label reaches into another control or out of the
// dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "in_process_host.h"
#include "vxrange.h"

namespace {

struct Item {
  DWORD style;
  int id;
  std::string className;
  std::string text;
  RECT rect;  // in dialog units: left, top, right, bottom
};

struct DialogTemplate {
  DWORD style;
  RECT rect;
  std::string caption;
  WORD pointSize;
  std::string face;
  std::vector<Item> items;
};

// Reads the parts of a DLGTEMPLATE in their order, each aligned as the
// format wants.
class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* at) : at_(at) {}

  WORD Word() {
    WORD value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  DWORD Dword() { return Word() | (static_cast<DWORD>(Word()) << 16); }
  short Short() { return static_cast<short>(Word()); }
  // A text, or an ordinal (0xFFFF and the number) spelled "#N".
  std::string TextOrOrdinal() {
    if (Word() == 0xFFFF)
      return "#" + std::to_string(Word());
    at_ -= sizeof(WORD);
    return Text();
  }
  std::string Text() {
    std::string text;
    for (WORD c; (c = Word()) != 0;)
      text += static_cast<char>(c);
    return text;
  }
  RECT Rect() {
    const short x = Short(), y = Short(), cx = Short(), cy = Short();
    return {x, y, x + cx, y + cy};
  }
  void AlignToDword(const BYTE* base) {
    while ((at_ - base) % 4 != 0)
      ++at_;
  }
  void Skip(WORD bytes) { at_ += bytes; }

 private:
  const BYTE* at_;
};

// A control's class by its name in small letters, whether the template
// names it or gives its predefined ordinal.
std::string ClassName(const std::string& spelled) {
  if (spelled == "#128")
    return "button";
  if (spelled == "#129")
    return "edit";
  if (spelled == "#130")
    return "static";
  std::string name = spelled;
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

DialogTemplate ReadTemplate(const BYTE* base) {
  TemplateReader reader(base);
  DialogTemplate dialog{};
  dialog.style = reader.Dword();
  reader.Dword();  // extended style
  const WORD count = reader.Word();
  dialog.rect = reader.Rect();
  reader.TextOrOrdinal();  // menu
  reader.TextOrOrdinal();  // class
  dialog.caption = reader.Text();
  if (dialog.style & DS_SETFONT) {
    dialog.pointSize = reader.Word();
    dialog.face = reader.Text();
  }
  for (WORD i = 0; i < count; ++i) {
    reader.AlignToDword(base);
    Item item{};
    item.style = reader.Dword();
    reader.Dword();  // extended style
    item.rect = reader.Rect();
    item.id = static_cast<short>(reader.Word());
    item.className = ClassName(reader.TextOrOrdinal());
    item.text = reader.TextOrOrdinal();
    reader.Skip(reader.Word());  // creation data
    dialog.items.push_back(item);
  }
  return dialog;
}

DialogTemplate FilterRangeTemplate() {
  HMODULE filter = LoadLibraryExA(FilterModule::kFileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(filter, nullptr);
  HRSRC found = FindResourceA(filter, MAKEINTRESOURCEA(IDD_RANGE), MAKEINTRESOURCEA(5));
  EXPECT_NE(found, nullptr);
  DialogTemplate dialog{};
  if (found != nullptr)
    dialog = ReadTemplate(static_cast<const BYTE*>(LockResource(LoadResource(filter, found))));
  FreeLibrary(filter);
  return dialog;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(RangeTemplate, KeepsItsFrameAndEveryControlInItsOrder) {
  const DialogTemplate dialog = FilterRangeTemplate();
  EXPECT_EQ(dialog.style, 0x80C800C4u);
  EXPECT_EQ(Describe(dialog.rect), "0,0 151x103");
  EXPECT_EQ(dialog.caption, "Varlomet Import");
  EXPECT_EQ(dialog.pointSize, 8);
  EXPECT_EQ(dialog.face, "Tahoma");

  // A label keeps its place and height, and its width is at least the one
  // it had.
  const struct {
    DWORD style;
    int id;
    const char* className;
    const char* text;
    const char* rect;
    bool label;
  } expected[] = {
      {0x50010001, IDOK, "button", "OK", "22,79 49x14", false},
      {0x50010000, IDCANCEL, "button", "Cancel", "83,79 49x14", false},
      {0x50020000, IDC_STATIC, "static", "First Row", "21,22 30x8", true},
      {0x50810080, IDC_FIRST_ROW, "edit", "", "21,30 28x14", false},
      {0x50020000, IDC_STATIC, "static", "Last Row", "22,50 31x8", true},
      {0x50810080, IDC_LAST_ROW, "edit", "", "21,58 28x13", false},
      {0x50020000, IDC_STATIC, "static", "First Column", "85,22 39x8", true},
      {0x50810080, IDC_FIRST_COL, "edit", "", "86,30 29x14", false},
      {0x50020000, IDC_STATIC, "static", "Last Column", "86,49 40x8", true},
      {0x50810080, IDC_LAST_COL, "edit", "", "86,57 29x13", false},
      {0x50020000, IDC_STATIC, "static", "Enter rows and columns", "35,7 84x9", true},
  };
  ASSERT_EQ(dialog.items.size(), std::size(expected));
  for (std::size_t i = 0; i < dialog.items.size(); ++i) {
    const Item& item = dialog.items[i];
    const auto& want = expected[i];
    SCOPED_TRACE("control " + std::to_string(i + 1) + " \"" + want.text + "\"");
    EXPECT_EQ(item.style, want.style);
    EXPECT_EQ(item.id, want.id);
    EXPECT_EQ(item.className, want.className);
    EXPECT_EQ(item.text, want.text);
    if (!want.label) {
      EXPECT_EQ(Describe(item.rect), want.rect);
      continue;
    }
    RECT first{};
    std::sscanf(want.rect, "%ld,%ld %ldx%ld", &first.left, &first.top, &first.right, &first.bottom);
    EXPECT_EQ(item.rect.left, first.left);
    EXPECT_EQ(item.rect.top, first.top);
    EXPECT_EQ(item.rect.bottom - item.rect.top, first.bottom);
    EXPECT_GE(item.rect.right - item.rect.left, first.right);
  }
}

TEST(RangeTemplate, NoLabelReachesIntoAnotherControlOrOutOfTheDialog) {
  const DialogTemplate dialog = FilterRangeTemplate();
  const RECT inside{0, 0, dialog.rect.right, dialog.rect.bottom};
  for (const Item& label : dialog.items) {
    if (label.className != "static")
      continue;
    SCOPED_TRACE("label \"" + label.text + "\" at " + Describe(label.rect));
    EXPECT_LE(label.rect.right, inside.right);
    EXPECT_LE(label.rect.bottom, inside.bottom);
    for (const Item& other : dialog.items) {
      if (&other == &label)
        continue;
      EXPECT_FALSE(Overlap(label.rect, other.rect))
          << "\"" << other.text << "\" (" << other.id << ") at " << Describe(other.rect);
    }
  }
}

}  // namespace
