// Tests of the widget layer under the offscreen platform: anchors, grip and scroller, the
// report list's split and join, the multi-entry value dialog and the regular-expression tester.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>

#include "PrefDialogs.h"
#include "PrefListCtrl.h"
#include "PrefMemDC.h"
#include "PrefTestSupport.h"
#include "PrefTexts.h"

using namespace preftest;

namespace {

// Tests the widget layer from plain arithmetic up to whole dialogs. The placement, off-screen
// drawing, scroll and column-splitting tests run without a fixture; those that build widgets
// derive from Fixture, whose SetUp creates the application first and installs the scripted
// dialogs. Dialog tests call InitDialog, run the handlers directly and read the controls back,
// with script holding the answers to give and the record of questions asked. The anchor helper
// stores a rectangle's distances to the four sides of its reference window, as a measured control
// would have them.
CDlgControlInfo anchor(PrefRect r, uint32_t flags, int W = 580, int H = 400) {
  CDlgControlInfo c;
  c.initial = r;
  c.flags = flags;
  c.leftDistance = r.left;
  c.rightDistance = W - r.right;
  c.topDistance = r.top;
  c.bottomDistance = H - r.bottom;
  c.measured = 1;
  return c;
}

// A dialog with one list and one button for the anchor behaviour of real widgets.
class AnchorDlg : public CResizableDlg {
 public:
  AnchorDlg() : CResizableDlg(1, nullptr, 1, 580, 400) {
    // The size matches the 580 x 400 reference, so the distances follow from the rectangles below:
    // the list's right edge at 210 lies 370 from the side.
    resize(580, 400);
    list = AddControl(10, new CPrefListCtrl, QRect(10, 10, 200, 100));
    list->setColumnCount(2);
    button = AddControl(11, new QPushButton(QStringLiteral("b")), QRect(500, 360, 70, 30));
    RegisterAnchors();
  }
  void RegisterAnchors() override {
    AddAnchor(10, ANCHOR_STRETCH_WIDTH | ANCHOR_TOP);
    AddAnchor(11, ANCHOR_RIGHT | ANCHOR_BOTTOM);
    AddAnchor(99, ANCHOR_RIGHT);  // no such control
  }
  void OnLayoutChanged() override { ++layouts; }
  CPrefListCtrl* list;
  QPushButton* button;
  int layouts = 0;
};

class Widgets : public Fixture {};

}  // namespace

