// How the filter tells the user of a failure: one message box with the stop
// icon, an OK button and no help context, shown by the application object
// of the caller's module state (the entry points switch no module state).
// A message is shown in full however long the texts put into it: a cut
// message would lose a long path's closing quote and every line after it.
#ifndef VX_MESSAGES_STOPMESSAGE_H
#define VX_MESSAGES_STOPMESSAGE_H

#include <initializer_list>

// Shows `text` as it stands.
void ShowStop(const char* text);

// Shows `format` with each "%s" in it replaced by the next of `texts`, in
// order; a null text, or one that `texts` lacks, counts as an empty one.
// "%s" is the only conversion the formats use: for them the text is the one
// wsprintfA gives, but never cut at its 1,024 characters.
void ShowStopWith(const char* format, std::initializer_list<const char*> texts);

// The same with `path` as the one text.
void ShowStopWithPath(const char* format, const char* path);

#endif  // VX_MESSAGES_STOPMESSAGE_H
