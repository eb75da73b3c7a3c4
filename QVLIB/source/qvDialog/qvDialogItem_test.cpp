// The dialog and item wrappers over the headless dialog manager: missing arguments, values of
// every width, placeholders, extents, visibility, menus, the completion bar and pictures.
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The id the definition is registered under, the dialog is opened by and TearDown looks it up
// with.
constexpr int kDialog = 47000;
// The host gets the addresses of these two variables under the names qvItemsCount and
// qvItemsScale, which are the access strings of items 11 and 12. A test can therefore change an
// item's source, or see what was stored, by using the variable directly.
int gCount = 0;
double gScale = 0;

// Tests rely on the details here. The label comes first so that it has item index 0. Push button
// 40 appears twice to give duplicates. Item 10 has a value but no access string, while 11 and 12
// have one. The menu entries' values 1 and 2 differ from their positions 0 and 1, so mixing the
// two up shows. No item has id 99, which stands for a missing item.
constexpr char kDefinition[] = R"({
  "title": "Items", "extent": [0, 0, 300, 200],
  "items": [
    {"type": "labl", "id": 1, "label": "first", "extent": [2, 2, 40, 12]},
    {"type": "dTxt", "id": 10, "label": "Name:", "extent": [60, 16, 100, 12], "value": "start"},
    {"type": "dTxt", "id": 11, "extent": [60, 32, 100, 12], "access": "qvItemsCount"},
    {"type": "dTxt", "id": 12, "extent": [60, 48, 100, 12], "access": "qvItemsScale"},
    {"type": "mTxt", "id": 20, "extent": [0, 64, 200, 36]},
    {"type": "Tree", "id": 30, "extent": [0, 100, 100, 40]},
    {"type": "pBtn", "id": 40, "label": "Go", "extent": [200, 150, 40, 14]},
    {"type": "pBtn", "id": 40, "label": "Go again", "extent": [250, 150, 40, 14]},
    {"type": "sBar", "id": 50, "extent": [280, 0, 10, 100]},
    {"type": "tBtn", "id": 60, "label": "Toggle", "extent": [0, 150, 60, 12]},
    {"type": "gnrc", "id": 70, "extent": [100, 100, 40, 24]},
    {"type": "mBar", "id": 80, "extent": [0, 186, 300, 10], "menus": [
      {"id": 81, "label": "File", "entries": [{"label": "~Open", "value": 1}, {"label": "Close", "value": 2}]}]}
  ]})";

// Each test gets a newly opened dialog from the same definition, with both variables at known
// values. Setup runs in a fixed order: reset the host, publish the variables, give them values,
// register the definition, open. The access strings then have something to refer to when the items
// are made. The helpers look at the same dialog in two ways: rect() asks the host directly and
// text() goes through the wrapper.
class QvDialogItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogMgr_reset();
    // The completion bar has its own host state, reset apart from the dialogs, so that the event
    // count starts at 0.
    uiHost_resetCompletionBar();
    CExprSet* set = mdlCExpression_initializeSet(0, 0, false);
    ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_INT, "qvItemsCount", &gCount));
    ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_DOUBLE, "qvItemsScale", &gScale));
    // Set again for every test, since applying item 11 writes to gCount and the tests also assign
    // both variables.
    gCount = 7;
    gScale = 2.5;
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_registerDefinition(kDialog, kDefinition, &error)) << (error ? error : "");
    db = qvDialog_open(kDialog);
    ASSERT_NE(nullptr, db);
  }
  void TearDown() override {
    // The wrapper remembers its bar outside the fixture, so a bar left open by one test would
    // still be remembered in the next. The call does nothing when none is open.
    qvDialog_statusCloseCompletionBar();
    // TearDown also runs when an assertion in SetUp has failed, so the dialog is looked up by id
    // before db is used.
    if (qvDialog_find(kDialog)) mdlDialog_closeDialog(db);
    dialogMgr_reset();
  }
  // The item's raw rectangle, without the one that qvDialog_itemGetExtent adds for text fields.
  // The occurrence counts from 0, and the item must exist because the lookup result is used
  // unchecked.
  Sextent rect(int id, UInt32 type, int occurrence = 0) {
    return mdlDialog_itemGetByTypeAndId(db, type, id, occurrence)->rawItemP->itemRect;
  }
  // The buffer starts empty, so a failed read is reported as a test failure and the comparison
  // sees empty text, not leftover memory.
  std::u16string text(int id, UInt32 type) {
    WChar buffer[64] = u"";
    EXPECT_EQ(0, qvDialog_itemGetValueChar(buffer, 64, db, id, type));
    return buffer;
  }
  MSDialogP db = nullptr;
};

