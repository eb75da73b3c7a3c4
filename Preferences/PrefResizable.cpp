// PrefResizable: font layer, anchors, size grip and page scroller (see PrefResizable.h).
#include "PrefResizable.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>

#include "PrefApp.h"

namespace pref {

// Flags apply in source order, and later cases overwrite what earlier ones set. The horizontal
// cases rebuild the whole rectangle from the template top and bottom; the vertical cases then
// change only top and bottom. With no flags the template rectangle comes back. The scale cases
// divide by refW or refH, so those must be nonzero; RepositionControls checks this.
PrefRect placeAnchor(const CDlgControlInfo& c, int W, int H, int refW, int refH) {
  const PrefRect& i = c.initial;
  PrefRect r = i;
  const uint32_t f = c.flags;
  if (f & ANCHOR_STRETCH_WIDTH) {
    r.left = c.leftDistance;
    r.right = W - c.rightDistance;
  }
  if (f & ANCHOR_STRETCH_HEIGHT) {
    r.top = c.topDistance;
    r.bottom = H - c.bottomDistance;
  }
  if (f & ANCHOR_SCALE_LEFT) {
    // The left edge keeps its share of the reference width: 50 of 400 becomes 75 when W is 600.
    // The width stays as in the template.
    const int x = static_cast<int>(static_cast<float>(c.leftDistance) / static_cast<float>(refW) * static_cast<float>(W));
    r = {x, i.top, x + i.width(), i.bottom};
  }
  if (f & ANCHOR_SCALE_WIDTH) {
    // The width scales by the same proportion, so 100 of 400 becomes 150 at W = 600. Unless it is
    // scaled from the right, the control grows from r.left, which ANCHOR_SCALE_LEFT may already
    // have moved.
    const int w = static_cast<int>(static_cast<float>(i.width()) / static_cast<float>(refW) * static_cast<float>(W));
    if (f & ANCHOR_SCALE_FROM_RIGHT)
      r = {W - c.rightDistance - 1 - w, i.top, W - c.rightDistance - 1, i.bottom};
    else
      r = {r.left, i.top, r.left + w, i.bottom};
  } else if (f & ANCHOR_RIGHT) {
    r = {W - c.rightDistance - i.width(), i.top, W - c.rightDistance, i.bottom};
  } else if (f & ANCHOR_LEFT) {
    r = i;
  }
  if (f & ANCHOR_SCALE_TOP) {
    const int y = static_cast<int>(static_cast<float>(c.topDistance) / static_cast<float>(refH) * static_cast<float>(H));
    // Take the height before moving the top, because PrefRect derives it from both edges.
    const int h = r.height();
    r.top = y;
    r.bottom = y + h;
  }
  if (f & ANCHOR_SCALE_HEIGHT) {
    // Measured from r.top, so a top just moved by ANCHOR_SCALE_TOP is respected.
    r.bottom = r.top + static_cast<int>(static_cast<float>(i.height()) / static_cast<float>(refH) * static_cast<float>(H));
  } else if (f & ANCHOR_BOTTOM) {
    r.top = H - c.bottomDistance - i.height();
    r.bottom = H - c.bottomDistance;
  } else if (f & ANCHOR_TOP) {
    const int h = r.height();
    r.top = i.top;
    r.bottom = i.top + h;
  }
  return r;
}

}  // namespace pref

// --- CAbstractFontDlg ------------------------------------------------------------------------

CAbstractFontDlg::CAbstractFontDlg(unsigned nDialogId, QWidget* parent) : QDialog(parent), m_dialogId(nDialogId) {}

void CAbstractFontDlg::placeControl(int id, QWidget* w, const QRect& rect) {
  // Reparent first: setParent moves a widget to the new parent's origin, and the rectangle is in
  // the dialog's coordinates.
  w->setParent(this);
  w->setGeometry(rect);
  w->setProperty("controlId", id);
  // Reusing an id redirects lookups to the new widget; the earlier one remains a child of the
  // dialog.
  m_controls[id] = w;
}

QWidget* CAbstractFontDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

