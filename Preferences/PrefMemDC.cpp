// PrefMemDC: see PrefMemDC.h.
#include "PrefMemDC.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPixmap>

namespace {

// Chooses between drawing off screen and drawing straight on the target, and brings the finished
// image back. The constructor fixes the rectangle, prepares the image and opens a painter on it;
// the destructor closes that painter and draws the image onto the target if it is still painting.
// The target painter must therefore outlive the object.
bool isPrinter(QPainter* p) {
  return p && p->paintEngine() &&
         (p->paintEngine()->type() == QPaintEngine::Pdf || p->device()->devType() == QInternal::Printer);
}

QRect coveredRect(QPainter* target, const QRect* rect) {
  if (rect && !rect->isNull()) return *rect;
  if (target->hasClipping()) return target->clipBoundingRect().toAlignedRect();
  return QRect(0, 0, target->device()->width(), target->device()->height());
}

}  // namespace

CPrefsMemDC::CPrefsMemDC(QPainter* target, const QRect* rect, bool copyFirst, bool monochrome)
    : m_pTarget(target && target->isActive() ? target : nullptr) {
  if (!m_pTarget) return;
  m_rect = coveredRect(target, rect);
  if (isPrinter(target) || m_rect.isEmpty()) return;
  m_bMemDC = true;
  m_bitmap = QImage(m_rect.size(), monochrome ? QImage::Format_Mono : QImage::Format_ARGB32_Premultiplied);
  m_bitmap.fill(monochrome ? Qt::white : Qt::transparent);
  // The target's pixels can be read back only from an image or a pixmap.
  if (copyFirst) {
    QImage source;
    if (auto* image = dynamic_cast<QImage*>(target->device())) source = image->copy(m_rect);
    else if (auto* pixmap = dynamic_cast<QPixmap*>(target->device())) source = pixmap->copy(m_rect).toImage();
    // A device of another kind leaves source null, whose size cannot match the non-empty
    // rectangle, so the plain fill stays.
    if (source.size() == m_bitmap.size()) m_bitmap = source.convertToFormat(m_bitmap.format());
  }
  m_memory.begin(&m_bitmap);
  // The covered rectangle's top-left corner is the origin of what is drawn.
  m_memory.setWindow(m_rect);
  // Window and viewport have equal sizes, so nothing is scaled: for a rectangle at (100, 50),
  // drawing at (100, 50) reaches image pixel (0, 0).
  m_memory.setViewport(0, 0, m_rect.width(), m_rect.height());
}

CPrefsMemDC::~CPrefsMemDC() {
  if (!m_bMemDC) return;
  m_memory.end();
  if (m_pTarget && m_pTarget->isActive()) m_pTarget->drawImage(m_rect.topLeft(), m_bitmap);
}