// Every case is a call that lacks something it needs. The table only stores the calls; the loop
// runs them, and the checks after it compare outputs, events and items with the state recorded
// before.
TEST_F(QvDialogItemTest, MissingArgumentsGiveTheNeutralResultAndTouchNothing) {
  WChar wide[16] = u"kept";
  char narrow[16] = "kept";
  int number = 99;
  Sextent extent{1, 2, 3, 4};
  Point2d at{0, 0};
  UInt8* picture = nullptr;
  Point2d size{0, 0};
  BSIRect area{0, 0, 9, 9};
  int icon = 1, colour = 0;
  // Text and event count are recorded before the first call, so that the comparisons at the end
  // cover the whole table.
  const std::u16string before = text(10, RTYPE_Text);
  const int events = dlgHost_eventCount();
  // Results of different kinds share one type here: a status as it is, a bool as 0 or 1, and a
  // pointer as whether it is non-null. An expected 0 thus means false or null, except for the
  // message box case, where it is the returned number.
  struct Case {
    const char* name;
    std::function<long long()> call;
    long long expected;
  };
  // An item is missing when its type and id do not match together: id 10 is a text field, so
  // asking for toggle button 10 fails. Occurrences count from 0 in qvDialog_itemVisibleExt, where
  // 2 is past the two buttons, but from 1 in qvDialog_itemGetDuplicated, where 0 is before the
  // first.
  const Case cases[] = {
      {"getValueChar null dialog", [&] { return qvDialog_itemGetValueChar(wide, 16, nullptr, 10, RTYPE_Text); }, kError},
      {"getValueChar missing item", [&] { return qvDialog_itemGetValueChar(wide, 16, db, 99, RTYPE_Text); }, kError},
      {"getValueMSWChar null buffer", [&] { return qvDialog_itemGetValueMSWChar(nullptr, 16, db, 10, RTYPE_Text); }, kError},
      {"getValueAChar length 0", [&] { return qvDialog_itemGetValueAChar(narrow, 0, db, 10, RTYPE_Text); }, kError},
      {"getValueAChar null dialog", [&] { return qvDialog_itemGetValueAChar(narrow, 16, nullptr, 10, RTYPE_Text); }, kError},
      {"getValueInt null out", [&] { return qvDialog_itemGetValueInt(nullptr, db, 11, RTYPE_Text); }, kError},
      {"getValueAsString size 0", [&] { return qvDialog_itemGetValueAsString(wide, 0, db, RTYPE_Text, 10); }, kError},
      {"getValueAsString missing", [&] { return qvDialog_itemGetValueAsString(wide, 16, db, RTYPE_Text, 99); }, kError},
      {"setValueChar missing", [&] { return qvDialog_itemSetValueChar(u"x", db, 99, RTYPE_Text); }, kError},
      {"setValueTChar null text", [&] { return qvDialog_itemSetValueTChar(nullptr, db, 10, RTYPE_Text); }, kError},
      {"setValueAChar null dialog", [&] { return qvDialog_itemSetValueAChar("x", nullptr, 10, RTYPE_Text); }, kError},
      {"setValueInt missing", [&] { return qvDialog_itemSetValueInt(1, db, 10, RTYPE_ToggleButton); }, kError},
      {"setValueDouble null dialog", [&] { return qvDialog_itemSetValueDouble(1, nullptr, 12, RTYPE_Text); }, kError},
      {"itemEnable missing", [&] { return qvDialog_itemEnable(db, 99, RTYPE_Text, false); }, kError},
      {"isEnabled null", [&] { return (long long)qvDialogItem_isEnabled(nullptr); }, 0},
      {"itemVisible null dialog", [&] { return qvDialog_itemVisible(nullptr, 10, RTYPE_Text, false); }, kError},
      {"itemVisibleExt missing occurrence", [&] { return qvDialog_itemVisibleExt(db, RTYPE_PushButton, 40, false, 2); }, kError},
      {"itemSetState missing", [&] { return qvDialog_itemSetState(db, 99, RTYPE_Text); }, kError},
      {"itemApply null dialog", [&] { return (long long)qvDialog_itemApply(nullptr, 11, RTYPE_Text); }, 0},
      {"itemHasFocus missing", [&] { return (long long)qvDialog_itemHasFocus(db, 99, RTYPE_Text); }, 0},
      {"itemSetLabel missing", [&] { return (long long)(qvDialog_itemSetLabel(db, RTYPE_Text, 99, u"x") != nullptr); }, 0},
      {"itemGetExtent null out", [&] { return (long long)(qvDialog_itemGetExtent(db, 10, RTYPE_Text, nullptr) != nullptr); }, 0},
      {"itemMove missing", [&] { int x = 5; return qvDialog_itemMove(db, 99, RTYPE_Text, &x, nullptr); }, kError},
      {"itemResize null dialog", [&] { int w = 5; return qvDialog_itemResize(nullptr, 10, RTYPE_Text, &w, nullptr); }, kError},
      {"itemMoveAndResize missing", [&] { int x = 5; return qvDialog_itemMoveAndResize(db, 99, RTYPE_Text, &x, 0, 0, 0); }, kError},
      {"itemGetByCoord null point", [&] { return (long long)(qvDialog_itemGetByCoord(db, nullptr) != nullptr); }, 0},
      {"itemGetDuplicated occurrence 0", [&] { return (long long)(qvDialog_itemGetDuplicated(db, RTYPE_PushButton, 40, 0) != nullptr); }, 0},
      {"itemRscFind null list", [&] { return (long long)(qvDialog_itemRscFind(nullptr, RTYPE_Text, 1, 0, &number) != nullptr); }, 0},
      {"getLabelA null", [&] { return (long long)(qvDialogItem_getLabelA(nullptr) != nullptr); }, 0},
      {"textSetInfo missing", [&] { return qvDialog_textSetInfo(db, 99, 0, "%s", "%s", "", "", true); }, kError},
      {"optionSetEnabled missing", [&] { return (long long)(qvDialog_optionSetEnabled(db, 10, 0, false) != nullptr); }, 0},
      {"disabledBalloon missing", [&] { return qvDialog_itemSetDisabledBalloonText(db, RTYPE_Text, 99, u"x"); }, kError},
      {"spinBoxSync null", [&] { return qvDialog_spinBoxSync(nullptr); }, kError},
      {"spinBoxSync no access string", [&] { return qvDialog_spinBoxSync(mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 10, 0)->rawItemP); }, kError},
      {"getMLText null dialog", [&] { return qvDialog_getMLText(nullptr, 20, wide, 16); }, kError},
      {"getMLTextA missing", [&] { return qvDialog_getMLTextA(db, 99, narrow, 16); }, kError},
      {"getMLTextDynamic null string", [&] { return qvDialog_getMLTextDynamic(db, 20, nullptr); }, kError},
      {"setMLText null text", [&] { return qvDialog_setMLText(db, 20, nullptr); }, kError},
      {"setMLTextA null dialog", [&] { return qvDialog_setMLTextA(nullptr, 20, "x"); }, kError},
      {"menuPDItemSetLabel no bar", [&] { return qvDialog_menuPDItemSetLabel(nullptr, 81, 1, u"x"); }, kError},
      {"pulldownMenuItemEnable no bar", [&] { return qvDialog_pulldownMenuItemEnable(nullptr, 81, 1, false); }, kError},
      {"setSize null", [&] { return qvDialog_setSize(nullptr, 10, 10); }, kError},
      {"drawIcon null colour", [&] { return qvDialogItem_drawIcon(db, &icon, mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, 70, 0), nullptr, &colour, nullptr, 0); }, kError},
      {"drawIcon null icon", [&] { return qvDialogItem_drawIcon(db, nullptr, mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, 70, 0), &colour, &colour, nullptr, 0); }, kError},
      {"drawImage null window", [&] { return qvDialog_drawImageInWindow(&picture, &size, nullptr, &area, u"QV_PICTURE", false); }, kError},
      {"openMessageBoxV null format", [&] { return qvDialog_openMessageBoxV(-97, 1, nullptr); }, 0},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, as all the cases share one expectation line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.call());
  }
  // Nothing reached the user or the items.
  EXPECT_EQ(events, dlgHost_eventCount());
  // The icon and picture cases must be turned down before anything is drawn.
  EXPECT_EQ(0, dialogMgr_drawOpCount(db));
  // Holds even for qvDialog_itemGetValueAsString with a missing item: the placeholder text is for
  // items that exist but have no access string.
  EXPECT_EQ(std::u16string(u"kept"), std::u16string(wide));
  EXPECT_STREQ("kept", narrow);
  // This was the index output of the qvDialog_itemRscFind case, so a null list leaves the index
  // unwritten.
  EXPECT_EQ(99, number);
  EXPECT_EQ(before, text(10, RTYPE_Text));
  // The hide call with occurrence 2 must not fall back to the first button.
  EXPECT_TRUE(mdlDialog_itemIsVisible(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, 40, 0)->itemIndex));
  (void)extent;
  (void)at;
}