TEST(Anchors, PlacementTable) {
  const PrefRect r{100, 50, 200, 80};  // 100 x 30 in a 580 x 400 reference
  const struct {
    uint32_t flags;
    int W, H;
    // Worked out from the distances. Right: 580 - 200 = 380, so at 800 the right edge is 420 and
    // the left 320. Bottom: 400 - 80 = 320, so at 600 the bottom is 280. Scaling to 1160 doubles a
    // width of 100 to 200; scaled from the right, the edge lands on 779, one short of 1160 - 380 =
    // 780.
    PrefRect expected;
  } rows[] = {
      {ANCHOR_LEFT | ANCHOR_TOP, 800, 600, {100, 50, 200, 80}},
      {ANCHOR_RIGHT | ANCHOR_TOP, 800, 600, {320, 50, 420, 80}},
      {ANCHOR_LEFT | ANCHOR_BOTTOM, 800, 600, {100, 250, 200, 280}},
      {ANCHOR_RIGHT | ANCHOR_BOTTOM, 800, 600, {320, 250, 420, 280}},
      {ANCHOR_STRETCH_WIDTH | ANCHOR_TOP, 800, 600, {100, 50, 420, 80}},
      {ANCHOR_STRETCH_HEIGHT, 800, 600, {100, 50, 200, 280}},
      {ANCHOR_STRETCH_WIDTH | ANCHOR_STRETCH_HEIGHT, 800, 600, {100, 50, 420, 280}},
      {ANCHOR_STRETCH_WIDTH | ANCHOR_BOTTOM, 800, 600, {100, 250, 420, 280}},
      {ANCHOR_SCALE_WIDTH | ANCHOR_TOP, 1160, 400, {100, 50, 300, 80}},
      {ANCHOR_SCALE_WIDTH | ANCHOR_SCALE_FROM_RIGHT, 1160, 400, {579, 50, 779, 80}},
      {ANCHOR_SCALE_LEFT | ANCHOR_TOP, 1160, 400, {200, 50, 300, 80}},
      {ANCHOR_SCALE_TOP | ANCHOR_LEFT, 580, 800, {100, 100, 200, 130}},
      {ANCHOR_SCALE_HEIGHT | ANCHOR_LEFT, 580, 800, {100, 50, 200, 110}},
      {ANCHOR_SCALE_LEFT | ANCHOR_SCALE_WIDTH | ANCHOR_SCALE_TOP | ANCHOR_SCALE_HEIGHT, 290, 200, {50, 25, 100, 40}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(pref::placeAnchor(anchor(r, row.flags), row.W, row.H, 580, 400), row.expected) << std::hex << row.flags;
  // 404 less 4 is 400, shared by two columns.
  EXPECT_EQ(pref::stretchedColumnWidth({0, 0, 404, 10}, 2), 200);
}

TEST_F(Widgets, AnchorsMoveRealControlsAndStopAfterDestroy) {
  AnchorDlg dlg;
  dlg.show();
  ASSERT_TRUE(dlg.Initialised());
  dlg.resize(778, 500);
  QApplication::processEvents();  // the list's right edge goes to 778 - 370 = 408: 398 pixels wide
  EXPECT_EQ(dlg.list->geometry(), QRect(10, 10, 398, 100));
  // (398 - 4) / 2 = 197 for both columns.
  EXPECT_EQ(dlg.list->columnWidth(0), 197);
  EXPECT_EQ(dlg.list->columnWidth(1), 197);
  // Size kept, place shifted by the growth: 500 + 198 = 698 and 360 + 100 = 460.
  EXPECT_EQ(dlg.button->geometry(), QRect(698, 460, 70, 30));
  ASSERT_NE(dlg.Grip().Widget(), nullptr);
  EXPECT_EQ(dlg.Grip().Widget()->geometry(), QRect(778 - 11, 500 - 11, 11, 11));
  EXPECT_GT(dlg.layouts, 0);
  dlg.DestroyWindow();
  // After DestroyWindow a resize must not move the controls any more, so the button keeps its
  // earlier rectangle.
  dlg.resize(900, 600);
  QApplication::processEvents();
  EXPECT_EQ(dlg.button->geometry(), QRect(698, 460, 70, 30));
}

// The off-screen copy: what is drawn lands on the target at the covered rectangle only when the
// copy ends; with copy-first the target's pixels there are kept; no target, nothing to draw on.
TEST(MemDC, DrawsOffScreenAndCopiesBackTheCoveredRectangle) {
  QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    // The inner block matters: dc is destroyed at its end, before painter, and that is when the
    // pixels are copied.
    QPainter painter(&target);
    const QRect area(10, 5, 20, 10);
    CPrefsMemDC dc(&painter, &area);
    ASSERT_TRUE(dc.IsMemDC());
    ASSERT_NE(dc.Painter(), nullptr);
    dc.Painter()->fillRect(QRect(0, 0, 40, 30), Qt::red);  // clipped to the covered rectangle
    EXPECT_EQ(target.pixelColor(15, 8), QColor(Qt::white)) << "not on the target before the end";
  }
  // The rectangle covers x 10 to 29 and y 5 to 14, so (10, 5) is its first pixel, (9, 5) lies just
  // left of it and (30, 15) just past its far corner.
  EXPECT_EQ(target.pixelColor(15, 8), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(10, 5), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(9, 5), QColor(Qt::white));
  EXPECT_EQ(target.pixelColor(30, 15), QColor(Qt::white));
  {
    QPainter painter(&target);
    const QRect area(0, 0, 20, 10);
    CPrefsMemDC dc(&painter, &area, true);
    dc.Painter()->fillRect(QRect(0, 0, 5, 5), Qt::blue);
  }
  EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::blue));
  EXPECT_EQ(target.pixelColor(15, 8), QColor(Qt::red)) << "copied first, so kept";
  // A painter that was never begun has no device, so there is no target.
  QPainter idle;
  CPrefsMemDC none(&idle);
  EXPECT_EQ(none.Painter(), nullptr);
  EXPECT_FALSE(none.IsMemDC());
}

