// win_msgbox: the message box of a program without the host (MessageBox).
//
// Owns the one entry point through which the stand-alone programs and libraries (the installer's
// library, the file-DSN launcher) ask the user something. A program with a window system
// registers a presenter that shows a real modal box; without one the box is written to standard
// error as "caption: text" and answered with its default button, so nothing waits on a user who
// cannot see it. Tests register a presenter that records the boxes and answers from a script.
#pragma once

extern "C" {

// Buttons, icons and the default button, as MessageBox takes them (they combine by "or").
enum {
  WIN_MB_OK = 0x0,
  WIN_MB_OKCANCEL = 0x1,
  WIN_MB_YESNOCANCEL = 0x3,
  WIN_MB_YESNO = 0x4,
  WIN_MB_ICONERROR = 0x10,
  WIN_MB_ICONQUESTION = 0x20,
  WIN_MB_ICONWARNING = 0x30,
  WIN_MB_ICONINFORMATION = 0x40,
  WIN_MB_DEFBUTTON2 = 0x100,
  WIN_MB_BUTTONS = 0xF,
  WIN_MB_ICONS = 0xF0,
};

// Answers.
enum { WIN_IDOK = 1, WIN_IDCANCEL = 2, WIN_IDYES = 6, WIN_IDNO = 7 };

// Shows a box and returns the answer. owner is the parent window (may be null).
typedef int (*win_MessageBoxPresenter)(void* context, void* owner, const char16_t* text,
                                       const char16_t* caption, unsigned type);

// Shows text in a box titled caption (either may be null: empty) and returns the answer.
int win_messageBox(void* owner, const char16_t* text, const char16_t* caption, unsigned type);

// The answer a box gets without a user: its default button (the second with WIN_MB_DEFBUTTON2).
int win_messageBoxDefaultAnswer(unsigned type);

// Registers the presenter of this process (null: back to standard error). Returns the one it
// replaces, so a caller can put it back.
win_MessageBoxPresenter win_setMessageBoxPresenter(win_MessageBoxPresenter presenter, void* context,
                                                   void** previousContext);

}  // extern "C"