TEST_F(QvDialogItemTest, ValuesTravelAsWideNarrowIntAndDoubleTexts) {
  EXPECT_EQ(u"start", text(10, RTYPE_Text));
  // The bytes c3 a9 are UTF-8 for one character, so five bytes become four wide characters.
  EXPECT_EQ(0, qvDialog_itemSetValueAChar("caf\xc3\xa9", db, 10, RTYPE_Text));
  EXPECT_EQ(u"caf\u00e9", text(10, RTYPE_Text));
  // Three characters and the terminator fill the buffer, so the accented letter is the first thing
  // dropped.
  char narrow[4];
  EXPECT_EQ(0, qvDialog_itemGetValueAChar(narrow, 4, db, 10, RTYPE_Text));
  EXPECT_STREQ("caf", narrow);  // cut to the buffer, terminated
  EXPECT_EQ(0, qvDialog_itemSetValueTChar(u"abcdef", db, 10, RTYPE_Text));
  WChar small[4];
  // The size counts characters and includes the terminator: 4 gives three characters. Counted in
  // bytes, 4 would leave room for only one.
  EXPECT_EQ(0, qvDialog_itemGetValueMSWChar(small, 4, db, 10, RTYPE_Text));
  EXPECT_EQ(u"abc", std::u16string(small));

  int count = 0;
  EXPECT_EQ(0, qvDialog_itemGetValueInt(&count, db, 11, RTYPE_Text));
  EXPECT_EQ(7, count);
  EXPECT_EQ(0, qvDialog_itemSetValueInt(12, db, 11, RTYPE_Text));
  EXPECT_EQ(7, gCount);                       // setting a value does not store it
  EXPECT_TRUE(qvDialog_itemApply(db, 11, RTYPE_Text));
  EXPECT_EQ(12, gCount);
  EXPECT_FALSE(qvDialog_itemApply(db, 11, RTYPE_Text));  // nothing changed the second time
  // The opposite direction to apply: the variable changes first, and the sync brings the new value
  // into the item.
  gCount = 3;
  qvDialog_itemSync(db, 11, RTYPE_Text);
  EXPECT_EQ(0, qvDialog_itemGetValueInt(&count, db, 11, RTYPE_Text));
  EXPECT_EQ(3, count);

  WChar shown[32];
  EXPECT_EQ(0, qvDialog_itemSetValueDouble(0.75, db, 12, RTYPE_Text));
  EXPECT_EQ(0, qvDialog_itemGetValueAsString(shown, 32, db, RTYPE_Text, 12));
  // Only the start is compared, as the display format may add further decimals.
  EXPECT_EQ(std::u16string(u"0.75"), std::u16string(shown).substr(0, 4));
  gScale = 4;
  // The wrapper works on a raw item with an access string, so the text field bound to gScale
  // serves here without a spin box.
  EXPECT_EQ(0, qvDialog_spinBoxSync(mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 12, 0)->rawItemP));
  EXPECT_EQ(0, qvDialog_itemGetValueAsString(shown, 32, db, RTYPE_Text, 12));
  EXPECT_EQ(u'4', shown[0]);
}

