// vxafx: the project's own small runtime with the application-framework
// names and signatures that the filter and the host are written against
// (module state, application object, message box, wait cursor, modal
// dialogs with their data exchange, and the regular-DLL start-up). It is a
// shared DLL, vxafx.dll, that the host and the filter both load, so that
// "the caller's module state" is one object shared across module
// boundaries, as it is with the shared class library.
//
// A regular DLL also links the static start-up library vxafx_regular_dll,
// which gives it its own module state, extension record, DllMain and entry
// point (see the declarations at the end of this header).
#ifndef VX_PLATFORM_AFX_VXAFX_H
#define VX_PLATFORM_AFX_VXAFX_H

#include <windows.h>

#ifdef VXAFX_BUILD
#define AFX_API __declspec(dllexport)
#else
#define AFX_API __declspec(dllimport)
#endif

#define AFX_DLL_VERSION 0x0600

// Help contexts of resources (dialogs) lie this far above their ids.
#define HID_BASE_RESOURCE 0x00020000UL

class CWinApp;
class CWnd;
class CDataExchange;
class CDynLinkLibrary;
struct AFX_MODULE_STATE;

// Message maps: the classes keep MFC's declarations; no entry is used.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* pBaseMap;
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP_ENTRY _messageEntries[]; \
  static const AFX_MSGMAP messageMap;              \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const {                                              \
    return &theClass::messageMap;                                                                  \
  }                                                                                                \
  const AFX_MSGMAP theClass::messageMap = {&baseClass::messageMap, &theClass::_messageEntries[0]}; \
  const AFX_MSGMAP_ENTRY theClass::_messageEntries[] = {
#define END_MESSAGE_MAP() \
  { 0 }                   \
  }                       \
  ;

class AFX_API CObject {
 public:
  virtual ~CObject();

 protected:
  CObject() = default;
};

class AFX_API CCmdTarget : public CObject {
 public:
  // Through the current module state's application object (DoWaitCursor);
  // when the state has none, the runtime keeps the wait cursor itself in
  // the same way, so that a host not built on it shows it too.
  void BeginWaitCursor();
  void EndWaitCursor();

  virtual const AFX_MSGMAP* GetMessageMap() const;

 protected:
  static const AFX_MSGMAP messageMap;
};

class AFX_API CWinThread : public CCmdTarget {
 public:
  virtual BOOL InitInstance();
  virtual int ExitInstance();

  // The window that owns the thread's dialogs when they name no parent.
  CWnd* m_pMainWnd = nullptr;

  DECLARE_MESSAGE_MAP()
};

class AFX_API CWinApp : public CWinThread {
 public:
  // Registers this object as the application of the current module state.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // How a message box is shown; AfxMessageBox comes here.
  virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  // nCode 1 begins, -1 ends, 0 restores the wait cursor.
  virtual void DoWaitCursor(int nCode);
  // The application's help, asked for a context.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  // Told FALSE before a modal dialog whose template was found is created,
  // and TRUE after it has gone (or failed to be created).
  virtual void EnableModeless(BOOL bEnable);

  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = 0;
  // Owned by the application object (freed with it); settled from the
  // module's file name by AfxWinInit when the constructor was given none.
  LPCSTR m_pszAppName = nullptr;

 protected:
  int m_nWaitCursorCount = 0;
  HCURSOR m_hcurWaitCursorRestore = nullptr;

 private:
  // The state this object registered in, so that it leaves the same one
  // whichever state is current when it is destroyed.
  AFX_MODULE_STATE* m_pRegisteredState;

  DECLARE_MESSAGE_MAP()
};

// A window of the class library: a wrapper of a window handle. Only what
// the dialogs need is here.
class AFX_API CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  void GetDlgItem(int nID, HWND* phWnd) const;

  // Centres the window on its owner (or on pAlternateOwner), or on the
  // screen's work area when the owner is hidden or minimised, and keeps it
  // within that work area.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  // Runs DoDataExchange towards the fields (TRUE) or towards the controls
  // (FALSE); FALSE when an entry was refused.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Asks the application's help for a context.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  // TRUE when the message was handled and must not be dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  HWND m_hWnd = nullptr;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);

  // The modal loop: dispatches the thread's messages until EndModalLoop.
  int RunModalLoop();
  virtual void EndModalLoop(int nResult);

  int m_nModalResult = -1;
  bool m_bContinueModal = false;

  DECLARE_MESSAGE_MAP()
};

// A modal dialog made from a template in the current resource module.
class AFX_API CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // IDOK or IDCANCEL as the dialog ended; -1 when the template is missing
  // or the dialog cannot be created. The owner is AfxGetSafeOwner of the
  // parent; a template at 0, 0 opens centred on it.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Help context HID_BASE_RESOURCE + m_nIDHelp; the template id unless the
  // class says otherwise.
  UINT m_nIDHelp;

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnCommandHelp();

  LPCSTR m_lpszTemplateName;
  CWnd* m_pParentWnd;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
  BOOL OnCommand(WPARAM wParam);

  // The template leaves the position to the class library (0, 0): the
  // dialog is centred on its owner when it opens.
  bool m_bCentreOnOpen = false;

  DECLARE_MESSAGE_MAP()
};

