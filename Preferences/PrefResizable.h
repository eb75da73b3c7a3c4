// PrefResizable: the layers every dialog of the Preferences program shares.
//
//   CAbstractFontDlg  puts the application's dialog font on every child control and declares
//                     RegisterToolTips, the help-text registration of derived dialogs;
//   CResizableDlg     keeps registered controls anchored to the edges of a resizable window
//                     (anchor flags below) and shows a size grip in the bottom-right corner;
//   CDlgScroller      gives a wizard page scroll bars while its window is smaller than its
//                     content (60-pixel lines, pages, thumb, mouse wheel).
//
// Controls are children created at their template rectangles and named by control id
// (AddControl / GetDlgItem). The geometry - where an anchored control goes for a layout size,
// how the bars and positions follow a size - is plain arithmetic (placeAnchor, the scroller's
// state) so it is tested without a display; the widgets only carry it out.
//
// Design notes - the anchor life cycle: AddAnchor in the constructor (RegisterAnchors) ->
// measured once by InitDialog (initial rectangle and the four edge distances at the template
// size) -> applied on every size change that is not a minimise -> DestroyWindow clears the
// reference size, after which nothing moves.
#pragma once

#include <QDialog>
#include <QRect>
#include <cstdint>
#include <map>
#include <vector>

class QScrollBar;
class QSizeGrip;

enum AnchorFlags : uint32_t {
  ANCHOR_LEFT = 0x001,
  ANCHOR_TOP = 0x002,
  ANCHOR_RIGHT = 0x004,
  ANCHOR_BOTTOM = 0x008,
  ANCHOR_SCALE_WIDTH = 0x010,
  ANCHOR_SCALE_HEIGHT = 0x020,
  ANCHOR_SCALE_LEFT = 0x040,
  ANCHOR_SCALE_TOP = 0x080,
  ANCHOR_STRETCH_WIDTH = 0x100,
  ANCHOR_STRETCH_HEIGHT = 0x200,
  ANCHOR_SCALE_FROM_RIGHT = 0x400,
};

// A rectangle as the layout computes it: right and bottom exclusive.
struct PrefRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const PrefRect&) const = default;
};

struct CDlgControlInfo {
  PrefRect initial;
  uint16_t id = 0;
  uint32_t flags = 0;
  int leftDistance = 0, rightDistance = 0, topDistance = 0, bottomDistance = 0;
  int measured = 0;
};

namespace pref {
// Where an anchored control goes in a W x H layout with reference size refW x refH.
PrefRect placeAnchor(const CDlgControlInfo& c, int W, int H, int refW, int refH);
// The width each of n columns gets in a stretched list of rectangle r.
inline int stretchedColumnWidth(const PrefRect& r, int n) { return n > 0 ? (r.width() - 4) / n : 0; }
}  // namespace pref

class CAbstractFontDlg : public QDialog {
  Q_OBJECT
 public:
  CAbstractFontDlg(unsigned nDialogId, QWidget* parent);
  virtual void RegisterToolTips() {}
  unsigned DialogId() const { return m_dialogId; }

  // The child with a control id; null when there is none.
  QWidget* GetDlgItem(int id) const;
  // Makes w the control id's child at its template rectangle; returns w.
  template <typename W>
  W* AddControl(int id, W* w, const QRect& rect) {
    placeControl(id, w, rect);
    return w;
  }
  // Registers a control with a help string of the application's registry.
  void AddTool(int controlId, unsigned stringId);

 protected:
  // The dialog initialisation: the dialog font on every child.
  virtual bool OnInitDialog();
  std::map<int, QWidget*> m_controls;

 private:
  void placeControl(int id, QWidget* w, const QRect& rect);
  unsigned m_dialogId;
};

class CGrippie {
 public:
  void Create(QWidget* parent);
  void Reposition();
  QSizeGrip* Widget() const { return m_grip; }
  static constexpr int kSize = 11;

 private:
  QWidget* m_parent = nullptr;
  QSizeGrip* m_grip = nullptr;
};

class CResizableDlg : public CAbstractFontDlg {
  Q_OBJECT
 public:
  CResizableDlg(unsigned nDialogId, QWidget* parent, int showGrip, int refWidth, int refHeight);

  virtual void RegisterAnchors() = 0;
  virtual void OnLayoutChanged() {}
  virtual QRect GetLayoutRect() const { return rect(); }
  virtual void RepositionControls();

  void AddAnchor(int id, uint32_t flags);
  // Runs the initialisation once (the first show does it too); the result of OnInitDialog.
  bool InitDialog();
  bool Initialised() const { return m_initialised; }
  // The window goes: the reference size is cleared, so later size changes move nothing.
  void DestroyWindow();
  // A minimum tracking size (0 x 0: none).
  void SetMinTrackSize(int width, int height);

  const std::vector<CDlgControlInfo>& Anchors() const { return m_anchors; }
  int ReferenceWidth() const { return m_refWidth; }
  int ReferenceHeight() const { return m_refHeight; }
  const CGrippie& Grip() const { return m_grip; }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  int m_showGrip;
  CGrippie m_grip;
  std::vector<CDlgControlInfo> m_anchors;
  int m_refWidth, m_refHeight;
  int m_minWidth = 0, m_minHeight = 0;

 private:
  bool m_initialised = false;
  bool m_initResult = false;
};

// Scroll requests (the Windows codes).
enum ScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5 };

struct ScrollBarState {
  int min = 0, max = 0, page = 0, pos = 0;
};

class CDlgScroller {
 public:
  static constexpr int kLine = 60;
  static constexpr int kWheelDelta = 120;
  ~CDlgScroller();

  void AttachWnd(QWidget* window);
  void DetachWnd();
  void SetDisplaySize(int width, int height);
  void UpdateScrollInfo();
  void OnHScroll(int code, int trackPos);
  void OnVScroll(int code, int trackPos, bool fromSpin = false);
  // Lines per notch as the system sets it; pageScroll: the system asks for page scrolling.
  bool OnMouseWheel(int delta, int linesPerNotch, bool pageScroll = false);
  void OnSize(int width, int height);
  void ScrollToOrigin(bool horizontal, bool vertical);

  // The state the bars show, and the content offset.
  const ScrollBarState& HBar() const { return m_bar[0]; }
  const ScrollBarState& VBar() const { return m_bar[1]; }
  int PosH() const { return m_pos[0]; }
  int PosV() const { return m_pos[1]; }
  // The available size used when there is no window (tests of the arithmetic alone).
  void SetAvailableSize(int width, int height) { m_available[0] = width, m_available[1] = height; }

 private:
  int updateScrollBar(int axis, int available, int display);
  void scroll(int axis, int code, int trackPos);
  void applyBars();
  void scrollContent(int dx, int dy);

  QWidget* m_wnd = nullptr;
  int m_page[2] = {0, 0};
  int m_display[2] = {0, 0};
  int m_pos[2] = {0, 0};
  int m_available[2] = {0, 0};
  ScrollBarState m_bar[2];
  QScrollBar* m_widgets[2] = {nullptr, nullptr};
  bool m_applying = false;
};
