// PrefUi: the dialogs the program asks the user through - message boxes, the file-open and
// file-save dialogs and the folder browser - as one replaceable set of functions. The program
// installs the Qt forms at start (PrefUiQt.cpp); tests install scripted answers and read the
// record of what was asked, so no modal window ever blocks a test.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pref {

// Buttons and answers of a message box, with the values of the Windows message-box codes.
enum MsgButtons { MB_OK = 0, MB_YESNOCANCEL = 3, MB_YESNO = 4 };
enum MsgIcon { MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40 };
enum MsgAnswer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct FileRequest {
  std::u16string title;
  std::u16string filter;       // "Config File (*.cfg)|*.cfg||" form; empty: all files
  std::u16string defaultExt;   // without the dot; empty: none
  bool save = false;           // the file-save dialog
  bool mustExist = false;
};

struct Ui {
  // caption, text, buttons, icon -> answer
  std::function<int(const std::u16string&, const std::u16string&, int, int)> messageBox;
  // the chosen path, or empty for Cancel
  std::function<std::u16string(const FileRequest&)> chooseFile;
  // title -> the chosen folder, or empty for Cancel
  std::function<std::u16string(const std::u16string&)> chooseFolder;
};

// The installed set; every member is callable (an uninstalled one answers Cancel or IDOK).
Ui& ui();
void installUi(Ui replacement);

}  // namespace pref

class QDialog;
namespace pref {
// Runs a modal dialog and returns its result (QDialog::Accepted or Rejected); tests replace it.
int runModal(QDialog* dialog);
void installModalRunner(std::function<int(QDialog*)> runner);
}  // namespace pref
