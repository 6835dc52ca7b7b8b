// What vxhost tells the person at the console, on standard error, beside
// its output: what no window could show them.
#ifndef VX_HOST_VXHOST_CONSOLE_H
#define VX_HOST_VXHOST_CONSOLE_H

// A message box that no person saw: none could be shown (no display), or
// vxhost closed it itself while answering the dialog. Its text is escaped.
void TellOfMessage(const char* text);

// A window that a run asked for and that needs a display there is none of.
void TellOfNoDisplay(const char* what);

#endif  // VX_HOST_VXHOST_CONSOLE_H
