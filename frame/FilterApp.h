// The filter's application object: the one object, besides its module
// state, that the module keeps between calls.
#ifndef VX_FRAME_FILTERAPP_H
#define VX_FRAME_FILTERAPP_H

#include "vxafx.h"

class FilterApp : public CWinApp {
 public:
  FilterApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

  DECLARE_MESSAGE_MAP()
};

// Its m_hInstance is this module's own handle once the module is loaded;
// the import makes it the current resource handle for its dialog.
extern FilterApp theApp;

#endif  // VX_FRAME_FILTERAPP_H
