// The runtime's data exchange between edits and UINT fields, through real
// edit controls in a hidden window: which entry is refused, and the
// message that says what the field takes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display.h"
#include "expected_messages.h"
#include "in_process_host.h"
#include "vxafx.h"

namespace {

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment.
const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

constexpr int kFirstEdit = 100;

// A window with one edit per text, ids from kFirstEdit, whose exchange
// handles them in order: DDX_Text into a field, then DDV_MinMaxUInt with
// that field's bounds where the field has any.
class Form : public CWnd {
 public:
  // The bounds are looked at only when `bounded` is true; the cases put zeros there otherwise.
  struct Field {
    std::string text;
    bool bounded;
    UINT minVal, maxVal;
  };

  // `values_` is sized from the member, since the parameter has been moved from by then. This
  // relies on `fields_` being declared before `values_`.
  explicit Form(std::vector<Field> fields) : fields_(std::move(fields)), values_(fields_.size()) {
    m_hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      // For a child window the menu argument carries the control id, by which the exchange finds
      // the edit.
      CreateWindowExA(0, "EDIT", fields_[i].text.c_str(), WS_CHILD, 0, 0, 50, 20, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstEdit + i)),
                      GetModuleHandleA(nullptr), nullptr);
    }
  }
  // Destroying the parent destroys its edits with it.
  ~Form() override { DestroyWindow(m_hWnd); }

  const std::vector<UINT>& values() const { return values_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      // The field is filled before its bounds are tested, as the test looks at the value and not
      // at the edit.
      DDX_Text(pDX, kFirstEdit + static_cast<int>(i), values_[i]);
      if (fields_[i].bounded)
        DDV_MinMaxUInt(pDX, values_[i], fields_[i].minVal, fields_[i].maxVal);
    }
  }

 private:
  std::vector<Field> fields_;
  std::vector<UINT> values_;
};

std::vector<std::string> MessageTexts() {
  std::vector<std::string> texts;
  for (const RecordedMessage& message : TheTestApp().messages)
    texts.push_back(message.text);
  return texts;
}

struct ExchangeCase {
  const char* name;
  std::vector<Form::Field> fields;
  bool passes;
  std::vector<std::string> messages;
};

TEST(DataExchange, RefusesTheFirstBadEntryNamingWhatItsFieldTakes) {
  const Form::Field seven = {"7", true, 0, 9999999};
  // Two messages are told apart. 10000000 is a number but one above 9999999, so it is out of
  // range; 4294967296 is 2^32, one more than a UINT holds, so it is refused as no whole number, as
  // is "-5". A field without bounds names the full UINT range, 0 to 4294967295.
  const ExchangeCase cases[] = {
      {"numbers within their bounds", {seven, {"9999999", true, 0, 9999999}}, true, {}},
      {"letters in a bounded field",
       {{"abc", true, 0, 9999999}},
       false,
       {EntryNotAWholeNumber(0, 9999999)}},
      {"an empty bounded field", {{"", true, 1, 3}}, false, {EntryNotAWholeNumber(1, 3)}},
      {"letters in a field without bounds, last of the exchange",
       {seven, {"x", false, 0, 0}},
       false,
       {EntryNotAWholeNumber(0, 4294967295UL)}},
      {"letters in a field without bounds, a bounded field after it",
       {{"x", false, 0, 0}, {"y", true, 1, 3}},
       false,
       {EntryNotAWholeNumber(0, 4294967295UL)}},
      {"a number above the bounds",
       {{"10000000", true, 0, 9999999}},
       false,
       {EntryOutOfRange(0, 9999999)}},
      {"beyond 32 bits",
       {{"4294967296", true, 0, 9999999}},
       false,
       {EntryNotAWholeNumber(0, 9999999)}},
      {"two bad entries: the first is the one reported",
       {seven, {"-5", true, 2, 8}, {"z", true, 0, 9}},
       false,
       {EntryNotAWholeNumber(2, 8)}},
  };
  for (const ExchangeCase& c : cases) {
    // The application object is shared and gathers messages, so each case starts from an empty
    // list.
    TheTestApp().Clear();
    Form form(c.fields);
    ASSERT_NE(form.GetSafeHwnd(), nullptr) << "no window";
    EXPECT_EQ(form.UpdateData(TRUE), c.passes ? TRUE : FALSE) << c.name;
    // Comparing the whole list also proves that a passing case is silent and that a second bad
    // entry adds no message of its own.
    EXPECT_EQ(MessageTexts(), c.messages) << c.name;
    for (const RecordedMessage& message : TheTestApp().messages)
      EXPECT_EQ(message.type, static_cast<UINT>(MB_ICONEXCLAMATION | MB_OK)) << c.name;
  }
  // Leaves no recorded message behind for the tests that follow.
  TheTestApp().Clear();
}

TEST(DataExchange, ShowsTheFieldsThenTakesTheEntriesBack) {
  Form form({{"", true, 0, 9999999}, {"", false, 0, 0}});
  ASSERT_NE(form.GetSafeHwnd(), nullptr) << "no window";
  // FALSE carries the fields to the edits: the values start at 0, so the empty edit comes to show
  // "0".
  EXPECT_TRUE(form.UpdateData(FALSE));
  char text[16] = {};
  GetDlgItemTextA(form.GetSafeHwnd(), kFirstEdit, text, sizeof text);
  EXPECT_STREQ(text, "0");
  // The blanks around the number are accepted, and 4294967295 in the second edit is the largest
  // UINT, which a signed conversion would not hold.
  SetDlgItemTextA(form.GetSafeHwnd(), kFirstEdit, " 42 ");
  SetDlgItemTextA(form.GetSafeHwnd(), kFirstEdit + 1, "4294967295");
  TheTestApp().Clear();
  EXPECT_TRUE(form.UpdateData(TRUE));
  EXPECT_TRUE(TheTestApp().messages.empty());
  EXPECT_EQ(form.values(), (std::vector<UINT>{42, 4294967295u}));
}

}  // namespace