// The status is an error although text is written, so a caller has to check the status to tell a
// placeholder from a real value.
TEST_F(QvDialogItemTest, ItemsWithoutAnAccessStringReadAsPlaceholders) {
  struct Case {
    UInt32 type;
    int id;
    std::u16string text;
  };
  const Case cases[] = {
      {RTYPE_Tree, 30, u"<No access string for Tree>"},
      {RTYPE_MultilineText, 20, u"<No access string for MLText>"},
      {RTYPE_PushButton, 40, u"<No access string for Button>"},
      {RTYPE_ToggleButton, 60, u"<No access string>"},
  };
  for (const Case& c : cases) {
    // The old text shows that the buffer is overwritten despite the error status.
    WChar buffer[64] = u"old";
    EXPECT_EQ(kError, qvDialog_itemGetValueAsString(buffer, 64, db, c.type, c.id));
    EXPECT_EQ(c.text, std::u16string(buffer));
  }
  // Six characters hold five of the placeholder and the terminator.
  WChar cut[6];
  EXPECT_EQ(kError, qvDialog_itemGetValueAsString(cut, 6, db, RTYPE_Tree, 30));
  EXPECT_EQ(u"<No a", std::u16string(cut));
}

// The steps build on each other, since each move starts from the rectangle the previous one left.
// Only the text field is offset: its definition says 60, 16 and the wrapper reports 61, 17, while
// the button's 200 stays 200.
TEST_F(QvDialogItemTest, ExtentsOfTextFieldsAreOffsetByOne) {
  Sextent extent;
  ASSERT_NE(nullptr, qvDialog_itemGetExtent(db, 10, RTYPE_Text, &extent));
  EXPECT_EQ(61, extent.x);
  EXPECT_EQ(17, extent.y);
  ASSERT_NE(nullptr, qvDialog_itemGetExtent(db, 40, RTYPE_PushButton, &extent));
  EXPECT_EQ(200, extent.x);

  const int y = 30;
  EXPECT_EQ(0, qvDialog_itemMove(db, 10, RTYPE_Text, nullptr, &y));
  EXPECT_EQ(61, rect(10, RTYPE_Text).x);   // x kept as reported: one more
  EXPECT_EQ(30, rect(10, RTYPE_Text).y);
  const int width = 150;
  // Only the width is given, yet the position shifts too: the rectangle stood at 61, 30, and
  // adding 2 to each gives 63, 32.
  EXPECT_EQ(0, qvDialog_itemMoveAndResize(db, 10, RTYPE_Text, nullptr, nullptr, &width, nullptr));
  EXPECT_EQ(63, rect(10, RTYPE_Text).x);   // the 15-pixel font corrects by 2
  EXPECT_EQ(32, rect(10, RTYPE_Text).y);
  EXPECT_EQ(150, rect(10, RTYPE_Text).width);
  const int height = 60;
  // The null width keeps the button's 40 while the height goes from 14 to 60.
  EXPECT_EQ(0, qvDialog_itemResize(db, 40, RTYPE_PushButton, nullptr, &height));
  EXPECT_EQ(40, rect(40, RTYPE_PushButton).width);
  EXPECT_EQ(60, rect(40, RTYPE_PushButton).height);
  const int x = 5;
  EXPECT_EQ(0, qvDialog_itemMoveAndResize(db, 50, RTYPE_ScrollBar, &x, nullptr, nullptr, nullptr));
  EXPECT_EQ(5, rect(50, RTYPE_ScrollBar).x);
  EXPECT_TRUE(mdlDialog_itemIsVisible(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_ScrollBar, 50, 0)->itemIndex));
}