void CAbstractFontDlg::AddTool(int controlId, unsigned stringId) {
  theApp().m_toolTips.AddTool(GetDlgItem(controlId), stringId);
}

bool CAbstractFontDlg::OnInitDialog() {
  // Without a dialog font the children keep their own. Only direct children are visited; deeper
  // widgets depend on Qt's font propagation.
  if (const QFont* font = theApp().GetDialogFont())
    for (QObject* child : children())
      if (auto* w = qobject_cast<QWidget*>(child)) w->setFont(*font);
  return true;
}

// --- CGrippie --------------------------------------------------------------------------------

void CGrippie::Create(QWidget* parent) {
  m_parent = parent;
  m_grip = new QSizeGrip(parent);
  m_grip->setObjectName(QStringLiteral("grip"));
  m_grip->setProperty("controlId", 0);
  Reposition();
  m_grip->show();
}

void CGrippie::Reposition() {
  // Does nothing until Create has run, so dialogs built without a grip can call this on every
  // resize.
  if (!m_grip || !m_parent) return;
  m_grip->setGeometry(m_parent->width() - kSize, m_parent->height() - kSize, kSize, kSize);
  m_grip->show();
}

// --- CResizableDlg ---------------------------------------------------------------------------

CResizableDlg::CResizableDlg(unsigned nDialogId, QWidget* parent, int showGrip, int refWidth, int refHeight)
    : CAbstractFontDlg(nDialogId, parent), m_showGrip(showGrip), m_refWidth(refWidth), m_refHeight(refHeight) {
  if (m_showGrip) m_grip.Create(this);
}

void CResizableDlg::AddAnchor(int id, uint32_t flags) {
  CDlgControlInfo info;
  // The id is stored in 16 bits and looked up again in that form, so it must lie within 0 to
  // 65535.
  info.id = static_cast<uint16_t>(id);
  info.flags = flags;
  m_anchors.push_back(info);
}

bool CResizableDlg::InitDialog() {
  if (!m_initialised) {
    // Set before the call, so a show triggered from inside OnInitDialog cannot start the
    // initialisation again.
    m_initialised = true;
    m_initResult = OnInitDialog();
  }
  return m_initResult;
}

bool CResizableDlg::OnInitDialog() {
  CAbstractFontDlg::OnInitDialog();
  // Distances are taken against the dialog's size at this moment, so it must still have its
  // template size here.
  const int W = width(), H = height();
  for (CDlgControlInfo& a : m_anchors) {
    QWidget* w = GetDlgItem(a.id);
    // Entries already measured keep their first values, so a repeated call cannot take a moved
    // position for the template.
    if (!w || a.measured) continue;
    const QRect g = w->geometry();
    // QRect::right() is inclusive while PrefRect is exclusive, hence left plus width. Left 10 and
    // width 80 give right 90, and in a 400-wide dialog a right distance of 310.
    a.initial = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    a.leftDistance = a.initial.left;
    a.rightDistance = W - a.initial.right;
    a.topDistance = a.initial.top;
    a.bottomDistance = H - a.initial.bottom;
    a.measured = 1;
  }
  return true;
}

void CResizableDlg::RepositionControls() {
  // A zero reference size marks a destroyed window and would also be a zero divisor.
  // OnLayoutChanged is skipped too.
  if (m_refWidth == 0 || m_refHeight == 0) return;
  const QRect layout = GetLayoutRect();
  const int W = layout.width(), H = layout.height();
  for (const CDlgControlInfo& a : m_anchors) {
    QWidget* w = GetDlgItem(a.id);
    // Anchors added after the initialisation were never measured and stay where they are.
    if (!w || !a.measured) continue;
    const PrefRect r = pref::placeAnchor(a, W, H, m_refWidth, m_refHeight);
    // Columns share the new list width evenly: 204 pixels and three columns give (204 - 4) / 3 =
    // 66 each.
    if ((a.flags & ANCHOR_STRETCH_WIDTH))
      if (auto* list = qobject_cast<QTreeWidget*>(w); list && list->columnCount() > 0)
        for (int c = 0; c < list->columnCount(); ++c)
          list->setColumnWidth(c, pref::stretchedColumnWidth(r, list->columnCount()));
    w->setGeometry(r.left, r.top, r.width(), r.height());
    w->update();
  }
  // Called after the loop, so overrides see the controls in their new places.
  OnLayoutChanged();
}

