// PrefApp: the application object of the Preferences program (CPreferencesApp) and the
// services it offers the rest of the program: the dialog font every dialog puts on its
// controls, the date, user and computer names of the file header, the icon loader, the
// help-text registry and the parsed command line. One object exists per process (theApp()).
#pragma once

#include <QFont>
#include <QIcon>
#include <memory>
#include <string>

#include "PrefCmdLine.h"
#include "PrefHelpText.h"

class QWidget;

class CPreferencesApp {
 public:
  // The font of the main window (or Tahoma 14 when it has none), made on the first call that
  // finds a main window and kept; null before there is one.
  const QFont* GetDialogFont();
  // "%A %d %B %Y, %H:%M:%S" with English names; empty when formatting fails.
  std::u16string GetDateString() const;
  // The command line's user trimmed; when empty the process's user name, then kept.
  std::u16string GetUserNameString();
  std::u16string GetComputerNameString() const;
  // Icon nId at nSize pixels (0 or less: the default icon size); colour mode 0 default, 1 VGA
  // colours, 2 monochrome.
  QIcon LoadIconSized(unsigned nId, int nSize, int nColourMode) const;

  void SetMainWindow(QWidget* window) { m_mainWindow = window; }
  QWidget* MainWindow() const { return m_mainWindow; }

  CCmdLineInfo m_cmdInfo;
  CToolTipControl m_toolTips;

  // Back to the state of a fresh process (tests).
  void Reset();

 private:
  QWidget* m_mainWindow = nullptr;
  std::unique_ptr<QFont> m_font;
};

CPreferencesApp& theApp();

namespace pref {
// The default icon size of the style (32 pixels where the style says nothing).
int defaultIconSize();
}  // namespace pref