TEST_F(QvDialogItemTest, FindingItemsVisibilityFocusAndLabels) {
  // Counting from 1, so 2 is the button labelled "Go again"; there is no third, and text field 10
  // has no second.
  DialogItem* second = qvDialog_itemGetDuplicated(db, RTYPE_PushButton, 40, 2);
  ASSERT_NE(nullptr, second);
  EXPECT_STREQ("Go again", qvDialogItem_getLabelA(second));
  EXPECT_EQ(nullptr, qvDialog_itemGetDuplicated(db, RTYPE_PushButton, 40, 3));
  EXPECT_EQ(nullptr, qvDialog_itemGetDuplicated(db, RTYPE_Text, 10, 2));

  // The first point lies in the label at 2, 2 and the second in the first button, which spans x
  // from 200 to 240. The duplicate starts at 250, so the hit is unambiguous.
  Point2d onLabel{5, 5}, onGo{210, 155};
  EXPECT_EQ(nullptr, qvDialog_itemGetByCoord(db, &onLabel));   // item index 0 counts as none
  DialogItem* go = qvDialog_itemGetByCoord(db, &onGo);
  ASSERT_NE(nullptr, go);
  EXPECT_EQ(40, go->id);

  // Here 1 means the second button, because this function counts from 0. The first one has to stay
  // visible.
  EXPECT_EQ(0, qvDialog_itemVisibleExt(db, RTYPE_PushButton, 40, false, 1));
  EXPECT_TRUE(mdlDialog_itemIsVisible(db, go->itemIndex));
  EXPECT_FALSE(mdlDialog_itemIsVisible(db, second->itemIndex));
  EXPECT_EQ(0, qvDialog_itemEnable(db, 40, RTYPE_PushButton, false));
  EXPECT_FALSE(qvDialogItem_isEnabled(go));

  qvDialog_itemSetFocus(db, 10, RTYPE_Text, true);
  EXPECT_TRUE(qvDialog_itemHasFocus(db, 10, RTYPE_Text));
  EXPECT_FALSE(qvDialog_itemHasFocus(db, 11, RTYPE_Text));

  // The label with id 1 is the first item, so the host finds it at index 0 below.
  qvDialog_labelRedraw(db, 1, u"renamed");
  EXPECT_EQ(std::u16string(u"renamed"), std::u16string(mdlDialog_itemGetLabel(db, 0)));

  // The first and last entries match in type and id; the middle one shares only the id.
  QVLIB_DialogItemRsc entries[3] = {{{0, 0, 1, 1}, RTYPE_Text, 5, 0}, {{0, 0, 1, 1}, RTYPE_Label, 5, 0},
                                    {{0, 0, 1, 1}, RTYPE_Text, 5, 0}};
  // The list type already contains one entry, so room for two more makes three. The alignment is
  // needed because the bytes are used as a list.
  alignas(QVLIB_DialogItemRscList) unsigned char storage[sizeof(QVLIB_DialogItemRscList) + 2 * sizeof(QVLIB_DialogItemRsc)];
  auto* list = reinterpret_cast<QVLIB_DialogItemRscList*>(storage);
  list->count = 3;
  for (int k = 0; k < 3; ++k) list->entries[k] = entries[k];
  int index = -1;
  // Starting at 1 passes over the match at 0, and entry 1 has the wrong type, so the result is
  // entry 2.
  EXPECT_EQ(&list->entries[2], qvDialog_itemRscFind(list, RTYPE_Text, 5, 1, &index));
  EXPECT_EQ(2, index);
  EXPECT_EQ(nullptr, qvDialog_itemRscFind(list, RTYPE_Tree, 5, 0, &index));
}

