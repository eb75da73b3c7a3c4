// dsnAdminWindow: the window, its editor and the run of the administrator. The window keeps no
// copy of the folder's contents beyond the list it shows: every action reads or writes the file
// of the selected data source and then lists the folder again.
#include "dsnAdminWindow.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QDialogButtonBox>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "dsnFolder.h"
#include "dsnkeeperTexts.h"
#include "platform/db/odbc.h"
#include "platform/rt_convert.h"
#include "platform/win/win_msgbox.h"

namespace {

// Shows the file data sources of the user's default folder in a modal window and lets the user
// add, change, remove and test them. dsnAdmin_run sets the stage: it creates the Qt application if
// there is none, routes message boxes to Qt, runs the window and puts the earlier state back. The
// window passes the selected name to the dsnFolder functions or opens a DsnEditDialog, which
// writes the file itself before it reports success. A termination signal travels through a pipe
// into the event loop and ends the window like a cancel, so the caller still gets control back.
QString qt(const std::u16string& s) { return QString::fromStdU16String(s); }
QString qt(const char16_t* text) { return QString::fromUtf16(text); }
std::u16string text(const QString& s) { return s.toStdU16String(); }

void tell(QWidget* owner, const std::u16string& message, unsigned icon) {
  win_messageBox(owner, message.c_str(), dsnkeeperText::kWindowTitle, WIN_MB_OK | icon);
}

// Termination signals close the window through a pipe the event loop watches.
int gSignalPipe[2] = {-1, -1};
// Runs in a signal handler, where very few calls are allowed; write is one of them and the Qt
// calls that close a window are not. The pipe does not block, so when it is full the byte is
// dropped, and the bytes already waiting wake the window just as well.
void onSignal(int) {
  const char c = 1;
  if (write(gSignalPipe[1], &c, 1) < 0) {
  }
}

}  // namespace

