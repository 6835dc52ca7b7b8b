// Windows and modal dialogs: the window wrapper, the dialog's own modal
// loop, and the exchange between a dialog's controls and its fields.
#include "vxafx.h"

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() = default;

void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
  *phWnd = ::GetDlgItem(m_hWnd, nID);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  dx.SettleNotANumber();
  return !dx.Failed();
}

namespace {

// The work area of the monitor that holds most of `window`, or of the
// primary monitor.
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  HMONITOR handle = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
  if (handle != nullptr && GetMonitorInfoA(handle, &monitor))
    return monitor.rcWork;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// The start that centres a length on [low, high) and keeps it inside
// [areaLow, areaHigh) as far as it fits.
LONG CentredStart(LONG low, LONG high, LONG length, LONG areaLow, LONG areaHigh) {
  LONG start = low + (high - low - length) / 2;
  if (start + length > areaHigh)
    start = areaHigh - length;
  if (start < areaLow)
    start = areaLow;
  return start;
}

}  // namespace

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  HWND owner = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : GetWindow(m_hWnd, GW_OWNER);
  const RECT area = WorkAreaOf(owner != nullptr ? owner : m_hWnd);
  RECT centre = area;
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner))
    GetWindowRect(owner, &centre);
  RECT window;
  GetWindowRect(m_hWnd, &window);
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  const LONG x = CentredStart(centre.left, centre.right, width, area.left, area.right);
  const LONG y = CentredStart(centre.top, centre.bottom, height, area.top, area.bottom);
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

// The help is the application's: the one of the current module state, the
// caller's when a DLL did not switch the state.
void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (CWinApp* app = AfxGetApp())
    app->WinHelp(dwData, nCmd);
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) {
  return FALSE;
}

// A WM_QUIT ends the loop too; it is posted again for the loop it was meant
// for, and the window ends as if cancelled.
int CWnd::RunModalLoop() {
  m_bContinueModal = true;
  MSG msg;
  while (m_bContinueModal) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      if (got == 0)
        PostQuitMessage(static_cast<int>(msg.wParam));
      EndModalLoop(IDCANCEL);
      break;
    }
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return m_nModalResult;
}

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  m_bContinueModal = false;
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->m_pMainWnd : nullptr;
}

namespace {

BOOL CALLBACK TakeForemostWindow(HWND window, LPARAM found) {
  if (!IsWindowVisible(window) || !IsWindowEnabled(window))
    return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The thread's top-level windows come in the order the system keeps them,
// the one on top first.
HWND ForemostThreadWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &TakeForemostWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

HWND AfxGetSafeOwner(HWND hParent) {
  HWND owner = hParent;
  if (owner == nullptr) {
    CWnd* mainWnd = AfxGetMainWnd();
    owner = mainWnd != nullptr ? mainWnd->m_hWnd : nullptr;
  }
  if (owner == nullptr)
    owner = GetActiveWindow();
  if (owner == nullptr)
    owner = ForemostThreadWindow();
  if (owner == nullptr || !IsWindow(owner))
    return nullptr;
  HWND root = GetAncestor(owner, GA_ROOT);
  return root != nullptr ? root : owner;
}

namespace {

// RT_DIALOG, in its 8-bit form whatever the build's character set.
const LPCSTR kDialogResource = MAKEINTRESOURCEA(5);

// Where a template places its dialog, from either form of the template
// (DLGTEMPLATEEX begins with the version 1 and the signature 0xFFFF).
struct TemplatePlacement {
  DWORD style;
  short x;
  short y;
};

TemplatePlacement PlacementOf(LPCDLGTEMPLATEA dialogTemplate) {
  const auto* words = reinterpret_cast<const WORD*>(dialogTemplate);
  if (words[0] == 1 && words[1] == 0xFFFF) {
    // dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y.
    DWORD style;
    CopyMemory(&style, words + 6, sizeof style);
    return {style, static_cast<short>(words[9]), static_cast<short>(words[10])};
  }
  return {dialogTemplate->style, dialogTemplate->x, dialogTemplate->y};
}

// A template at 0, 0 leaves the place to the class library, which centres
// the dialog on its owner; DS_CENTER asks the system instead.
bool LeavesPlaceToUs(LPCDLGTEMPLATEA dialogTemplate) {
  const TemplatePlacement placement = PlacementOf(dialogTemplate);
  return placement.x == 0 && placement.y == 0 && (placement.style & DS_CENTER) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate),
      m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)),
      m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  if (m_hWnd != nullptr)
    DestroyWindow(m_hWnd);
}