void CResizableDlg::DestroyWindow() {
  // Cleared before hiding; the dialog object itself is not deleted.
  m_refWidth = 0;
  m_refHeight = 0;
  hide();
}

void CResizableDlg::SetMinTrackSize(int width, int height) {
  m_minWidth = width;
  m_minHeight = height;
  if (width > 0 && height > 0) setMinimumSize(width, height);
}

void CResizableDlg::showEvent(QShowEvent* event) {
  // Measure before the base class handles the show, so the anchors are ready for later resizes.
  InitDialog();
  QDialog::showEvent(event);
}

void CResizableDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (isMinimized()) return;
  m_grip.Reposition();
  // Controls are added after the grip was created and would otherwise stack above it.
  if (m_grip.Widget()) m_grip.Widget()->raise();
  if (m_initialised) RepositionControls();
}

// --- CDlgScroller ----------------------------------------------------------------------------

CDlgScroller::~CDlgScroller() { DetachWnd(); }

void CDlgScroller::AttachWnd(QWidget* window) {
  DetachWnd();
  m_wnd = window;
  if (!window) return;
  for (int axis = 0; axis < 2; ++axis) {
    auto* bar = new QScrollBar(axis == 0 ? Qt::Horizontal : Qt::Vertical, window);
    bar->setProperty("controlId", -1 - axis);
    bar->hide();
    QObject::connect(bar, &QScrollBar::valueChanged, window, [this, axis](int value) {
      // Value changes made by applyBars itself must not come back as scroll requests.
      if (m_applying) return;
      if (axis == 0)
        OnHScroll(SB_THUMBTRACK, value);
      else
        OnVScroll(SB_THUMBTRACK, value);
    });
    m_widgets[axis] = bar;
  }
}

void CDlgScroller::DetachWnd() {
  m_wnd = nullptr;
  m_widgets[0] = m_widgets[1] = nullptr;  // the bars are children of the window and go with it
}

void CDlgScroller::SetDisplaySize(int width, int height) {
  m_display[0] = width;
  m_display[1] = height;
  if (m_wnd) UpdateScrollInfo();
}

int CDlgScroller::updateScrollBar(int axis, int available, int display) {
  ScrollBarState& bar = m_bar[axis];
  int pos = m_pos[axis];
  if (available < display) {
    // Keeps the position in proportion to the page: position 300 with page 400 becomes 150 when
    // only 200 is available.
    if (m_page[axis] > 0 && pos > 0)
      pos = static_cast<int>(static_cast<double>(pos) * available / m_page[axis]);
    m_page[axis] = available;
    pos = std::clamp(pos, 0, std::max(0, display - available - 1));
    // The maximum is inclusive, so content of 1000 pixels gives 999.
    bar = {0, display - 1, available, pos};
  } else {
    m_page[axis] = 0;
    pos = 0;
    bar = {0, 0, 0, 0};
  }
  // The result is how far the content must move, positive meaning right or down. When everything
  // fits, it is the whole old offset, which brings the content back to its origin.
  const int delta = m_pos[axis] - pos;
  m_pos[axis] = pos;
  return delta;
}

void CDlgScroller::UpdateScrollInfo() {
  const int aw = m_wnd ? m_wnd->width() : m_available[0];
  const int ah = m_wnd ? m_wnd->height() : m_available[1];
  const int dx = updateScrollBar(0, aw, m_display[0]);
  const int dy = updateScrollBar(1, ah, m_display[1]);
  if (dx || dy) scrollContent(dx, dy);
  applyBars();
}