TEST_F(QvDialogItemTest, MultiLineTextsAndMenus) {
  EXPECT_EQ(0, qvDialog_setMLTextA(db, 20, "line one\nline two"));
  // The size passed to qvDialog_getMLText leaves out the terminator: 8 yields all eight characters
  // of "line one", so the buffer needs a ninth. The single-line getters count the terminator in.
  WChar wide[9];
  EXPECT_EQ(0, qvDialog_getMLText(db, 20, wide, 8));
  EXPECT_EQ(u"line one", std::u16string(wide));
  WCharP grown = nullptr;
  // The string already holds text, which shows that the dynamic getter appends to it. The caller
  // owns the string and frees it.
  qvStringDynamic_add(&grown, u">");
  EXPECT_EQ(0, qvDialog_getMLTextDynamic(db, 20, &grown));
  EXPECT_EQ(u">line one\nline two", std::u16string(grown));
  dlmSystem_mdlFree(grown);
  EXPECT_EQ(kError, qvDialog_setMLText(db, 99, u"none"));

  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, 80, 0);
  ASSERT_NE(nullptr, bar);
  PulldownMenuP menu = mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, 81);
  DialogMgrMenuEntry entry{};
  // Entries are searched by value, but dialogMgr_pdmEntry takes a position: value 2 is "Close" at
  // position 1.
  EXPECT_EQ(0, qvDialog_menuPDItemEnable(bar, 81, 2, false));
  ASSERT_TRUE(dialogMgr_pdmEntry(menu, 1, &entry));
  EXPECT_FALSE(entry.enabled);
  EXPECT_EQ(0, qvDialog_setPulldownMenuMark(bar, 81, 1, true));
  ASSERT_TRUE(dialogMgr_pdmEntry(menu, 0, &entry));
  EXPECT_TRUE(entry.marked);
  EXPECT_EQ(0, qvDialog_setPulldownMenuMark(bar, 81, 1, false));
  ASSERT_TRUE(dialogMgr_pdmEntry(menu, 0, &entry));
  EXPECT_FALSE(entry.marked);
  EXPECT_EQ(0, qvDialog_menuPDItemSetLabel(bar, 81, 2, u"Shut"));
  ASSERT_TRUE(dialogMgr_pdmEntry(menu, 1, &entry));
  EXPECT_EQ(std::u16string(u"Shut"), std::u16string(entry.label));
  EXPECT_EQ(kError, qvDialog_menuPDItemEnable(bar, 81, 9, false));
  EXPECT_EQ(0, qvDialog_menuEnable(bar, RTYPE_PulldownMenu, 81, false));
  EXPECT_EQ(kError, qvDialog_menuEnable(bar, RTYPE_PulldownMenu, 82, false));
}