TEST(Scroller, BarsLinesPagesAndWheel) {
  CDlgScroller s;
  s.SetAvailableSize(290, 300);
  s.SetDisplaySize(290, 420);
  s.UpdateScrollInfo();
  // The range ends at 419, the last pixel of 420, and with 300 visible the furthest position is
  // 420 - 300 = 120.
  EXPECT_EQ(s.VBar().page, 300);
  EXPECT_EQ(s.VBar().min, 0);
  EXPECT_EQ(s.VBar().max, 419);
  EXPECT_EQ(s.HBar().page, 0);
  s.OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(s.PosV(), 60);
  s.OnVScroll(SB_LINEDOWN, 0);
  // The third line step would reach 180 and is held at 120.
  s.OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(s.PosV(), 120);
  s.OnVScroll(SB_LINEUP, 0);
  s.OnVScroll(SB_PAGEDOWN, 0);
  EXPECT_EQ(s.PosV(), 120);
  s.OnVScroll(SB_PAGEUP, 0);
  EXPECT_EQ(s.PosV(), 0);
  // One notch down scrolls by the same 60 as a line step.
  EXPECT_TRUE(s.OnMouseWheel(-120, 3));
  EXPECT_EQ(s.PosV(), 60);
  EXPECT_TRUE(s.OnMouseWheel(120, 3));
  EXPECT_EQ(s.PosV(), 0);
  s.OnVScroll(SB_THUMBTRACK, 90);
  EXPECT_EQ(s.PosV(), 90);
  s.OnVScroll(SB_LINEDOWN, 0, true);  // from a spin control: ignored
  EXPECT_EQ(s.PosV(), 90);
  s.SetAvailableSize(290, 500);  // taller than the content: no bar, back to the origin
  s.UpdateScrollInfo();
  EXPECT_EQ(s.VBar().page, 0);
  EXPECT_EQ(s.PosV(), 0);
  // CWizardPage::wheelEvent relies on this false to pass the wheel on.
  EXPECT_FALSE(s.OnMouseWheel(-120, 3));
}

TEST_F(Widgets, PageScrollerMovesControls) {
  QWidget page;
  page.resize(290, 300);
  auto* child = new QPushButton(&page);
  child->setGeometry(0, 380, 50, 20);
  CDlgScroller s;
  s.AttachWnd(&page);
  s.SetDisplaySize(290, 420);
  s.OnVScroll(SB_LINEDOWN, 0);
  // One line step of 60 moves the child up: 380 - 60 = 320.
  EXPECT_EQ(child->y(), 320);
  s.ScrollToOrigin(true, true);
  EXPECT_EQ(child->y(), 380);
  s.DetachWnd();
}

// --- report list -----------------------------------------------------------------------------

TEST(ListCtrl, ColumnsOfAnEntry) {
  // The first semicolon stands between qualifiers and so belongs to column 0; the second one
  // splits.
  const std::u16string entry = u"\"a;b\";c";
  // Separator 0 means no splitting: the whole text is column 0 and column 1 is empty. A column
  // past the end is empty as well, blanks around a field are dropped and a doubled qualifier
  // inside one counts as a single character.
  const struct {
    std::u16string text;
    char16_t sep, qual;
    int col;
    std::u16string field;
  } rows[] = {
      {entry, u';', u'"', 0, u"a;b"},
      {entry, u';', u'"', 1, u"c"},
      {entry, u';', u'"', 2, u""},
      {u" x : y ", u':', u'"', 1, u"y"},
      {u"\"say \"\"hi\"\"\"", u';', u'"', 0, u"say \"hi\""},
      {u"\"one column\"", 0, u'"', 0, u"one column"},
      {u"whole; text", 0, 0, 0, u"whole; text"},
      {u"whole", 0, 0, 1, u""},
  };
  for (const auto& r : rows)
    EXPECT_EQ(CPrefListCtrl::GetColumnText(r.text, r.sep, r.qual, r.col), r.field) << rt::toUtf8(r.text) << r.col;
  // A field is cut at 1024 characters.
  const std::u16string longField(1500, u'z');
  EXPECT_EQ(CPrefListCtrl::GetColumnText(longField, u';', u'"', 0).size(), 1024u);
}

TEST_F(Widgets, RowsJoinWithQualifiersAndReplaceDuplicates) {
  CPrefListCtrl list;
  EXPECT_FALSE(list.AddRow(0, u"", u',', u'"', 2, false));
  ASSERT_TRUE(list.AddRow(0, u"\"x,y\",plain", u',', u'"', 2, false));
  ASSERT_TRUE(list.AddRow(1, u"say \"\"it\"\",z", u',', u'"', 2, false));
  EXPECT_EQ(list.GetRowText(0, u',', u'"'), u"\"x,y\",plain");  // only the column with a comma
  // A column holding the qualifier comes back enclosed with the qualifier doubled.
  const std::u16string joined = list.GetRowText(1, u',', u'"');
  EXPECT_EQ(CPrefListCtrl::GetColumnText(joined, u',', u'"', 0), list.CellText(1, 0));
  // Row 5 does not exist, yet nothing is appended: the match in row 0 is overwritten where it
  // stands.
  ASSERT_TRUE(list.AddRow(5, u"\"X,Y\",PLAIN", u',', u'"', 2, false));  // a duplicate ignoring case
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(0, 1), u"PLAIN");
  list.DeleteRow(7);
  EXPECT_EQ(list.RowCount(), 2);
}

