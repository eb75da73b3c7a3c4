// PrefMemDC: an off-screen copy of a target painter (CPrefsMemDC). Drawing goes into an image of
// the covered rectangle, which is drawn back onto the target at the same place when the object
// ends, so a page repaints in one step. A printer target is drawn on directly.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

class CPrefsMemDC {
 public:
  // target: the painter drawn back onto (not owned); rect: the covered rectangle (null: the
  // target's clip box, else its whole device); copyFirst: the image starts as a copy of the
  // target widget's pixels there; monochrome: one bit per pixel.
  CPrefsMemDC(QPainter* target, const QRect* rect = nullptr, bool copyFirst = false, bool monochrome = false);
  ~CPrefsMemDC();
  CPrefsMemDC(const CPrefsMemDC&) = delete;
  CPrefsMemDC& operator=(const CPrefsMemDC&) = delete;

  // The painter to draw with: the off-screen one, or the target itself for a printer (null for
  // a target that is not painting).
  QPainter* Painter() { return m_bMemDC ? &m_memory : m_pTarget; }
  // Whether drawing goes off screen (false for a printer target).
  bool IsMemDC() const { return m_bMemDC; }
  const QRect& Rect() const { return m_rect; }

 private:
  QPainter* m_pTarget;
  QImage m_bitmap;
  QPainter m_memory;
  QRect m_rect;
  bool m_bMemDC = false;
};