TEST_F(QvDialogItemTest, CompletionBarIsOneSlot) {
  // Compared after the two calls without a bar, to show that they write no message field either.
  const int writes = outputHost_fieldWriteCount();
  qvDialog_statusCloseCompletionBar();   // none open: nothing happens
  qvDialog_statusUpdateCompletionBar(u"ignored", 50);
  EXPECT_EQ(0, uiHost_completionBarEventCount());
  EXPECT_EQ(writes, outputHost_fieldWriteCount());

  qvDialog_statusOpenCompletionBar(u"Loading");
  EXPECT_EQ(std::u16string(u"Loading"), std::u16string(outputHost_getField(MSG_FIELD_Message)));
  EXPECT_NE(nullptr, qvDialog_statusGetCompletionBarDBSP());
  qvDialog_statusUpdateCompletionBar(u"half", 50);
  // Events are numbered from 0, so the update just made is at the count less one.
  EXPECT_EQ(50, uiHost_getCompletionBarEvent(uiHost_completionBarEventCount() - 1)->percent);
  qvDialog_statusCloseCompletionBar();
  // Both sides must forget the bar: the wrapper's remembered one and the host's open one.
  EXPECT_EQ(nullptr, qvDialog_statusGetCompletionBarDBSP());
  EXPECT_EQ(nullptr, uiHost_getOpenCompletionBar());
  // Closing leaves a single space, not empty text, in the message and command fields.
  EXPECT_EQ(std::u16string(u" "), std::u16string(outputHost_getField(MSG_FIELD_Message)));
  EXPECT_EQ(std::u16string(u" "), std::u16string(outputHost_getField(MSG_FIELD_Command)));
}