TEST_F(Widgets, HeaderClickSortsDescendingFirst) {
  CPrefListCtrl list;
  for (const char16_t* t : {u"b", u"c", u"a"}) {
    list.AddRow(list.RowCount(), t, 0, 0, 1, true);
    list.SetItemData(list.RowCount() - 1, QString::fromStdU16String(t));
  }
  // The first click reverses the initial ascending state and the second one restores it.
  list.OnColumnClick();
  EXPECT_FALSE(list.SortAscending());
  EXPECT_EQ(list.CellText(0, 0) + list.CellText(1, 0) + list.CellText(2, 0), u"cba");
  list.OnColumnClick();
  EXPECT_EQ(list.CellText(0, 0) + list.CellText(1, 0) + list.CellText(2, 0), u"abc");
}

// --- multi-entry value dialog ----------------------------------------------------------------

namespace {

// One dialog run: the value to open with, the rows it has to show and the value OK has to give
// back. A colSep of 0 goes with a single column.
struct MultiCase {
  const char16_t* value;
  char16_t colSep;
  int columns;
  std::vector<std::u16string> rows;  // column 0 of each row
  const char16_t* onOK;
};

std::vector<std::u16string> firstColumn(const CConfigSettingDlg& dlg) {
  std::vector<std::u16string> rows;
  for (int r = 0; r < dlg.List()->RowCount(); ++r) rows.push_back(dlg.List()->CellText(r, 0));
  return rows;
}

}  // namespace

TEST_F(Widgets, MultiEntryFillListAndOK) {
  // Empty entries vanish, a trailing separator included, so OK may return a shorter value than it
  // was given. A repeat that differs in case takes over the first one's row: Abc, x, ABC shows
  // ABC, x. OK puts qualifiers back where an entry holds a separator.
  const MultiCase cases[] = {
      {u"one;two;", 0, 1, {u"one", u"two"}, u"one;two"},
      {u"one;;two", 0, 1, {u"one", u"two"}, u"one;two"},
      {u"Abc;x;ABC", 0, 1, {u"ABC", u"x"}, u"ABC;x"},
      // The separator inside qualifiers does not split, and OK protects it again.
      {u"\"a;b\";c", 0, 1, {u"a;b", u"c"}, u"\"a;b\";c"},
      {u"left:right;x:y", u':', 2, {u"left", u"x"}, u"left:right;x:y"},
      {u"\"p:q\":r", u':', 2, {u"p:q"}, u"\"p:q\":r"},
      {u"", 0, 1, {}, u""},
  };
  for (const MultiCase& c : cases) {
    CConfigSettingDlg dlg(nullptr, c.value, false, u';', u'"', c.colSep, c.columns);
    ASSERT_TRUE(dlg.InitDialog());
    EXPECT_EQ(firstColumn(dlg), c.rows) << rt::toUtf8(c.value);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strValue, c.onOK) << rt::toUtf8(c.value);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  CConfigSettingDlg two(nullptr, u"left:right", false, u';', u'"', u':', 2);
  two.InitDialog();
  EXPECT_EQ(two.List()->CellText(0, 1), u"right");
}

TEST_F(Widgets, MultiEntryInsertDeleteAndMove) {
  CConfigSettingDlg dlg(nullptr, u"a;b;c", false, u';', u'"', 0, 1);
  dlg.InitDialog();
  // The first row is selected: only moving down is possible.
  EXPECT_FALSE(dlg.Button(1516)->isEnabled());
  EXPECT_TRUE(dlg.Button(1517)->isEnabled());
  EXPECT_EQ(dlg.Entry()->text(), QStringLiteral("a"));
  // Swaps a and b, and the selection follows a to row 1.
  dlg.OnMoveDown();
  EXPECT_EQ(firstColumn(dlg), (std::vector<std::u16string>{u"b", u"a", u"c"}));
  EXPECT_EQ(dlg.List()->SelectedRows(), std::vector<int>{1});
  // The blanks are trimmed before the comparison, which ignores case, so B meets the b in row 0.
  dlg.Entry()->setText(QStringLiteral("  B  "));
  EXPECT_TRUE(dlg.Button(1514)->isEnabled());
  dlg.OnInsert();  // replaces "b" in its place, in the new case
  EXPECT_EQ(firstColumn(dlg), (std::vector<std::u16string>{u"B", u"a", u"c"}));
  EXPECT_TRUE(dlg.Entry()->text().isEmpty());
  EXPECT_FALSE(dlg.Button(1514)->isEnabled());
  // Two selected rows: the question with %d = 2; No keeps them, Yes deletes them.
  dlg.List()->selectAll();
  // Leaves rows 0 and 1 selected.
  dlg.List()->topLevelItem(2)->setSelected(false);
  // Taken from the front, one per question: the first OnDelete gets No, the second Yes.
  script.answers = {pref::IDNO, pref::IDYES};
  dlg.OnDelete();
  EXPECT_EQ(dlg.List()->RowCount(), 3);
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text, u"This will delete 2 items from the list.\nDo you want to continue?");
  EXPECT_EQ(script.asked[0].buttons, pref::MB_YESNO);
  dlg.OnDelete();
  EXPECT_EQ(firstColumn(dlg), std::vector<std::u16string>{u"c"});
  dlg.List()->SelectRow(0);
  dlg.OnDelete();  // one row: no question
  EXPECT_EQ(script.asked.size(), 2u);
  EXPECT_EQ(dlg.List()->RowCount(), 0);
  EXPECT_FALSE(dlg.Button(1516)->isEnabled());
  EXPECT_FALSE(dlg.Button(1517)->isEnabled());
}

