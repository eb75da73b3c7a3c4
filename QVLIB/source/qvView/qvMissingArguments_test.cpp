// Every wrapper of the list, list-box, view, window, tab-page, picker and input modules with a
// missing required argument gives its failure value and leaves the host untouched.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/input/InputQueue.h"
#include "host/text/HostAlloc.h"
#include "qvColour/qvColourCombo.h"
#include "qvInput/qvInput.h"
#include "qvListObject/qvListBox.h"
#include "qvListObject/qvListModel.h"
#include "qvView/qvView.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The test is a table of calls run by one loop. Each row names a wrapper, calls it with at least
// one required argument missing and gives the value it must return. The same checks on the host
// follow each call, so a new wrapper needs just a new row, unless it has no result to compare;
// such calls stand after the loop. The variables declared first stand in for the arguments that
// are present, so that a row fails because of the missing one.
TEST(MissingArguments, GiveTheFailureValueWithNoHostCall) {
  // The buffer matches the length of 16 passed with it, which leaves the null list box as the only
  // thing wrong in that row.
  WChar w[16] = {};
  // Receives text in the rows that read a string. It has a valid address, so the missing list,
  // cell or combo box is what those calls must notice. Its value is not checked afterwards.
  WCharCP text = nullptr;
  // Three rows pass the address of this pointer for a string result. It has to start as null,
  // because the loop checks after each call that it still is; a wrapper that allocated a result
  // before checking its arguments would be caught here.
  WCharP grown = nullptr;
  // Output for the two rows that read an info field, one through a cell and one through a list
  // object.
  Int64 info = 0;
  // One integer serves many rows, and some pass its address several times in the same call, as the
  // list-box display and the tab-page move do. That works because the calls must fail before they
  // use their outputs, and no row depends on its value.
  int i = 0;
  // A valid output for the colour rows, where the other pointers are null.
  UInt32 u = 0;
  // Used both as an output and as an input: one row reads a cell into it, one sets a cell from it,
  // and one compares a row's cell with it. Its empty initial state is enough, since each of these
  // calls lacks its cell or row.
  ValueDescr value{};
  // No file is opened for this object. The import and export rows pass it so that the file
  // argument is present while the list model, string list or list box is missing, and they must
  // return before reading from it or writing to it.
  QVTextFile file{};
  // Gives the drawing rows a rectangle, so that the window is among the arguments they lack and
  // the rectangle is not.
  BSIRect rect{0, 0, 9, 9};
  // Goes with the three bytes of rgb into the grey-scale drawing row, which has its pixel data,
  // size and rectangle but no window.
  Point2d size{1, 1};
  UInt8 rgb[3] = {};
  // The corner passed to the window-area call, where the other point is null.
  DPoint3d p{};
  // The wrappers return statuses, counts, truth values and pointers. To hold them in one table,
  // each result is turned into a long long; rows that return a pointer compare it with null first,
  // so 0 stands for no object found.
  struct Case {
    // Serves only to identify the row in a failure message; nothing is looked up by it, so it has
    // to be kept in step with the call by hand.
    const char* name;
    // The lambdas capture the variables above by reference, so those must be declared before the
    // table and live until the loop ends. Building the table calls nothing; each wrapper runs when
    // the loop reaches its row.
    std::function<long long()> call;
    // The failure value differs between wrappers. Status results use kError, counts and truth
    // values use 0, and a few lookups use -1, such as the selection and the active tab index. A
    // row must state the value of its own wrapper, since a caller testing for the wrong one would
    // miss the failure.
    long long expected;
  } cases[] = {
      {"qvListCell_getDisplayText", [&] { return qvListCell_getDisplayText(nullptr, &text); }, kError},
      {"qvListCell_getStringValue", [&] { return qvListCell_getStringValue(nullptr, &text); }, kError},
      {"qvListCell_getIcon", [&] { return qvListCell_getIcon(nullptr, nullptr, nullptr, nullptr); }, kError},
      {"qvListCell_getInfoField", [&] { return qvListCell_getInfoField(nullptr, 0, &info); }, kError},
      {"qvListCell_setInfoField", [&] { return qvListCell_setInfoField(nullptr, 0, 1); }, kError},
      {"qvListCell_getValue", [&] { return qvListCell_getValue(nullptr, &value); }, kError},
      {"qvListCell_setValue", [&] { return qvListCell_setValue(nullptr, &value, false); }, kError},
      {"qvListCell_getValueInt", [&] { return qvListCell_getValueInt(nullptr, &i); }, kError},
      {"qvListCell_setValueInt", [&] { return qvListCell_setValueInt(nullptr, 1); }, kError},
      {"qvListObject_destroy", [&] { return qvListObject_destroy(nullptr); }, kError},
      {"qvListObject_deleteAllRows", [&] { return qvListObject_deleteAllRows(nullptr); }, kError},
      {"qvListObject_insertRow", [&] { return qvListObject_insertRow(nullptr, &i, -1, 1); }, kError},
      {"qvListObject_getNumRows", [&] { return qvListObject_getNumRows(nullptr, 0); }, 0},
      {"qvListObject_setForListBox", [&] { return qvListObject_setForListBox(nullptr, nullptr, 1); }, kError},
      {"qvListModel_fromStringList", [&] { return qvListModel_fromStringList(nullptr, nullptr, -1, 1, 0, 0, 0); }, kError},
      {"qvListModel_appendRowsFrom", [&] { return qvListModel_appendRowsFrom(nullptr, nullptr, -1); }, kError},
      {"qvListModel_createFromPath", [&] { return qvListModel_createFromPath(nullptr, u"*", nullptr, 0, true, 1, 0); }, kError},
      {"qvListModel_getFontNames", [&] { return qvListModel_getFontNames(nullptr, false, nullptr, 0); }, kError},
      {"qvListModel_getTextSnippetCategories", [&] { return qvListModel_getTextSnippetCategories(nullptr, true); }, kError},
      {"qvListModel_getTextStyles", [&] { return qvListModel_getTextStyles(nullptr, nullptr, false, nullptr); }, kError},
      {"qvListObject_getStringInCell", [&] { return qvListObject_getStringInCell(nullptr, &text, 0, 0, 0, true); }, kError},
      {"qvListObject_setStringInCell", [&] { return qvListObject_setStringInCell(nullptr, u"x", 0, 0); }, kError},
      {"qvListModel_setDisplayStringByIndex", [&] { return qvListModel_setDisplayStringByIndex(nullptr, u"x", 0, 0); }, kError},
      {"qvListModel_setDisplayStringByRow", [&] { return qvListModel_setDisplayStringByRow(nullptr, u"x", 0); }, kError},
      {"qvListObject_insertStringAsDouble", [&] { return qvListObject_insertStringAsDouble(nullptr, u"1", 0, &i); }, kError},
      {"qvListObject_getInfoField", [&] { return qvListObject_getInfoField(nullptr, &info, 0, 0, 0); }, kError},
      {"qvListObject_setInfoField", [&] { return qvListObject_setInfoField(nullptr, 1, 0, 0, 0); }, kError},
      {"qvListModel_getFirstEnabledText", [&] { return qvListModel_getFirstEnabledText(nullptr, &text, 0); }, kError},
      {"qvListModel_getColumnAsString", [&] { return qvListModel_getColumnAsString(&grown, nullptr, 0, u",", nullptr, nullptr); }, kError},
      {"qvListModel_deleteRowsByDisplayColumn", [&] { return qvListModel_deleteRowsByDisplayColumn(nullptr, u"a", 0, u",", nullptr, false, true); }, 0},
      {"qvListModel_deleteRowsByPrefix", [&] { return qvListModel_deleteRowsByPrefix(nullptr, 0); }, kError},
      {"qvListModel_search", [&] { return qvListModel_search(nullptr, u"a", nullptr, 0, 0, -1, 0, -1, true, &i, &i); }, kError},
      {"qvListModel_findDoubleAsString", [&] { return (long long)(qvListModel_findDoubleAsString(nullptr, 1, 0, 0, -1, -1, 1) != nullptr); }, 0},
      {"qvListRow_cellValueEquals", [&] { return (long long)qvListRow_cellValueEquals(nullptr, &value, 0, nullptr, 0); }, 0},
      {"qvListObject_getListBoxSelectionAsDynamicList", [&] { return qvListObject_getListBoxSelectionAsDynamicList(&grown, nullptr, true, false, 0, true); }, kError},
      {"qvListObject_setListBoxSelectionFromDynamicList", [&] { return qvListObject_setListBoxSelectionFromDynamicList(nullptr, u"a", true, false, 0, 0); }, kError},
      {"qvListModel_exportToTextFileExt", [&] { return qvListModel_exportToTextFileExt(&file, nullptr, u",", nullptr, nullptr, nullptr); }, kError},
      {"qvListModel_importFromTextFile", [&] { return qvListModel_importFromTextFile(&file, nullptr, 1, u",", u"#", nullptr, nullptr, false, true); }, kError},
      {"qvListBox_getNumRows", [&] { return qvListBox_getNumRows(nullptr); }, 0},
      {"qvListBox_getNumSelections", [&] { return qvListBox_getNumSelections(nullptr); }, 0},
      {"qvListBox_getDisplay", [&] { return qvListBox_getDisplay(&i, &i, &i, nullptr); }, kError},
      {"qvListBox_getSelection", [&] { return qvListBox_getSelection(nullptr, 1, &text, nullptr, 0); }, -1},
      {"qvListBox_getMaxColLength", [&] { return qvListBox_getMaxColLength(nullptr, 0); }, 0},
      {"qvListBox_selectAll", [&] { return qvListBox_selectAll(nullptr); }, kError},
      {"qvListBox_selectNone", [&] { return qvListBox_selectNone(nullptr); }, kError},
      {"qvListBox_selectInvert", [&] { return qvListBox_selectInvert(nullptr); }, kError},
      {"qvListBox_setEnabledRowByList", [&] { return qvListBox_setEnabledRowByList(nullptr, u"a", u",", 0, true); }, kError},
      {"qvListBox_getSelectionAsList", [&] { return qvListBox_getSelectionAsList(w, 16, nullptr); }, kError},
      {"qvListBox_getSelectionAsListExt", [&] { return qvListBox_getSelectionAsListExt(&grown, nullptr, 0, u",", nullptr, true); }, kError},
      {"qvListBox_setSelectionAsList", [&] { return qvListBox_setSelectionAsList(nullptr, nullptr, 0, u","); }, kError},
      {"qvListBox_setSelectionAsListExt", [&] { return qvListBox_setSelectionAsListExt(u"a", nullptr, 0, nullptr, nullptr, u",", nullptr, true); }, kError},
      {"qvListBox_exportListModelToTextFile", [&] { return qvListBox_exportListModelToTextFile(&file, nullptr, u",", nullptr); }, kError},
      {"qvListBox_exportStringListToTextFile", [&] { return qvListBox_exportStringListToTextFile(&file, nullptr, u",", nullptr); }, kError},
      {"qvListBox_copyColumn", [&] { return (long long)(qvListBox_copyColumn(nullptr, 1, 0) != nullptr); }, 0},
      {"qvListBox_copyColumnExt", [&] { return (long long)(qvListBox_copyColumnExt(nullptr, 1, 0, nullptr, nullptr) != nullptr); }, 0},
      {"qvListBox_copySelections", [&] { return qvListBox_copySelections(nullptr, nullptr); }, kError},
      {"qvListBox_importFromTextFile", [&] { return qvListBox_importFromTextFile(&file, nullptr, u",", nullptr, true); }, kError},
      {"qvTransient_eraseDisplay", [&] { return qvTransient_eraseDisplay(nullptr, true); }, kError},
      {"qvView_getRMatrix", [&] { return qvView_getRMatrix(nullptr, 0); }, kError},
      {"qvView_windowArea", [&] { return qvView_windowArea(nullptr, &p, 1, 1, 0); }, kError},
      {"qvView_windowElement", [&] { return qvView_windowElement(nullptr, 1, 1, 0, nullptr); }, kError},
      {"qvView_windowElmDescrP", [&] { return qvView_windowElmDescrP(nullptr, 1, 1, 0, nullptr); }, kError},
      {"qvView_windowElemRef", [&] { return qvView_windowElemRef(nullptr, 1, 1, 0, nullptr); }, kError},
      {"qvWindow_isValid", [&] { return (long long)qvWindow_isValid(nullptr); }, 0},
      {"qvWindow_redock", [&] { return qvWindow_redock(nullptr, 0); }, kError},
      {"qvWindow_close", [&] { return qvWindow_close(nullptr); }, kError},
      {"qvWindow_titleGet", [&] { return qvWindow_titleGet(nullptr, 16, nullptr); }, kError},
      {"qvWindow_titleSet", [&] { return qvWindow_titleSet(nullptr, u"t"); }, kError},
      {"qvWindow_drawRGBSeparateAsGreyScale", [&] { return qvWindow_drawRGBSeparateAsGreyScale(nullptr, &rect, rgb, &size, 0, 0, nullptr, 1); }, kError},
      {"qvDialog_findByTitle", [&] { return (long long)(qvDialog_findByTitle(nullptr, QVSTRING_WILDCARD_Level(0)) != nullptr); }, 0},
      {"qvDialog_itemFindByType", [&] { return (long long)(qvDialog_itemFindByType(nullptr, RTYPE_Text, 0) != nullptr); }, 0},
      {"qvDialog_drawGroupBoxAroundItem", [&] { return qvDialog_drawGroupBoxAroundItem(nullptr, nullptr, RTYPE_Text, 1, 2, nullptr); }, kError},
      {"qvDialog_drawLock", [&] { return qvDialog_drawLock(nullptr, nullptr, 1, 2, nullptr, false, true, false, true); }, kError},
      {"qvTabPage_getActiveTabPageIndex", [&] { return qvTabPage_getActiveTabPageIndex(nullptr, 1); }, -1},
      {"qvTabPage_getActiveTabPageId", [&] { return qvTabPage_getActiveTabPageId(nullptr, 1); }, 0},
      {"qvTabPage_setActiveTabPageById", [&] { return qvTabPage_setActiveTabPageById(nullptr, 1, 2); }, kError},
      {"qvTabPage_setActiveTabPageByIndex", [&] { return qvTabPage_setActiveTabPageByIndex(nullptr, 1, 0); }, kError},
      {"qvTabPage_itemMoveAndResize", [&] { return qvTabPage_itemMoveAndResize(nullptr, 1, RTYPE_Text, &i, &i, &i, &i); }, kError},
      {"qvTabPage_setMLText", [&] { return qvTabPage_setMLText(nullptr, 1, u"t"); }, kError},
      {"qvTabPage_itemEnableNested", [&] { return qvTabPage_itemEnableNested(nullptr, 1, 2, 0, 0, 0, 0, 3, RTYPE_Text, true); }, kError},
      {"qvTabPage_itemSyncNested", [&] { return qvTabPage_itemSyncNested(nullptr, 1, 2, 0, 0, 0, 0, 3, RTYPE_Text); }, kError},
      {"qvTabPage_itemVisibleNested", [&] { return qvTabPage_itemVisibleNested(nullptr, 1, 2, 0, 0, 0, 0, 3, RTYPE_Text, true); }, kError},
      {"qvElm_drawToWindow", [&] { return qvElm_drawToWindow(nullptr, nullptr, nullptr, &rect, false, false, 0); }, kError},
      {"qvElm_drawCellToWindow", [&] { return qvElm_drawCellToWindow(nullptr, nullptr, &rect, u"C", nullptr, nullptr, nullptr, false, false, 0); }, kError},
      {"qvColour_getElementColorFromRGB", [&] { return qvColour_getElementColorFromRGB(&u, nullptr, nullptr); }, kError},
      {"qvColour_getComboValueFromElementColor", [&] { return qvColour_getComboValueFromElementColor(&u, nullptr, 3, nullptr, nullptr); }, kError},
      {"qvColour_getElementColorFromCombo", [&] { return qvColour_getElementColorFromCombo(&u, nullptr, nullptr, nullptr, nullptr); }, kError},
      {"qvComboBox_synchroniseByLevel", [&] { return qvComboBox_synchroniseByLevel(nullptr, nullptr, nullptr, 2, nullptr); }, kError},
      {"qvListModel_synchroniseByLevel", [&] { return qvListModel_synchroniseByLevel(nullptr, nullptr, nullptr, 2, nullptr); }, kError},
      {"qvComboBox_getCellText", [&] { return qvComboBox_getCellText(nullptr, &text, 0); }, kError},
      {"qvLineStyle_getNameFromNumber", [&] { return qvLineStyle_getNameFromNumber(nullptr, 3, nullptr); }, kError},
      {"qvLineStyle_getNameFromNumberA", [&] { return qvLineStyle_getNameFromNumberA(nullptr, 3, nullptr); }, kError},
      {"qvLineStyle_nameQuery", [&] { return qvLineStyle_nameQuery(nullptr, nullptr, nullptr, 0); }, kError},
      {"qvLineStyle_getNumberFromName", [&] { return qvLineStyle_getNumberFromName(nullptr, nullptr, false); }, -1},
      {"qvLevel_getStyleByLevelName", [&] { return qvLevel_getStyleByLevelName(nullptr, u"s", u"L", 8, nullptr); }, kError},
      {"qvLinkage_setHeader", [&] { return qvLinkage_setHeader(nullptr, 1, 2); }, kError},
      {"qvLinkage_setLinkageSize", [&] { return qvLinkage_setLinkageSize(nullptr, 2); }, kError},
      {"qvResource_isCorrectSize", [&] { return (long long)qvResource_isCorrectSize(nullptr, 4); }, 0},
      {"qvInput_sendStringAsDialogCmd", [&] { return qvInput_sendStringAsDialogCmd(nullptr, false); }, 0},
      {"qvInput_sendStringAsKeystrokes", [&] { return qvInput_sendStringAsKeystrokes(nullptr); }, 0},
  };
  // Has to come before the loop, because the checks compare the number of sent inputs with 0 and
  // not with an earlier reading.
  inputHost_reset();
  // Taken after the table is built and before the first wrapper runs. Comparing with this number
  // instead of 0 allows for blocks that were already live when the test began. A higher count
  // later means a block was left behind, a lower one that something was freed that the call did
  // not own.
  int64_t blocks = dlmSystem_getLiveBlockCount();
  for (auto const& c : cases) {
    // All rows share the same four checks, so without the name a failure would not tell which
    // wrapper caused it.
    SCOPED_TRACE(c.name);
    // The wrapper is called here, once per row, so the checks on the host have to come after this
    // line.
    EXPECT_EQ(c.expected, c.call());
    // The counter is not reset between rows. One wrapper that sends input therefore makes this
    // check fail for its own row and for the rows after it, and the first name reported is the one
    // to look at. The same holds for the block count and the string pointer below.
    EXPECT_EQ(0, inputHost_sentCount());
    EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount());
    // Checked for each row, although only those that pass the pointer's address could change it.
    EXPECT_EQ(nullptr, grown);
  }
  // These three calls are made as plain statements with no result compared, so they cannot be rows
  // of the table. Only their effect on the host can be checked. Here the file name is present and
  // the second argument is missing.
  qvComboBox_loadStringListFromRscFile(u"x.rsc", nullptr, 12);
  // The saving counterpart lacks its file name as well.
  qvComboBox_saveStringListToRscFile(nullptr, nullptr, 12);
  // Both pointer arguments are null, so there is no key-in text to send and the count of sent
  // inputs must stay at 0.
  qvInput_sendKeyinExtended(nullptr, 0, -1, nullptr, 0);
  // The checks in the loop ran before these three calls, so they are repeated once for all of
  // them. A failure here does not say which of the three caused it.
  EXPECT_EQ(0, inputHost_sentCount());
  // The reading from before the loop still serves, as none of the calls since then may have
  // changed the number of live blocks.
  EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount());
}

}  // namespace