void CDlgScroller::scroll(int axis, int code, int trackPos) {
  int pos = m_pos[axis];
  switch (code) {
    case SB_LINEUP: pos -= kLine; break;
    case SB_LINEDOWN: pos += kLine; break;
    case SB_PAGEUP: pos -= m_page[axis]; break;
    case SB_PAGEDOWN: pos += m_page[axis]; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = trackPos; break;
    default: return;
  }
  // With 1000 pixels of content and a page of 400 the limit is 600, so a line down from 580 moves
  // only 20.
  pos = std::clamp(pos, 0, std::max(0, m_display[axis] - m_page[axis]));
  if (pos == m_pos[axis]) return;
  const int change = pos - m_pos[axis];
  m_pos[axis] = pos;
  m_bar[axis].pos = pos;
  // Content moves against the scroll position, hence the negated change.
  if (axis == 0)
    scrollContent(-change, 0);
  else
    scrollContent(0, -change);
  applyBars();
}

void CDlgScroller::OnHScroll(int code, int trackPos) { scroll(0, code, trackPos); }

void CDlgScroller::OnVScroll(int code, int trackPos, bool fromSpin) {
  if (fromSpin) return;  // spin buttons talk to their page, not to the scroller
  scroll(1, code, trackPos);
}

bool CDlgScroller::OnMouseWheel(int delta, int linesPerNotch, bool pageScroll) {
  if (!m_wnd && m_available[1] == 0) return false;
  // Both ends are 0 when the content fits; false then reports that the wheel was not used.
  if (m_bar[1].min == m_bar[1].max) return false;
  if (pageScroll) {
    OnVScroll(delta <= 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
    return true;
  }
  const int code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
  const int n = (std::abs(delta) / kWheelDelta) * linesPerNotch;
  // Three system lines make one 60-pixel step, with at least one step per event. One notch of 3
  // lines gives 1 step, two notches give n = 6 and 2 steps.
  const int lines = n < 6 ? 1 : n / 3;
  for (int i = 0; i < lines; ++i) OnVScroll(code, 0);
  return true;
}

// The arguments are not used; UpdateScrollInfo reads the size from the window or the stored
// available size.
void CDlgScroller::OnSize(int, int) { UpdateScrollInfo(); }

void CDlgScroller::ScrollToOrigin(bool horizontal, bool vertical) {
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis] || m_display[axis] <= 0 || m_page[axis] <= 0 || m_pos[axis] <= 0) continue;
    const int old = m_pos[axis];
    m_pos[axis] = 0;
    m_bar[axis].pos = 0;
    // Moving the content by the old offset undoes the scrolling, since scrollContent works with
    // relative moves.
    if (axis == 0)
      scrollContent(old, 0);
    else
      scrollContent(0, old);
  }
  applyBars();
}

void CDlgScroller::scrollContent(int dx, int dy) {
  // Without a window only the numeric state changes.
  if (!m_wnd || (!dx && !dy)) return;
  // The page's controls move with the content; the bars and the grip stay at the edges.
  for (QObject* child : m_wnd->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w == m_widgets[0] || w == m_widgets[1] || qobject_cast<QSizeGrip*>(w)) continue;
    w->move(w->x() + dx, w->y() + dy);
  }
  m_wnd->update();
}

// The bars sit at the window's right and bottom edges, above the content they scroll.
void CDlgScroller::applyBars() {
  if (!m_wnd) return;
  m_applying = true;
  const int thickness = 16;
  const bool show[2] = {m_bar[0].page > 0, m_bar[1].page > 0};
  for (int axis = 0; axis < 2; ++axis) {
    QScrollBar* bar = m_widgets[axis];
    if (!bar) continue;
    const ScrollBarState& s = m_bar[axis];
    // QScrollBar's maximum is the largest position, not the content end: 999 - 400 + 1 = 600. The
    // range is set before the value, which Qt clamps to it.
    bar->setRange(0, std::max(0, s.max - s.page + 1));
    bar->setPageStep(std::max(1, s.page));
    bar->setSingleStep(kLine);
    bar->setValue(s.pos);
    // Each bar is shortened by the other's thickness when both show, leaving the corner free.
    if (axis == 0)
      bar->setGeometry(0, m_wnd->height() - thickness, m_wnd->width() - (show[1] ? thickness : 0), thickness);
    else
      bar->setGeometry(m_wnd->width() - thickness, 0, thickness, m_wnd->height() - (show[0] ? thickness : 0));
    bar->setVisible(show[axis]);
    bar->raise();
  }
  m_applying = false;
}