// The template is looked up through the current resource handle, so a DLL
// that shows its own dialog makes its own module current for resources
// first.
INT_PTR CDialog::DoModal() {
  HINSTANCE resources = AfxGetResourceHandle();
  HRSRC found = FindResourceA(resources, m_lpszTemplateName, kDialogResource);
  HGLOBAL loaded = found != nullptr ? LoadResource(resources, found) : nullptr;
  auto* dialogTemplate =
      static_cast<LPCDLGTEMPLATEA>(loaded != nullptr ? LockResource(loaded) : nullptr);
  if (dialogTemplate == nullptr)
    return -1;

  m_bCentreOnOpen = LeavesPlaceToUs(dialogTemplate);
  CWinApp* app = AfxGetApp();
  if (app != nullptr)
    app->EnableModeless(FALSE);
  HWND owner = AfxGetSafeOwner(m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr);
  const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
  if (disableOwner)
    EnableWindow(owner, FALSE);
  m_nModalResult = -1;
  HWND window = CreateDialogIndirectParamA(resources, dialogTemplate, owner, &CDialog::DialogProc,
                                           reinterpret_cast<LPARAM>(this));
  if (window != nullptr) {
    ShowWindow(window, SW_SHOWNORMAL);
    RunModalLoop();
    // Hidden before the owner is active again, so that the owner, not some
    // other window, gets the activation back.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (disableOwner)
    EnableWindow(owner, TRUE);
  if (window != nullptr) {
    if (owner != nullptr && GetActiveWindow() == window)
      SetActiveWindow(owner);
    DestroyWindow(window);
  }
  m_hWnd = nullptr;
  if (app != nullptr)
    app->EnableModeless(TRUE);
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  EndModalLoop(nResult);
}

// F1 anywhere in the dialog is the request for its help.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (m_hWnd == nullptr)
    return FALSE;
  const bool inDialog = pMsg->hwnd == m_hWnd || IsChild(m_hWnd, pMsg->hwnd);
  if (inDialog && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1) {
    OnCommandHelp();
    return TRUE;
  }
  return IsDialogMessageA(m_hWnd, pMsg);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE))
    return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

// In 32 bits: a help id above the resource range wraps round to a small
// context.
void CDialog::OnCommandHelp() {
  if (m_nIDHelp != 0)
    WinHelp(static_cast<DWORD>(HID_BASE_RESOURCE + m_nIDHelp), HELP_CONTEXT);
}

// Escape and the close box come as IDCANCEL, Enter as the default button.
BOOL CDialog::OnCommand(WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (code != BN_CLICKED)
    return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
    dialog->m_hWnd = hWnd;
    // Before it is shown, and before OnInitDialog, which may place it
    // itself.
    if (dialog->m_bCentreOnOpen)
      dialog->CenterWindow();
    return dialog->OnInitDialog();
  }
  auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrA(hWnd, DWLP_USER));
  if (dialog == nullptr)
    return FALSE;
  if (nMsg == WM_COMMAND)
    return dialog->OnCommand(wParam);
  return FALSE;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = nullptr;
  m_pDlgWnd->GetDlgItem(nIDC, &control);
  if (control == nullptr)
    m_bFailed = TRUE;
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  m_bEditLastControl = control != nullptr;
  return control;
}

void CDataExchange::Fail() {
  m_bFailed = TRUE;
  if (m_hWndLastControl == nullptr)
    return;
  SetFocus(m_hWndLastControl);
  if (m_bEditLastControl)
    SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
}

namespace {

// Our own wording for the two refusals: an entry that is no number, and a
// number outside its field's bounds.
constexpr char kNotAWholeNumber[] = "Please enter a whole number from %u to %u.";
constexpr char kOutOfRange[] = "Please enter a whole number between %u and %u.";

void Refuse(CDataExchange* pDX, const char* format, UINT minVal, UINT maxVal) {
  char text[128];
  wsprintfA(text, format, minVal, maxVal);
  AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK, 0);
  pDX->Fail();
}

}  // namespace

void CDataExchange::DeferNotANumber(UINT typeMin, UINT typeMax) {
  m_bFailed = TRUE;
  m_bNotANumber = TRUE;
  m_typeMin = typeMin;
  m_typeMax = typeMax;
}

BOOL CDataExchange::SettleNotANumber(UINT minVal, UINT maxVal) {
  if (!m_bNotANumber)
    return FALSE;
  m_bNotANumber = FALSE;
  Refuse(this, kNotAWholeNumber, minVal, maxVal);
  return TRUE;
}

void CDataExchange::SettleNotANumber() {
  SettleNotANumber(m_typeMin, m_typeMax);
}

namespace {

// Blanks around the digits are allowed; a sign, anything else, or a value
// beyond 32 bits is not.
bool ParseUInt(const char* text, UINT& value) {
  while (*text == ' ' || *text == '\t')
    ++text;
  unsigned long long number = 0;
  const char* digits = text;
  for (; *text >= '0' && *text <= '9'; ++text) {
    number = number * 10 + static_cast<unsigned>(*text - '0');
    if (number > 0xFFFFFFFFull)
      return false;
  }
  if (text == digits)
    return false;
  while (*text == ' ' || *text == '\t')
    ++text;
  if (*text != '\0')
    return false;
  value = static_cast<UINT>(number);
  return true;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  // A refusal still waiting for bounds had none: its exchange is over.
  pDX->SettleNotANumber();
  if (pDX->Failed())
    return;
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (control == nullptr)
    return;
  // Longer than any 32-bit number with blanks around it: refused unread.
  char text[64];
  if (!pDX->m_bSaveAndValidate) {
    wsprintfA(text, "%u", value);
    SetWindowTextA(control, text);
    return;
  }
  const int length = GetWindowTextLengthA(control);
  UINT entered = 0;
  if (length >= static_cast<int>(sizeof text) ||
      GetWindowTextA(control, text, sizeof text) != length || !ParseUInt(text, entered)) {
    pDX->DeferNotANumber(0, 0xFFFFFFFFu);
    return;
  }
  value = entered;
}

// Right after its field's DDX_Text: a refusal of that entry waits for
// these bounds.
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate || pDX->SettleNotANumber(minVal, maxVal) || pDX->Failed())
    return;
  if (minVal <= value && value <= maxVal)
    return;
  Refuse(pDX, kOutOfRange, minVal, maxVal);
}
