#include "FilterApp.h"

BEGIN_MESSAGE_MAP(FilterApp, CWinApp)
END_MESSAGE_MAP()

// No name of its own: the runtime names the application after the module.
FilterApp::FilterApp() : CWinApp(nullptr) {}

BOOL FilterApp::InitInstance() {
  return CWinApp::InitInstance();
}

int FilterApp::ExitInstance() {
  return CWinApp::ExitInstance();
}

FilterApp theApp;
