// What the headless dialogs of the host share (not exported): the one log of the dialog manager,
// the console streams and the console's text conversions. MessageBox owns this state (mode,
// streams, log callback); the file dialog and the user-preference store use it through here.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace dlghost {

// A line of the dialog manager's log: to the log callback, else to stderr as UTF-8.
void logLine(const std::u16string& line);
// The console streams of console mode (stdin and stdout unless set).
FILE* consoleIn();
FILE* consoleOut();
// Whether console mode asks the user: streams set with dlgHost_setConsoleStreams are asked, stdin
// only when it is a terminal. Piped input is a script of key-ins, never a box's answers, so a
// dialog in a console without a terminal takes its default as in batch mode.
bool consoleAsks();
// The log line's note on a default taken for that reason.
inline constexpr char16_t kNotATerminal[] = u" (default: the console's input is not a terminal)";
// Text of the current locale for the console; UTF-8 when the locale cannot hold a character.
std::string toConsole(std::u16string_view text);
// One line read from the console (without its line end); false at the end of the input.
bool readConsoleLine(FILE* in, std::string& line);
std::string_view trimmed(std::string_view s);
// A text on one log line: line ends written as \n.
std::u16string oneLine(std::u16string_view text);
std::u16string number(int value);

// Appends to the one record of what the user saw and did (DlgHostEvent).
void recordEvent(int kind, int dialogId, int value, std::u16string text);
// Counts a dialog left unanswered in scripted mode (dlgHost_unansweredCount) and a scripted step
// that could not be applied (dlgHost_rejectedAnswerCount).
void noteUnanswered();
void noteRejected();

// Back to the start state of the file requests (called by dlgHost_reset).
void resetFileRequests();
// Forgets the recorded synonym synchronisations (called by dlgHost_reset).
void resetSynonyms();

}  // namespace dlghost
