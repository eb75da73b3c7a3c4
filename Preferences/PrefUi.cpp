// PrefUi: the replaceable dialogs (see PrefUi.h) and their Qt forms.
#include "PrefUi.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "PrefApp.h"

namespace pref {
namespace {

// Asks the user through Qt dialogs, behind function objects that can be swapped at run time.
// Callers go through ui() for message boxes, files and folders, and through runModal for a whole
// dialog; both reach a function-local static that starts with the Qt forms, so nothing has to be
// installed first. installUi and installModalRunner overwrite those statics for the whole process,
// from the next call on.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

// "Config File (*.cfg)|*.cfg||" -> "Config File (*.cfg)"
QString qtFilter(const std::u16string& filter) {
  const QStringList parts = q(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList out;
  // Steps over pairs of label and pattern. The pattern half is dropped because Qt reads it from
  // the brackets, so "A (*.a)|*.a|B (*.b)|*.b||" becomes "A (*.a);;B (*.b)".
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
  return out.join(QStringLiteral(";;"));
}

int qtMessageBox(const std::u16string& caption, const std::u16string& text, int buttons, int icon) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(q(caption));
  box.setText(q(text));
  box.setWindowFlag(Qt::WindowStaysOnTopHint);  // topmost and in the foreground
  box.setIcon(icon == MB_ICONERROR ? QMessageBox::Critical
              : icon == MB_ICONQUESTION ? QMessageBox::Question
              : icon == MB_ICONWARNING ? QMessageBox::Warning
                                       : QMessageBox::Information);
  if (buttons == MB_YESNOCANCEL)
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  else if (buttons == MB_YESNO)
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  else
    box.setStandardButtons(QMessageBox::Ok);
  box.raise();
  box.activateWindow();
  // Escape or the window's close button gives the escape button Qt picks: Cancel where there is
  // one, No on a Yes/No box.
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
  }
}

std::u16string qtChooseFile(const FileRequest& r) {
  QFileDialog dialog(QApplication::activeWindow(), q(r.title));
  dialog.setNameFilter(qtFilter(r.filter));
  dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save request can name a new file, so mustExist counts for opening alone.
  dialog.setFileMode(r.mustExist && !r.save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!r.defaultExt.empty()) dialog.setDefaultSuffix(q(r.defaultExt));
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdU16String();
}

std::u16string qtChooseFolder(const std::u16string& title) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), q(title)).toStdU16String();
}

Ui& installed() {
  static Ui current{qtMessageBox, qtChooseFile, qtChooseFolder};
  return current;
}

std::function<int(QDialog*)>& modalRunner() {
  static std::function<int(QDialog*)> runner = [](QDialog* d) { return d->exec(); };
  return runner;
}

}  // namespace

Ui& ui() { return installed(); }

void installUi(Ui replacement) {
  Ui& current = installed();
  // An empty std::function throws when called, so a gap in the replacement is filled with an
  // answer here.
  current.messageBox = replacement.messageBox ? replacement.messageBox : [](auto&, auto&, int, int) { return IDOK; };
  current.chooseFile = replacement.chooseFile ? replacement.chooseFile : [](const FileRequest&) { return std::u16string(); };
  current.chooseFolder = replacement.chooseFolder ? replacement.chooseFolder : [](auto&) { return std::u16string(); };
}

int runModal(QDialog* dialog) { return modalRunner()(dialog); }
// Unlike installUi, this fills no gap: the runner has to be callable.
void installModalRunner(std::function<int(QDialog*)> runner) { modalRunner() = std::move(runner); }

}  // namespace pref
