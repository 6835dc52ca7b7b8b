#include "dialog_driver.h"

#include <cstdio>
#include <sstream>

#include "console.h"
#include "thread_windows.h"
#include "vxrange.h"

namespace {

constexpr UINT kTickMs = 20;
constexpr char kRangeCaption[] = "Varlomet Import";

// The range dialog's controls as the trace names them.
struct Control {
  int id;
  const char* name;
};
constexpr Control kControls[] = {
    {IDOK, "ok"},
    {IDCANCEL, "cancel"},
    {IDC_FIRST_ROW, "first-row"},
    {IDC_LAST_ROW, "last-row"},
    {IDC_FIRST_COL, "first-col"},
    {IDC_LAST_COL, "last-col"},
};

struct NamedKey {
  const char* name;
  UINT key;
};
constexpr NamedKey kKeys[] = {
    {"tab", VK_TAB},
    {"enter", VK_RETURN},
    {"esc", VK_ESCAPE},
    {"f1", VK_F1},
};

bool ParseStep(const std::string& word, DialogStep& step) {
  for (const NamedKey& named : kKeys) {
    if (word == named.name) {
      step = {DialogStep::Kind::kKey, named.key, {}};
      return true;
    }
  }
  const std::size_t equals = word.find('=');
  const std::string head = word.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
  if (equals == std::string::npos) {
    if (word == "close")
      step = {DialogStep::Kind::kClose, 0, {}};
    else if (word == "ok" || word == "cancel")
      step = {DialogStep::Kind::kClick, static_cast<UINT>(word == "ok" ? IDOK : IDCANCEL), {}};
    else if (word == "focus")
      step = {DialogStep::Kind::kFocus, 0, {}};
    else if (word == "owner")
      step = {DialogStep::Kind::kOwner, 0, {}};
    else
      return false;
    return true;
  }
  if (head == "type")
    step = {DialogStep::Kind::kType, 0, value};
  else if (head == "signal" && !value.empty())
    step = {DialogStep::Kind::kSignal, 0, value};
  else if (head == "await" && !value.empty())
    step = {DialogStep::Kind::kAwait, 0, value};
  else
    return false;
  return true;
}

HWND FindRangeDialog(const std::vector<HWND>& dialogs) {
  for (HWND dialog : dialogs) {
    if (WindowText(dialog) == kRangeCaption)
      return dialog;
  }
  return nullptr;
}

// A key goes down and up in the window that has the focus, as a keyboard
// would deliver it.
void PressKey(HWND target, UINT key) {
  const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
  PostMessageA(target, WM_KEYDOWN, key, 1 | (scan << 16));
  PostMessageA(target, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

// Selects the whole text, rubs it out and types the new one.
void TypeText(HWND edit, const std::string& text) {
  SendMessageA(edit, EM_SETSEL, 0, -1);
  PostMessageA(edit, WM_CHAR, VK_BACK, 1);
  for (char c : text)
    PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool ParseDialogKeys(const std::string& script, std::vector<DialogStep>& steps, std::string& bad) {
  std::istringstream words(script);
  std::string word;
  while (words >> word) {
    DialogStep step{DialogStep::Kind::kFocus, 0, {}};
    if (!ParseStep(word, step)) {
      bad = word;
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

DialogDriver::DialogDriver(const DialogAnswer& answer, Trace& trace, bool armed)
    : answer_(answer), trace_(trace) {
  if (answer_.kind == DialogAnswer::Kind::kRange) {
    answer_.steps = {{DialogStep::Kind::kFill, 0, {}},
                     {DialogStep::Kind::kClick, static_cast<UINT>(IDOK), {}}};
  } else if (answer_.kind == DialogAnswer::Kind::kCancel) {
    answer_.steps = {{DialogStep::Kind::kClick, static_cast<UINT>(IDCANCEL), {}}};
  }
  if (armed)
    ticker_.emplace(kTickMs, [this] { Tick(); });
}

// A step can open a message box, whose own loop ticks again: the inner
// ticks only answer the box.
void DialogDriver::Tick() {
  std::vector<HWND> dialogs = ThreadDialogs();
  HWND rangeDialog = FindRangeDialog(dialogs);
  const bool automated = answer_.kind != DialogAnswer::Kind::kPerson;
  if (automated && AnswerOtherDialogs(dialogs, rangeDialog))
    return;
  if (inTick_ || rangeDialog == nullptr || !IsWindowEnabled(rangeDialog))
    return;
  inTick_ = true;
  if (rangeDialog != opened_)
    NoteOpened(rangeDialog);
  if (nextStep_ < answer_.steps.size()) {
    if (Take(rangeDialog, answer_.steps[nextStep_]))
      ++nextStep_;
  } else if (automated && !leftOpen_) {
    // The answer is over and the dialog still open (an entry was
    // refused): Cancel, so that the import never waits for a person.
    leftOpen_ = true;
    trace_.Event("dialog-left-open");
    PostMessageA(GetDlgItem(rangeDialog, IDCANCEL), BM_CLICK, 0, 0);
  }
  inTick_ = false;
}

// Every other dialog of the thread (a message box of a run that shows
// them, or a dialog that is not the filter's) is closed as a person would
// close it; true when there was one.
bool DialogDriver::AnswerOtherDialogs(const std::vector<HWND>& dialogs, HWND rangeDialog) {
  bool found = false;
  for (HWND dialog : dialogs) {
    if (dialog == rangeDialog)
      continue;
    found = true;
    bool seen = false;
    for (HWND answered : answered_)
      seen = seen || answered == dialog;
    if (seen)
      continue;
    answered_.push_back(dialog);
    trace_.Event("other-dialog " + TraceText(WindowText(dialog).c_str()));
    TellOfClosedMessageBox(dialog);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
  }
  return found;
}

// A message box that a run without --trace shows is closed unread by any
// person: its text goes to the console instead, as without a display.
void DialogDriver::TellOfClosedMessageBox(HWND dialog) const {
  HWND text = GetDlgItem(dialog, kMessageBoxTextId);
  if (trace_.mode() != Trace::Mode::kShow || text == nullptr)
    return;
  TellOfMessage(WindowText(text).c_str());
}

void DialogDriver::NoteOpened(HWND dialog) {
  opened_ = dialog;
  std::string event = "dialog";
  for (int id : {IDC_FIRST_ROW, IDC_LAST_ROW, IDC_FIRST_COL, IDC_LAST_COL})
    event += " " + WindowText(GetDlgItem(dialog, id));
  trace_.Event(event);
}

// False when the step is not done yet and is to be taken again.
bool DialogDriver::Take(HWND dialog, const DialogStep& step) {
  HWND focus = GetFocus();
  HWND target = focus != nullptr ? focus : dialog;
  switch (step.kind) {
    case DialogStep::Kind::kKey:
      PressKey(target, step.key);
      break;
    case DialogStep::Kind::kType:
      TypeText(target, step.text);
      break;
    case DialogStep::Kind::kClose:
      PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case DialogStep::Kind::kClick:
      PostMessageA(GetDlgItem(dialog, static_cast<int>(step.key)), BM_CLICK, 0, 0);
      break;
    case DialogStep::Kind::kFocus:
      RecordFocus(dialog);
      break;
    case DialogStep::Kind::kOwner:
      RecordOwner(dialog);
      break;
    case DialogStep::Kind::kSignal:
      if (std::FILE* file = std::fopen(step.text.c_str(), "wb"))
        std::fclose(file);
      break;
    case DialogStep::Kind::kAwait:
      return FileExists(step.text);
    case DialogStep::Kind::kFill:
      Fill(dialog);
      break;
  }
  return true;
}

void DialogDriver::Fill(HWND dialog) {
  const std::pair<int, unsigned> values[] = {
      {IDC_FIRST_ROW, answer_.firstRow},
      {IDC_LAST_ROW, answer_.lastRow},
      {IDC_FIRST_COL, answer_.firstColumn},
      {IDC_LAST_COL, answer_.lastColumn},
  };
  for (const auto& [id, value] : values)
    SetDlgItemTextA(dialog, id, std::to_string(value).c_str());
}

// "focus NAME", and for an edit the selection "START-END" in characters.
void DialogDriver::RecordFocus(HWND dialog) {
  HWND focus = GetFocus();
  std::string name = focus == nullptr ? "none" : focus == dialog ? "dialog" : "other";
  bool edit = false;
  for (const Control& control : kControls) {
    if (focus != nullptr && focus == GetDlgItem(dialog, control.id)) {
      name = control.name;
      edit = control.id != IDOK && control.id != IDCANCEL;
    }
  }
  if (edit) {
    DWORD start = 0, end = 0;
    SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    name += " " + std::to_string(start) + "-" + std::to_string(end);
  }
  trace_.Event("focus " + name);
}

// "owner disabled" while a modal dialog is up: its owner takes no input.
void DialogDriver::RecordOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  trace_.Event(owner == nullptr         ? "owner none"
               : IsWindowEnabled(owner) ? "owner enabled"
                                        : "owner disabled");
}
