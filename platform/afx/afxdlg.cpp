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
  return !dx.Failed();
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

// RT_DIALOG, in its 8-bit form whatever the build's character set.
const LPCSTR kDialogResource = MAKEINTRESOURCEA(5);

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

// The parent if there is one, else the application's main window, else the
// thread's active window; always the top-level window that holds it, since
// only a top-level window can own a dialog.
HWND CDialog::OwnerWindow() const {
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  if (owner == nullptr) {
    CWnd* mainWnd = AfxGetMainWnd();
    owner = mainWnd != nullptr ? mainWnd->m_hWnd : nullptr;
  }
  if (owner == nullptr)
    owner = GetActiveWindow();
  if (owner == nullptr || !IsWindow(owner))
    return nullptr;
  HWND root = GetAncestor(owner, GA_ROOT);
  return root != nullptr ? root : owner;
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

  HWND owner = OwnerWindow();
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

// Our own wording for the two refusals.
constexpr char kNotAWholeNumber[] = "Please enter a whole number from 0 to 4294967295.";
constexpr char kOutOfRange[] = "Please enter a whole number between %u and %u.";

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

void Refuse(CDataExchange* pDX, const char* message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION | MB_OK, 0);
  pDX->Fail();
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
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
    Refuse(pDX, kNotAWholeNumber);
    return;
  }
  value = entered;
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate || pDX->Failed())
    return;
  if (minVal <= value && value <= maxVal)
    return;
  char text[128];
  wsprintfA(text, kOutOfRange, minVal, maxVal);
  Refuse(pDX, text);
}