TEST_F(QvDialogItemTest, PicturesAreReadOncePerSize) {
  rt::testing::TempDir dir;
  const std::string file = dir.file("picture.png");
  // The dialog's own image is saved to get a readable PNG without shipping a picture with the
  // test.
  ASSERT_EQ(0, dialogMgr_writePng(db, rt::fromUtf8(file).c_str()));
  ASSERT_EQ(0, mdlSystem_defineCfgVar(u"QV_PICTURE", rt::fromUtf8(file).c_str(), ConfigurationVariableLevel::User));
  UInt8* picture = nullptr;
  Point2d size{0, 0};
  // The corners are inclusive: 49 - 10 + 1 = 40 wide and 29 - 10 + 1 = 20 high, the size the
  // picture is scaled to.
  const BSIRect area{10, 10, 49, 29};
  ASSERT_EQ(0, qvDialog_drawImageInWindow(&picture, &size, db, &area, u"QV_PICTURE", true));
  EXPECT_EQ(40, size.x);
  EXPECT_EQ(20, size.y);
  UInt8* first = picture;
  std::filesystem::remove(file);   // a second read would fail now
  EXPECT_EQ(0, qvDialog_drawImageInWindow(&picture, &size, db, &area, u"QV_PICTURE", false));
  EXPECT_EQ(first, picture);
  // Now 59 - 10 + 1 = 50 wide, so the cached 40 by 20 picture no longer fits and the file, already
  // removed, has to be read again.
  const BSIRect larger{10, 10, 59, 29};
  EXPECT_EQ(kError, qvDialog_drawImageInWindow(&picture, &size, db, &larger, u"QV_PICTURE", false));
  EXPECT_EQ(nullptr, picture);   // the cached picture of the other size is freed
  EXPECT_EQ(kError, qvDialog_drawImageInWindow(&picture, &size, db, &area, u"QV_NO_SUCH_PICTURE", false));
  // Drawn twice, the first time framed one pixel outside the rectangle.
  int images = 0, frames = 0;
  for (int k = 0; k < dialogMgr_drawOpCount(db); ++k) {
    DialogMgrDrawOp op{};
    ASSERT_TRUE(dialogMgr_getDrawOp(db, k, &op));
    if (op.kind == DIALOGMGR_DRAW_IMAGE) ++images;
    if (op.kind == DIALOGMGR_DRAW_RECTFRAME) {
      ++frames;
      // One pixel outside on each side: 10 - 1 = 9 on the left and 49 + 1 = 50 on the right.
      EXPECT_EQ(9, op.bounds.originX);
      EXPECT_EQ(50, op.bounds.cornerX);
    }
  }
  // Two successful calls drew one image each; the calls that failed drew none. Only the first
  // asked for a frame.
  EXPECT_EQ(2, images);
  EXPECT_EQ(1, frames);
  // The variable lives in the configuration, not in the dialog, so the test removes it itself.
  mdlSystem_deleteCfgVar(u"QV_PICTURE");
}

// Needs no dialog, so it runs without the fixture. The null height shows that either output can be
// left out.
TEST(QvDialogWindow, ScreenSizeAndInset) {
  int width = -1;
  EXPECT_EQ(0, qvDialog_getScreenSize(&width, nullptr, 0));
  EXPECT_EQ(DIALOGMGR_SCREEN_WIDTH, width);
  BSIRect r{0, 0, 10, 10};
  // Positive amounts shrink and negative ones grow: x goes from 0 and 10 to 2 and 8, y from 0 and
  // 10 to -1 and 11.
  qvDialog_rectInset(&r, 2, -1);
  EXPECT_EQ(2, r.originX);
  EXPECT_EQ(8, r.cornerX);
  EXPECT_EQ(-1, r.originY);
  EXPECT_EQ(11, r.cornerY);
  qvDialog_rectInset(nullptr, 1, 1);
}

}  // namespace
