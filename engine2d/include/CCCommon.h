// The engine's log and message box.
#ifndef ENGINE2D_CC_COMMON_H
#define ENGINE2D_CC_COMMON_H

namespace engine2d
{

// Size of the log's line buffer; longer text is cut to it (263 characters and the terminator).
constexpr int kCCMaxLogLength = 264;

// Writes "Engine2d: ", the formatted text and a newline to standard output. Text the program does
// not control goes in as an argument of "%s", never as the format.
void CCLogMessage(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Logs "title: message" and shows an alert with one OK button over the game without waiting for it;
// alerts show one at a time. Either text may be null. No alert is shown when ENGINE_NO_MESSAGE_BOX is set
// (test runs), and one that cannot be shown is logged.
void CCMessageBox(const char* pszMsg, const char* pszTitle);

} // namespace engine2d

#endif