// One exchange between a dialog's controls and its fields. A refused entry
// has had its message shown and its control the focus; everything after it
// in the exchange is skipped, so the first refusal is the only one.
class AFX_API CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  // The control with the id, for the exchanges that follow; null (and the
  // exchange failed) when the dialog has none.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Refuses the last prepared control: the focus goes there (an edit's
  // text selected) and the exchange stops.
  void Fail();
  BOOL Failed() const { return m_bFailed; }

  // An entry that is no number at all stops the exchange at once, but its
  // message waits for the bounds of its field: the validation that follows
  // its exchange names them (SettleNotANumber with its bounds). Any other
  // step, or the end of the exchange, settles it with the bounds of the
  // type itself.
  void DeferNotANumber(UINT typeMin, UINT typeMax);
  // Shows the waiting refusal with the bounds given; FALSE when none waits.
  BOOL SettleNotANumber(UINT minVal, UINT maxVal);
  // With the bounds of the type, as deferred.
  void SettleNotANumber();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

 private:
  BOOL m_bFailed = FALSE;
  BOOL m_bNotANumber = FALSE;
  UINT m_typeMin = 0;
  UINT m_typeMax = 0;
};

// A UINT field and an edit control: decimal text in the control; on saving,
// text that is not an unsigned 32-bit whole number is refused, with a
// message that names the bounds of the DDV_MinMaxUInt that follows for the
// same field (or 0 to 4294967295 when none follows).
AFX_API void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// On saving, refuses a value outside minVal to maxVal (inclusive).
AFX_API void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);

AFX_API CWnd* AfxGetMainWnd();

// The window that is to own a message box or a modal dialog: hParent if
// given, else the application's main window, else the thread's active
// window, else the thread's foremost visible and enabled top-level window
// (a host that is not built on this runtime has no main window here);
// always the top-level window that holds it. Null when there is none.
AFX_API HWND AfxGetSafeOwner(HWND hParent);

struct AFX_API AFX_MODULE_STATE {
  AFX_MODULE_STATE(BOOL bDLL, WNDPROC pfnAfxWndProc = nullptr, DWORD dwVersion = AFX_DLL_VERSION);
  virtual ~AFX_MODULE_STATE();

  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  LPCSTR m_lpszCurrentAppName = nullptr;
  BOOL m_bDLL;
  BOOL m_bSystem = FALSE;
  WNDPROC m_pfnAfxWndProc;
  DWORD m_dwVersion;
  // The resource modules linked into this state (CDynLinkLibrary).
  CDynLinkLibrary* m_libraryList = nullptr;
};

// The module state of a regular DLL. Defined inline so that its window
// procedure is the one of the DLL that holds it (AfxWndProcDllStatic comes
// from that DLL's start-up library).
LRESULT CALLBACK AfxWndProcDllStatic(HWND, UINT, WPARAM, LPARAM);
struct _AFX_DLL_MODULE_STATE : AFX_MODULE_STATE {
  _AFX_DLL_MODULE_STATE() : AFX_MODULE_STATE(TRUE, AfxWndProcDllStatic, AFX_DLL_VERSION) {}
};

// The class library's data for one thread: which module state is current,
// the one that the regular-DLL start-up makes current again when it is
// done, and the lock count of the temporary objects.
struct AFX_API _AFX_THREAD_STATE {
  AFX_MODULE_STATE* m_pModuleState = nullptr;  // null: the process's own state
  AFX_MODULE_STATE* m_pPrevModuleState = nullptr;
  int m_nTempMapLock = 0;
};

// The calling thread's state, created on first use; null only when memory
// for it cannot be had.
AFX_API _AFX_THREAD_STATE* AfxGetThreadState();

struct AFX_API AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

class AFX_API CDynLinkLibrary : public CCmdTarget {
 public:
  // Links itself into the current module state's list of resource modules.
  CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;

  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
  CDynLinkLibrary* m_pNextDLL = nullptr;
  AFX_MODULE_STATE* m_pOwnerState = nullptr;
};

// The thread's current module state; the process's own (the executable's)
// when nothing else was made current.
AFX_API AFX_MODULE_STATE* AfxGetModuleState();
// Makes pNewState current (null: the process's own) and returns the one
// that was current.
AFX_API AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState);

// Keeps a module state current for the lifetime of the object.
class AFX_MAINTAIN_STATE {
 public:
  explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* pNewState)
      : m_pPrevModuleState(AfxSetModuleState(pNewState)) {}
  ~AFX_MAINTAIN_STATE() { AfxSetModuleState(m_pPrevModuleState); }
  AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
  AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};

AFX_API CWinApp* AfxGetApp();
AFX_API HINSTANCE AfxGetInstanceHandle();
AFX_API HINSTANCE AfxGetResourceHandle();
AFX_API void AfxSetResourceHandle(HINSTANCE hInstResource);

// The name of the current module state's application; the executable's
// file name without folder and extension when the state has none.
AFX_API LPCSTR AfxGetAppName();

// Through the current module state's application object. When the state
// has none (the caller is not built on this runtime), the box is owned by
// AfxGetSafeOwner(null) and captioned AfxGetAppName(), as an application's
// own box would be.
AFX_API int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

AFX_API BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                        int nCmdShow);
AFX_API void AfxWinTerm();
AFX_API void AfxCoreInitModule();
AFX_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the CDynLinkLibrary objects of the current module state: all of
// them with bAll, else those of the record's module.
AFX_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);
AFX_API void AfxLockTempMaps();
// TRUE when this call released the last lock.
AFX_API BOOL AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
// Frees the calling thread's class-library data: for one module's use of
// it when hInstTerm is given, all of it when hInstTerm is null.
AFX_API void AfxTermThread(HINSTANCE hInstTerm = nullptr);

// The window procedure behind every window of the class library.
AFX_API LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);

// From the regular-DLL start-up library, linked into each regular DLL: the
// DLL's own module state.
AFX_MODULE_STATE* AfxGetStaticModuleState();

#endif  // VX_PLATFORM_AFX_VXAFX_H