DsnEditDialog::DsnEditDialog(const std::u16string& folder, const DsnSource& source, bool isNew, QWidget* parent)
    : QDialog(parent), folder_(folder), isNew_(isNew) {
  setWindowTitle(qt(dsnkeeperText::kEditTitle));
  name_ = new QLineEdit(qt(source.name));
  // An existing data source is saved under the name it was opened with, so the editor cannot
  // rename it.
  name_->setReadOnly(!isNew);
  driver_ = new QComboBox;
  // Editable so that a file naming a driver that is not installed still shows that name; a fixed
  // list would ignore a text it does not contain.
  driver_->setEditable(true);
  for (const std::u16string& d : dsnFolder_installedDrivers()) driver_->addItem(qt(d));
  // Set after the list is filled, because adding the first item makes it the current one. A new
  // source thus starts with an empty driver and not with the first installed one.
  driver_->setCurrentText(qt(source.driver));
  settings_ = new QPlainTextEdit(qt(dsnFolder_settingsText(source)));
  auto* form = new QFormLayout;
  form->addRow(qt(dsnkeeperText::kNameLabel), name_);
  form->addRow(qt(dsnkeeperText::kDriverLabel), driver_);
  form->addRow(new QLabel(qt(dsnkeeperText::kSettingsLabel)));
  form->addRow(settings_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &DsnEditDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DsnEditDialog::reject);
  // Installing the layout on the dialog makes the dialog the parent of the widgets created above,
  // which deletes them with it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Closes the editor only once the file is written. On a bad line or a failed save it says why and
// stays open with the user's input, so Accepted tells the window that the folder has changed.
void DsnEditDialog::accept() {
  DsnSource source{text(name_->text().trimmed()), text(driver_->currentText().trimmed()), {}};
  std::u16string bad;
  if (!dsnFolder_parseSettings(text(settings_->toPlainText()), source.settings, bad)) {
    tell(this, dsnkeeper_format(dsnkeeperText::kBadSetting, bad), WIN_MB_ICONWARNING);
    return;
  }
  // isNew_ makes the difference between adding and changing: a new source is refused when its name
  // is taken, an existing one is overwritten.
  const std::u16string failure = dsnFolder_save(folder_, source, isNew_);
  if (!failure.empty()) {
    tell(this, failure, WIN_MB_ICONWARNING);
    return;
  }
  QDialog::accept();
}

DsnAdminWindow::DsnAdminWindow(const std::u16string& folder, QWidget* parent) : QDialog(parent), folder_(folder) {
  setWindowTitle(qt(dsnkeeperText::kWindowTitle));
  label_ = new QLabel;
  label_->setWordWrap(true);
  list_ = new QListWidget;
  auto* side = new QVBoxLayout;
  // The texts must stand in the order of the button indexes, since the loop below pairs them by
  // position.
  const char16_t* const labels[ButtonCount] = {dsnkeeperText::kAdd, dsnkeeperText::kConfigure, dsnkeeperText::kRemove,
                                                   dsnkeeperText::kTest, dsnkeeperText::kClose};
  for (int i = 0; i < ButtonCount; ++i) {
    buttons_[i] = new QPushButton(qt(labels[i]));
    // Buttons in a QDialog react to Enter by default; switched off, Enter in the list does not
    // press one of them.
    buttons_[i]->setAutoDefault(false);
    side->addWidget(buttons_[i]);
  }
  side->addStretch();
  connect(buttons_[AddButton], &QPushButton::clicked, this, &DsnAdminWindow::addSource);
  connect(buttons_[ConfigureButton], &QPushButton::clicked, this, &DsnAdminWindow::configureSource);
  connect(buttons_[RemoveButton], &QPushButton::clicked, this, &DsnAdminWindow::removeSource);
  connect(buttons_[TestButton], &QPushButton::clicked, this, &DsnAdminWindow::testSource);
  connect(buttons_[CloseButton], &QPushButton::clicked, this, &DsnAdminWindow::accept);
  connect(list_, &QListWidget::itemSelectionChanged, this, &DsnAdminWindow::updateButtons);
  connect(list_, &QListWidget::itemDoubleClicked, this, &DsnAdminWindow::configureSource);
  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addLayout(body);
  resize(520, 320);
  // Must come last, as it fills the label and the list and switches the buttons, all of which have
  // to exist by now.
  refresh();
}

// Lists the folder anew and selects the same name again if it is still there; if it has gone,
// nothing is selected and the buttons that need a source are switched off.
void DsnAdminWindow::refresh() {
  // Read before the list is cleared, which drops the selection.
  const std::u16string keep = selected();
  std::u16string look = dsnkeeper_format(dsnkeeperText::kLookIn, folder_);
  // With an error code the check does not throw; a folder that cannot be examined is shown as
  // missing.
  std::error_code ec;
  if (folder_.empty()) look = dsnkeeperText::kNoFolder;
  else if (!std::filesystem::is_directory(rt::osPath(folder_), ec)) look += u"\n" + std::u16string(dsnkeeperText::kFolderMissing);
  label_->setText(qt(look));
  list_->clear();
  for (const std::u16string& name : dsnFolder_list(folder_)) {
    list_->addItem(qt(name));
    if (name == keep) list_->setCurrentRow(list_->count() - 1);
  }
  updateButtons();
}

// The current item alone is not enough, as a list can have a current row that is not selected.
// Empty text means that no source is selected, and the callers test for that.
std::u16string DsnAdminWindow::selected() const {
  const QListWidgetItem* item = list_ ? list_->currentItem() : nullptr;
  return item && item->isSelected() ? text(item->text()) : std::u16string();
}

void DsnAdminWindow::updateButtons() {
  const bool any = !selected().empty();
  buttons_[AddButton]->setEnabled(!folder_.empty());
  for (int i : {ConfigureButton, RemoveButton, TestButton}) buttons_[i]->setEnabled(any);
}

void DsnAdminWindow::addSource() {
  if (folder_.empty()) return;
  DsnEditDialog editor(folder_, DsnSource{}, true, this);
  if (editor.exec() == QDialog::Accepted) {
    refresh();
    // The editor trimmed the name before saving, so the search has to trim it too. The new source
    // then ends up selected, ready for Configure or Test.
    const QList<QListWidgetItem*> added = list_->findItems(editor.nameEdit()->text().trimmed(), Qt::MatchExactly);
    if (!added.isEmpty()) list_->setCurrentItem(added.first());
  }
}

void DsnAdminWindow::configureSource() {
  const std::u16string name = selected();
  DsnSource source;
  // Also reached by a double click. When the file cannot be read, perhaps because it was deleted
  // since the last listing, the list is refreshed and no editor opens.
  if (name.empty() || !dsnFolder_read(folder_, name, source)) {
    refresh();
    return;
  }
  DsnEditDialog editor(folder_, source, false, this);
  if (editor.exec() == QDialog::Accepted) refresh();
}

void DsnAdminWindow::removeSource() {
  const std::u16string name = selected();
  if (name.empty()) return;
  if (win_messageBox(this, dsnkeeper_format(dsnkeeperText::kRemoveQuestion, name).c_str(), dsnkeeperText::kWindowTitle,
                     WIN_MB_YESNO | WIN_MB_ICONQUESTION | WIN_MB_DEFBUTTON2) != WIN_IDYES)
    return;
  const std::u16string failure = dsnFolder_remove(folder_, name);
  if (!failure.empty()) tell(this, failure, WIN_MB_ICONWARNING);
  // Listed again after a failure as well, so that the list shows what is really in the folder.
  refresh();
}

void DsnAdminWindow::testSource() {
  const std::u16string name = selected();
  if (name.empty()) return;
  bool connected = false;
  const std::u16string result = dsnFolder_test(folder_, name, connected);
  // A failed connection is an ordinary answer and comes as a warning; connected only chooses the
  // icon, the text is complete already.
  tell(this, result, connected ? WIN_MB_ICONINFORMATION : WIN_MB_ICONWARNING);
}

// Shows a win_messageBox call as a Qt box and translates the pressed button back into its WIN_ID
// answer. The owner has to be a QWidget or null, because it is cast unchecked.
int dsnAdmin_qtMessageBox(void*, void* owner, const char16_t* text, const char16_t* caption, unsigned type) {
  QMessageBox box(static_cast<QWidget*>(owner));
  box.setWindowTitle(QString::fromUtf16(caption));
  box.setText(QString::fromUtf16(text));
  switch (type & WIN_MB_ICONS) {
    case WIN_MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case WIN_MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case WIN_MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case WIN_MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Button {
    QMessageBox::StandardButton qt;
    int answer;
  };
  std::vector<Button> buttons;
  // Button sets not named here fall back to a single OK.
  switch (type & WIN_MB_BUTTONS) {
    case WIN_MB_OKCANCEL: buttons = {{QMessageBox::Ok, WIN_IDOK}, {QMessageBox::Cancel, WIN_IDCANCEL}}; break;
    case WIN_MB_YESNO: buttons = {{QMessageBox::Yes, WIN_IDYES}, {QMessageBox::No, WIN_IDNO}}; break;
    case WIN_MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, WIN_IDYES}, {QMessageBox::No, WIN_IDNO}, {QMessageBox::Cancel, WIN_IDCANCEL}};
      break;
    default: buttons = {{QMessageBox::Ok, WIN_IDOK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const Button& b : buttons) all |= b.qt;
  box.setStandardButtons(all);
  // The second-button flag counts only when there is a second button: a Yes/No question with it
  // preselects No, a plain OK box keeps OK.
  const size_t preferred = (type & WIN_MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
  box.setDefaultButton(buttons[preferred].qt);
  const int chosen = box.exec();
  for (const Button& b : buttons)
    if (chosen == b.qt) return b.answer;
  return buttons.back().answer;  // closed: the box's last button (Cancel, No or OK)
}

// Returns false only when there is no display, with the reason posted as an installer error for
// the caller to show; however the window is closed, the result is true.
bool dsnAdmin_run(void*, void* parent) {
  std::unique_ptr<QApplication> application;
  if (!QApplication::instance()) {
    // Qt ends the whole process when it finds no usable display, and the caller could then not put
    // the user's folder back. So this is checked before the application is created.
    const bool display = std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display) {
      SQLPostInstallerError(ODBC_ERROR_REQUEST_FAILED, rt::toLocale(dsnkeeperText::kNoDisplay).c_str());
      return false;
    }
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static
    // and not locals of this block.
    static int argc = 1;
    static char name[] = "Dsnkeeper";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
  }
  void* previousContext = nullptr;
  // From here on boxes need the Qt application, so the earlier presenter is kept and put back
  // before the application goes away at the end of this function.
  win_MessageBoxPresenter previous = win_setMessageBoxPresenter(dsnAdmin_qtMessageBox, nullptr, &previousContext);

  DsnAdminWindow window(dsnFolder_defaultFolder(), static_cast<QWidget*>(parent));
  std::unique_ptr<QSocketNotifier> notifier;
  struct sigaction action{}, old[3];
  const int watched[3] = {SIGTERM, SIGINT, SIGHUP};
  // Not blocking matters at both ends: the handler must not wait on a full pipe, and the loop that
  // empties it must stop when nothing is left. If the pipe cannot be made, the window runs without
  // signal handling.
  const bool watching = pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0;
  if (watching) {
    notifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&window] {
      char c;
      // Takes out every waiting byte, so several signals in a row lead to one closing.
      while (read(gSignalPipe[0], &c, 1) > 0) {
      }
      // Boxes and editors the window opened close first, then the window.
      while (QWidget* modal = QApplication::activeModalWidget()) {
        // Closing has to work from the innermost box outwards, since each runs its own event loop
        // on top of the window's. The window itself ends the loop and is left to reject below.
        if (modal == &window) break;
        modal->close();
      }
      window.reject();
    });
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Installed only now that the pipe and its watcher exist, so the handler never writes to an
    // unset descriptor.
    for (int i = 0; i < 3; ++i) sigaction(watched[i], &action, &old[i]);
  }
  window.exec();
  if (watching) {
    // The order matters: first the old handlers return, so no late signal writes to a closed pipe,
    // then the watcher goes, and only then are the descriptors closed.
    for (int i = 0; i < 3; ++i) sigaction(watched[i], &old[i], nullptr);
    notifier.reset();
    close(gSignalPipe[0]);
    close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
  }
  win_setMessageBoxPresenter(previous, previousContext, nullptr);
  return true;
}
