// How the filter tells the user of a failure: one message box with the stop
// icon, an OK button and no help context, shown by the application object
// of the caller's module state (the entry points switch no module state).
#ifndef VX_MESSAGES_STOPMESSAGE_H
#define VX_MESSAGES_STOPMESSAGE_H

// Shows `text` as it stands.
void ShowStop(const char* text);

// Shows the text that wsprintfA makes of `format` with `path` in place of
// its %s; a null path counts as an empty one.
void ShowStopWithPath(const char* format, const char* path);

#endif  // VX_MESSAGES_STOPMESSAGE_H
