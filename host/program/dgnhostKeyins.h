// The dgnhost program's own key-ins, beside the host's and the application loader's: the table
// kConsoleKeyins below names each with what it does (dgnhost --help prints it).
#pragma once

#include <iosfwd>

namespace dgnhostCli {

// One row of the key-in table: the syntax as a user types it, and a phrase saying what the key-in
// does. Both are plain C strings without an owner, so they must point at literals or other storage
// that lasts as long as the program.
struct ConsoleKeyin {
  const char* usage;
  const char* what;
};
// A row is help text only: it holds no function, so a new key-in also has to be added through
// installSessionKeyins before it runs. The syntax is written again in the usage constants below,
// and the two must be changed together. Long texts are adjacent literals that the compiler joins,
// so the blank at a break belongs inside the quotes.
inline constexpr ConsoleKeyin kConsoleKeyins[] = {
    {"dialog list", "prints the open dialogs"},
    {"dialog text [ID]", "prints an open dialog (ID, or the one opened last) as plain text"},
    {"dialog png [ID] FILE", "writes the picture of an open dialog (ID, or the one opened last) as PNG"},
    {"dialog do ID STEP", "applies one step of a dialog script (host/dialogmgr/DialogScript.h) to the open "
                          "dialog ID, as a user would: drives modeless dialogs from the console"},
    {"dialog queue LINE", "queues one line of a dialog script for the modal dialogs and message boxes still to "
                          "come (\"dialog 22\", \"press pBtn 34009\", \"answer ok\"): how a piped console or a "
                          "batch script answers a modal dialog that a later key-in opens"},
    {"dialog drop ID FILE...", "drops the files (paths separated by blanks, \"quoted\" when they hold one) on the "
                               "open dialog ID, as a user drags them there; prints how many an application took"},
    {"timer wait [TICKS]", "lets the host's timers run until none waits, at most TICKS ticks (600, ten "
                           "seconds); prints how many still wait"},
    {"view text [N]", "prints the elements view N (the current view) shows of the active model"},
    {"view png [N] FILE", "writes the picture of view N (the current view) as PNG"},
    {"help [WORD...]", "prints the key-ins one word below the words given, with their applications"},
    {"menu load FILE", "adds the menus of a host menu file ({\"menus\": [...]}, the menu-bar schema of "
                       "host/dialogmgr/README.md) to the main menu bar"},
    {"menu text", "prints the main menu bar: its menus and their entries with their commands"},
    {"window area", "prints the application window area the views fill, as last arranged, and how many "
                    "times it was arranged"},
};

// The words are in capitals, though a user may type them in lower case: "dialog png" reaches this
// key-in too.
inline constexpr char kDialogPngWords[] = "DIALOG PNG";
inline constexpr char kDialogPngUsage[] = "usage: dialog png [ID] FILE";
// Reasons like this one carry no line end, because the session's reporter puts "dgnhost: " before
// a line and the line end after it.
inline constexpr char kNoSuchDialog[] = "no dialog of that id is open";
inline constexpr char kNoOpenDialog[] = "no dialog is open";
inline constexpr char kPngNotWritten[] = "the picture cannot be written";
inline constexpr char kDialogTextWords[] = "DIALOG TEXT";
inline constexpr char kDialogTextUsage[] = "usage: dialog text [ID]";
inline constexpr char kDialogListWords[] = "DIALOG LIST";
// Printed to the session's output rather than reported as an error, hence its own line end, unlike
// kNoOpenDialog.
inline constexpr char kNoDialogsOpen[] = "no dialog is open\n";
inline constexpr char kDialogDoWords[] = "DIALOG DO";
inline constexpr char kDialogDoUsage[] = "usage: dialog do ID STEP";
// Covers steps that read well but do not fit, such as pressing a button 77 that the dialog lacks,
// or "dialog 5" given to dialog 9001.
inline constexpr char kStepRefused[] = "the step cannot be applied to the dialog";
inline constexpr char kDialogQueueWords[] = "DIALOG QUEUE";
inline constexpr char kDialogQueueUsage[] = "usage: dialog queue LINE";
inline constexpr char kDialogDropWords[] = "DIALOG DROP";
inline constexpr char kDialogDropUsage[] = "usage: dialog drop ID FILE...";
// The files taken come first, then the files given.
inline constexpr char kFilesTaken[] = "dialog drop: %s of %s files taken\n";
inline constexpr char kTimerWaitWords[] = "TIMER WAIT";
inline constexpr char kTimerWaitUsage[] = "usage: timer wait [TICKS]";
// The table above states this default in words (600, ten seconds), so a change here needs one
// there.
inline constexpr int kTimerWaitTicks = 600;
inline constexpr char kTimersNoneWaiting[] = "timer wait: no timer waits\n";
// With a timer repeating every 7 ticks, "timer wait 20" fires it at 7 and 14 and then reports 1
// timer after 20 ticks.
inline constexpr char kTimersStillWaiting[] = "timer wait: %s timers still wait after %s ticks\n";
inline constexpr char kAbortKeyWords[] = "ABORT KEY";
inline constexpr char kAbortKeyUsage[] = "usage: abort key [POLLS]";
inline constexpr char kViewTextWords[] = "VIEW TEXT";
// Also the answer to a view number that is refused, as in "view text 9".
inline constexpr char kViewTextUsage[] = "usage: view text [N]";
inline constexpr char kViewPngWords[] = "VIEW PNG";
inline constexpr char kViewPngUsage[] = "usage: view png [N] FILE";
// The key-in's syntax has no argument for a size, so the picture's width and height are set here.
inline constexpr int kViewPngWidth = 640;
inline constexpr int kViewPngHeight = 480;
inline constexpr char kHelpWords[] = "HELP";
inline constexpr char kMenuLoadWords[] = "MENU LOAD";
inline constexpr char kMenuLoadUsage[] = "usage: menu load FILE";
inline constexpr char kMenuFileUnread[] = "the menu file cannot be read";
inline constexpr char kMenuTextWords[] = "MENU TEXT";
inline constexpr char kWindowAreaWords[] = "WINDOW AREA";
// The first four places take the area, the fifth the number of arrangements.
inline constexpr char kWindowArea[] = "window area: %s %s %s %s, arranged %s times\n";

// Adds the key-ins above (and the loader's, appHost_installKeyins) for the host's task; the
// sessions call it at their start, since a dispatcher reset forgets added key-ins.
void installSessionKeyins();
// Where the key-ins above print (the session's output; null: nothing is printed).
void setKeyinOutput(std::ostream* out);

}  // namespace dgnhostCli