TEST_F(Widgets, MultiEntryBrowse) {
  CConfigSettingDlg plain(nullptr, u"a", false, u';', u'"', 0, 1);
  plain.InitDialog();
  const int width = plain.width();
  EXPECT_TRUE(plain.Button(9335)->isHidden());
  CConfigSettingDlg browse(nullptr, u"a", true, u';', u'"', 0, 1);
  browse.InitDialog();
  // The dialog with the browse button is 200 wider, measured against the plain one and not against
  // a fixed number.
  EXPECT_EQ(browse.width(), width + 200);
  EXPECT_FALSE(browse.Button(9335)->isHidden());
  // The scripted path goes to the entry box; the file dialog is replaced, so no such file need
  // exist.
  script.files = {u"/data/lib.cel"};
  browse.OnBrowse();
  EXPECT_EQ(browse.Entry()->text(), QStringLiteral("/data/lib.cel"));
  EXPECT_EQ(browse.List()->RowCount(), 1);  // not inserted until Insert
  ASSERT_EQ(script.fileRequests.size(), 1u);
  EXPECT_EQ(script.fileRequests[0].title, u"Select File");
  EXPECT_EQ(browse.minimumSize(), QSize(200, 240));
}

// --- regular-expression tester ---------------------------------------------------------------

TEST_F(Widgets, TesterResults) {
  // level is also the position in the combo box. The rows cover matches and misses, a pattern with
  // a syntax error, and the two empty inputs, which have messages of their own.
  const struct {
    int level;
    const char16_t *pattern, *sample, *result;
  } rows[] = {
      {1, u"*.dgn", u"site plan.dgn", u"Match"},
      {0, u"abc", u"ABC", u"Match"},
      {0, u"abc", u"abd", u"No Match"},
      {4, u"(", u"anything", u"Syntax Error in Regex: 32768"},
      {4, u"^a.c$", u"ABC", u"Match"},
      {5, u"a|b", u"xbx", u"Match"},
      {2, u"[a-c]1", u"d1", u"No Match"},
      {0, u"", u"x", u"No Template String"},
      {0, u"x", u"", u"No Test String"},
  };
  for (const auto& r : rows) {
    RegexTester tester(nullptr, r.level, r.pattern, r.sample);
    tester.InitDialog();
    EXPECT_EQ(tester.Levels()->currentIndex(), r.level);
    EXPECT_EQ(tester.OnTestMatch(), r.result) << rt::toUtf8(r.pattern);
    EXPECT_EQ(tester.ResultBox()->text().toStdU16String(), r.result);
  }
  RegexTester tester(nullptr, 1, u"", u"");
  tester.InitDialog();
  EXPECT_EQ(tester.Levels()->count(), 6);
  EXPECT_EQ(tester.Levels()->itemText(4), QStringLiteral("4 - PERL Regular Expressions"));
  // OnTestMatch trims both boxes before it compares and writes the trimmed text back into them.
  tester.PatternBox()->setText(QStringLiteral("  *.cel "));
  tester.SampleBox()->setText(QStringLiteral(" a.cel  "));
  EXPECT_EQ(tester.OnTestMatch(), u"Match");
  EXPECT_EQ(tester.PatternBox()->text(), QStringLiteral("*.cel"));
  EXPECT_EQ(tester.SampleBox()->text(), QStringLiteral("a.cel"));
  EXPECT_EQ(tester.minimumSize(), QSize(420, 300));
}
