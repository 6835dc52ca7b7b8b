// A regular DLL on the runtime's start-up whose application object reports
// each step of its load and unload to the test program that loads it.
#include "vxafx.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The test program exports ProbeEvent; loaded by anything else, we are silent.
void Event(const char* format, ...) {
  using Sink = void (*)(const char*);
  const auto sink = reinterpret_cast<Sink>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "ProbeEvent")));
  if (sink == nullptr)
    return;
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  sink(text);
}

int OwnStateCurrent() {
  return AfxGetModuleState() == AfxGetStaticModuleState();
}

class ProbeApp : public CWinApp {
 public:
  ProbeApp() { Event("construct own=%d", OwnStateCurrent()); }
  ~ProbeApp() override { Event("destroy own=%d", OwnStateCurrent()); }

  BOOL InitInstance() override {
    const AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    Event("init own=%d handles=%d", OwnStateCurrent(),
          m_hInstance != nullptr && state->m_hCurrentInstanceHandle == m_hInstance &&
              state->m_hCurrentResourceHandle == m_hInstance);
    char value[8];
    return GetEnvironmentVariableA("VX_PROBE_REFUSE", value, sizeof value) == 0;
  }

  int ExitInstance() override {
    Event("exit own=%d", OwnStateCurrent());
    return CWinApp::ExitInstance();
  }
};

ProbeApp probeApp;

}  // namespace

extern "C" __declspec(dllexport) AFX_MODULE_STATE* ProbeModuleState() {
  return AfxGetStaticModuleState();
}

extern "C" __declspec(dllexport) CWinApp* ProbeApplication() {
  return &probeApp;
}
