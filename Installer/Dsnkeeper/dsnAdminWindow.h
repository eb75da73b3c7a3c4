// dsnAdminWindow: the ODBC data-source administrator of this platform, a small Qt window over
// the file data sources of the current user's default file-DSN folder: it lists them and adds,
// configures, removes and tests them. dsnAdmin_run is the administrator the launcher opens.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct DsnSource;

// The editor of one data source: name (fixed when configuring), driver, settings.
class DsnEditDialog : public QDialog {
 public:
  DsnEditDialog(const std::u16string& folder, const DsnSource& source, bool isNew, QWidget* parent);
  QLineEdit* nameEdit() const { return name_; }
  QComboBox* driverBox() const { return driver_; }
  QPlainTextEdit* settingsEdit() const { return settings_; }
  // Saves, or tells the user why not and stays open.
  void accept() override;

 private:
  std::u16string folder_;
  bool isNew_;
  QLineEdit* name_;
  QComboBox* driver_;
  QPlainTextEdit* settings_;
};

class DsnAdminWindow : public QDialog {
 public:
  explicit DsnAdminWindow(const std::u16string& folder, QWidget* parent = nullptr);
  QListWidget* sources() const { return list_; }
  QLabel* folderLabel() const { return label_; }
  QPushButton* button(int which) const { return buttons_[which]; }
  enum { AddButton, ConfigureButton, RemoveButton, TestButton, CloseButton, ButtonCount };

  void refresh();
  void addSource();
  void configureSource();
  void removeSource();
  void testSource();

 private:
  std::u16string selected() const;
  void updateButtons();

  std::u16string folder_;
  QLabel* label_;
  QListWidget* list_;
  QPushButton* buttons_[ButtonCount];
};

// The administrator the launcher opens (dsnkeeper_Administrator): the window over the default
// file-DSN folder, modal until closed (a termination signal closes it too, so the launcher still
// puts the user's folder back). False, with the reason posted as an ODBC installer error, when
// no display is available.
bool dsnAdmin_run(void* context, void* parent);

// Shows the boxes of win_messageBox as Qt message boxes (registered while a window runs).
int dsnAdmin_qtMessageBox(void* context, void* owner, const char16_t* text, const char16_t* caption, unsigned type);
