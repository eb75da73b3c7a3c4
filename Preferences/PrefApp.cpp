// PrefApp: the application services (see PrefApp.h). The date is formatted in the C locale so
// that day and month names are English whatever the user's locale; user and computer names
// come from the platform layer.
#include "PrefApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QWidget>
#include <clocale>
#include <ctime>
#include <locale.h>

#include "PrefConfig.h"
#include "platform/win/win_system.h"

CPreferencesApp& theApp() {
  // The object is built on the first call, so static initialisers elsewhere may call this too;
  // later calls return the same object.
  static CPreferencesApp app;
  return app;
}

void CPreferencesApp::Reset() {
  m_cmdInfo = CCmdLineInfo();
  m_toolTips = CToolTipControl();
  m_mainWindow = nullptr;
  // Pointers that GetDialogFont handed out earlier dangle after this.
  m_font.reset();
}

// The application keeps ownership of the font. Once it is made, later changes to the main window's
// font have no effect until Reset.
const QFont* CPreferencesApp::GetDialogFont() {
  if (m_font) return m_font.get();
  if (!m_mainWindow) return nullptr;
  // WA_SetFont is set only when the window was given a font explicitly; a merely inherited font
  // leads to the fixed one below.
  if (m_mainWindow->testAttribute(Qt::WA_SetFont)) {
    m_font = std::make_unique<QFont>(m_mainWindow->font());
  } else {
    m_font = std::make_unique<QFont>(QStringLiteral("Tahoma"));
    m_font->setPixelSize(14);
    m_font->setWeight(QFont::Normal);
    m_font->setStyleHint(QFont::SansSerif);  // the Swiss family
  }
  return m_font.get();
}

std::u16string CPreferencesApp::GetDateString() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  // A locale object used only by this call leaves the process-wide locale, and so other threads,
  // untouched; it must be freed on every path after this.
  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0)) return {};
  char buffer[128];
  const size_t n = strftime_l(buffer, sizeof buffer, "%A %d %B %Y, %H:%M:%S", &local, c);
  freelocale(c);
  // strftime_l returns 0 when the text does not fit, and the buffer's content is then undefined.
  if (n == 0) return {};
  return std::u16string(buffer, buffer + n);  // the C locale's names are ASCII
}

std::u16string CPreferencesApp::GetUserNameString() {
  // The trimmed name is stored back, so a user of blanks only counts as empty. If the lookup below
  // fails the field stays empty and the next call tries again.
  m_cmdInfo.m_strUser = pref::trim(m_cmdInfo.m_strUser);
  if (m_cmdInfo.m_strUser.empty()) {
    char16_t name[257] = {};
    if (win_getUserName(name, 257) == 0) m_cmdInfo.m_strUser = name;
  }
  return m_cmdInfo.m_strUser;
}

std::u16string CPreferencesApp::GetComputerNameString() const {
  char16_t name[257] = {};
  if (win_getComputerName(name, 257) != 0) return {};
  return name;
}

int pref::defaultIconSize() {
  // Without an application object there is no style to ask, so the fallback applies.
  if (QApplication::instance() && QApplication::style())
    if (const int size = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize); size > 0) return size;
  return 32;
}

// Icon 501 is the window's (a page with lines), icon 502 the light bulb of the move buttons.
QIcon CPreferencesApp::LoadIconSized(unsigned nId, int nSize, int nColourMode) const {
  if (nId != 501 && nId != 502) return {};
  const int size = nSize > 0 ? nSize : pref::defaultIconSize();
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it is cleared before painting.
  image.fill(Qt::transparent);
  {
    // The block ends the painter before the image is converted or copied below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 16-unit grid: at size 32, u is 2 and the bulb's circle is 20 pixels
    // wide.
    const qreal u = size / 16.0;
    if (nId == 502) {
      p.setPen(QPen(QColor(120, 90, 0), u));
      p.setBrush(nColourMode == 1 ? QColor(255, 255, 0) : QColor(255, 220, 60));
      p.drawEllipse(QRectF(3 * u, 1 * u, 10 * u, 10 * u));
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(6 * u, 11 * u, 4 * u, 4 * u));
    } else {
      p.setPen(QPen(QColor(40, 60, 120), u));
      p.setBrush(QColor(240, 240, 255));
      p.drawRect(QRectF(2.5 * u, 1.5 * u, 11 * u, 13 * u));
      // The lines lie at heights 4, 7, 10 and 13, inside the page that spans 1.5 to 14.5.
      for (int i = 0; i < 4; ++i) p.drawLine(QPointF(4.5 * u, (4 + 3 * i) * u), QPointF(11.5 * u, (4 + 3 * i) * u));
    }
  }
  if (nColourMode == 2) image = image.convertToFormat(QImage::Format_Mono);
  return QIcon(QPixmap::fromImage(image));
}
