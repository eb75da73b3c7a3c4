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

namespace {

TEST(MissingArguments, GiveTheFailureValueWithNoHostCall) {
  WChar w[16] = {};
  WCharCP text = nullptr;
  WCharP grown = nullptr;
  Int64 info = 0;
  int i = 0;
  UInt32 u = 0;
  ValueDescr value{};
  QVTextFile file{};
  BSIRect rect{0, 0, 9, 9};
  Point2d size{1, 1};
  UInt8 rgb[3] = {};
  DPoint3d p{};
  struct Case {
    const char* name;
    std::function<long long()> call;
    long long expected;
  } cases[] = {
      {"qvListCell_getDisplayText", [&] { return qvListCell_getDisplayText(nullptr, &text); }, 32768},
      {"qvListCell_getStringValue", [&] { return qvListCell_getStringValue(nullptr, &text); }, 32768},
      {"qvListCell_getIcon", [&] { return qvListCell_getIcon(nullptr, nullptr, nullptr, nullptr); }, 32768},
      {"qvListCell_getInfoField", [&] { return qvListCell_getInfoField(nullptr, 0, &info); }, 32768},
      {"qvListCell_setInfoField", [&] { return qvListCell_setInfoField(nullptr, 0, 1); }, 32768},
      {"qvListCell_getValue", [&] { return qvListCell_getValue(nullptr, &value); }, 32768},
      {"qvListCell_setValue", [&] { return qvListCell_setValue(nullptr, &value, false); }, 32768},
      {"qvListCell_getValueInt", [&] { return qvListCell_getValueInt(nullptr, &i); }, 32768},
      {"qvListCell_setValueInt", [&] { return qvListCell_setValueInt(nullptr, 1); }, 32768},
      {"qvListObject_destroy", [&] { return qvListObject_destroy(nullptr); }, 32768},
      {"qvListObject_deleteAllRows", [&] { return qvListObject_deleteAllRows(nullptr); }, 32768},
      {"qvListObject_insertRow", [&] { return qvListObject_insertRow(nullptr, &i, -1, 1); }, 32768},
      {"qvListObject_getNumRows", [&] { return qvListObject_getNumRows(nullptr, 0); }, 0},
      {"qvListObject_setForListBox", [&] { return qvListObject_setForListBox(nullptr, nullptr, 1); }, 32768},
      {"qvListModel_fromStringList", [&] { return qvListModel_fromStringList(nullptr, nullptr, -1, 1, 0, 0, 0); }, 32768},
      {"qvListModel_appendRowsFrom", [&] { return qvListModel_appendRowsFrom(nullptr, nullptr, -1); }, 32768},
      {"qvListModel_createFromPath", [&] { return qvListModel_createFromPath(nullptr, u"*", nullptr, 0, true, 1, 0); }, 32768},
      {"qvListModel_getFontNames", [&] { return qvListModel_getFontNames(nullptr, false, nullptr, 0); }, 32768},
      {"qvListModel_getTextSnippetCategories", [&] { return qvListModel_getTextSnippetCategories(nullptr, true); }, 32768},
      {"qvListModel_getTextStyles", [&] { return qvListModel_getTextStyles(nullptr, nullptr, false, nullptr); }, 32768},
      {"qvListObject_getStringInCell", [&] { return qvListObject_getStringInCell(nullptr, &text, 0, 0, 0, true); }, 32768},
      {"qvListObject_setStringInCell", [&] { return qvListObject_setStringInCell(nullptr, u"x", 0, 0); }, 32768},
      {"qvListModel_setDisplayStringByIndex", [&] { return qvListModel_setDisplayStringByIndex(nullptr, u"x", 0, 0); }, 32768},
      {"qvListModel_setDisplayStringByRow", [&] { return qvListModel_setDisplayStringByRow(nullptr, u"x", 0); }, 32768},
      {"qvListObject_insertStringAsDouble", [&] { return qvListObject_insertStringAsDouble(nullptr, u"1", 0, &i); }, 32768},
      {"qvListObject_getInfoField", [&] { return qvListObject_getInfoField(nullptr, &info, 0, 0, 0); }, 32768},
      {"qvListObject_setInfoField", [&] { return qvListObject_setInfoField(nullptr, 1, 0, 0, 0); }, 32768},
      {"qvListModel_getFirstEnabledText", [&] { return qvListModel_getFirstEnabledText(nullptr, &text, 0); }, 32768},
      {"qvListModel_getColumnAsString", [&] { return qvListModel_getColumnAsString(&grown, nullptr, 0, u",", nullptr, nullptr); }, 32768},
      {"qvListModel_deleteRowsByDisplayColumn", [&] { return qvListModel_deleteRowsByDisplayColumn(nullptr, u"a", 0, u",", nullptr, false, true); }, 0},
      {"qvListModel_deleteRowsByPrefix", [&] { return qvListModel_deleteRowsByPrefix(nullptr, 0); }, 32768},
      {"qvListModel_search", [&] { return qvListModel_search(nullptr, u"a", nullptr, 0, 0, -1, 0, -1, true, &i, &i); }, 32768},
      {"qvListModel_findDoubleAsString", [&] { return (long long)(qvListModel_findDoubleAsString(nullptr, 1, 0, 0, -1, -1, 1) != nullptr); }, 0},
      {"qvListRow_cellValueEquals", [&] { return (long long)qvListRow_cellValueEquals(nullptr, &value, 0, nullptr, 0); }, 0},
      {"qvListObject_getListBoxSelectionAsDynamicList", [&] { return qvListObject_getListBoxSelectionAsDynamicList(&grown, nullptr, true, false, 0, true); }, 32768},
      {"qvListObject_setListBoxSelectionFromDynamicList", [&] { return qvListObject_setListBoxSelectionFromDynamicList(nullptr, u"a", true, false, 0, 0); }, 32768},
      {"qvListModel_exportToTextFileExt", [&] { return qvListModel_exportToTextFileExt(&file, nullptr, u",", nullptr, nullptr, nullptr); }, 32768},
      {"qvListModel_importFromTextFile", [&] { return qvListModel_importFromTextFile(&file, nullptr, 1, u",", u"#", nullptr, nullptr, false, true); }, 32768},
      {"qvListBox_getNumRows", [&] { return qvListBox_getNumRows(nullptr); }, 0},
      {"qvListBox_getNumSelections", [&] { return qvListBox_getNumSelections(nullptr); }, 0},
      {"qvListBox_getDisplay", [&] { return qvListBox_getDisplay(&i, &i, &i, nullptr); }, 32768},
      {"qvListBox_getSelection", [&] { return qvListBox_getSelection(nullptr, 1, &text, nullptr, 0); }, -1},
      {"qvListBox_getMaxColLength", [&] { return qvListBox_getMaxColLength(nullptr, 0); }, 0},
      {"qvListBox_selectAll", [&] { return qvListBox_selectAll(nullptr); }, 32768},
      {"qvListBox_selectNone", [&] { return qvListBox_selectNone(nullptr); }, 32768},
      {"qvListBox_selectInvert", [&] { return qvListBox_selectInvert(nullptr); }, 32768},
      {"qvListBox_setEnabledRowByList", [&] { return qvListBox_setEnabledRowByList(nullptr, u"a", u",", 0, true); }, 32768},
      {"qvListBox_getSelectionAsList", [&] { return qvListBox_getSelectionAsList(w, 16, nullptr); }, 32768},
      {"qvListBox_getSelectionAsListExt", [&] { return qvListBox_getSelectionAsListExt(&grown, nullptr, 0, u",", nullptr, true); }, 32768},
      {"qvListBox_setSelectionAsList", [&] { return qvListBox_setSelectionAsList(nullptr, nullptr, 0, u","); }, 32768},
      {"qvListBox_setSelectionAsListExt", [&] { return qvListBox_setSelectionAsListExt(u"a", nullptr, 0, nullptr, nullptr, u",", nullptr, true); }, 32768},
      {"qvListBox_exportListModelToTextFile", [&] { return qvListBox_exportListModelToTextFile(&file, nullptr, u",", nullptr); }, 32768},
      {"qvListBox_exportStringListToTextFile", [&] { return qvListBox_exportStringListToTextFile(&file, nullptr, u",", nullptr); }, 32768},
      {"qvListBox_copyColumn", [&] { return (long long)(qvListBox_copyColumn(nullptr, 1, 0) != nullptr); }, 0},
      {"qvListBox_copyColumnExt", [&] { return (long long)(qvListBox_copyColumnExt(nullptr, 1, 0, nullptr, nullptr) != nullptr); }, 0},
      {"qvListBox_copySelections", [&] { return qvListBox_copySelections(nullptr, nullptr); }, 32768},
      {"qvListBox_importFromTextFile", [&] { return qvListBox_importFromTextFile(&file, nullptr, u",", nullptr, true); }, 32768},
      {"qvTransient_eraseDisplay", [&] { return qvTransient_eraseDisplay(nullptr, true); }, 32768},
      {"qvView_getRMatrix", [&] { return qvView_getRMatrix(nullptr, 0); }, 32768},
      {"qvView_windowArea", [&] { return qvView_windowArea(nullptr, &p, 1, 1, 0); }, 32768},
      {"qvView_windowElement", [&] { return qvView_windowElement(nullptr, 1, 1, 0, nullptr); }, 32768},
      {"qvView_windowElmDescrP", [&] { return qvView_windowElmDescrP(nullptr, 1, 1, 0, nullptr); }, 32768},
      {"qvView_windowElemRef", [&] { return qvView_windowElemRef(nullptr, 1, 1, 0, nullptr); }, 32768},
      {"qvWindow_isValid", [&] { return (long long)qvWindow_isValid(nullptr); }, 0},
      {"qvWindow_redock", [&] { return qvWindow_redock(nullptr, 0); }, 32768},
      {"qvWindow_close", [&] { return qvWindow_close(nullptr); }, 32768},
      {"qvWindow_titleGet", [&] { return qvWindow_titleGet(nullptr, 16, nullptr); }, 32768},
      {"qvWindow_titleSet", [&] { return qvWindow_titleSet(nullptr, u"t"); }, 32768},
      {"qvWindow_drawRGBSeparateAsGreyScale", [&] { return qvWindow_drawRGBSeparateAsGreyScale(nullptr, &rect, rgb, &size, 0, 0, nullptr, 1); }, 32768},
      {"qvDialog_findByTitle", [&] { return (long long)(qvDialog_findByTitle(nullptr, QVSTRING_WILDCARD_Level(0)) != nullptr); }, 0},
      {"qvDialog_itemFindByType", [&] { return (long long)(qvDialog_itemFindByType(nullptr, RTYPE_Text, 0) != nullptr); }, 0},
      {"qvDialog_drawGroupBoxAroundItem", [&] { return qvDialog_drawGroupBoxAroundItem(nullptr, nullptr, RTYPE_Text, 1, 2, nullptr); }, 32768},
      {"qvDialog_drawLock", [&] { return qvDialog_drawLock(nullptr, nullptr, 1, 2, nullptr, false, true, false, true); }, 32768},
      {"qvTabPage_getActiveTabPageIndex", [&] { return qvTabPage_getActiveTabPageIndex(nullptr, 1); }, -1},
      {"qvTabPage_getActiveTabPageId", [&] { return qvTabPage_getActiveTabPageId(nullptr, 1); }, 0},
      {"qvTabPage_setActiveTabPageById", [&] { return qvTabPage_setActiveTabPageById(nullptr, 1, 2); }, 32768},
      {"qvTabPage_setActiveTabPageByIndex", [&] { return qvTabPage_setActiveTabPageByIndex(nullptr, 1, 0); }, 32768},
      {"qvTabPage_itemMoveAndResize", [&] { return qvTabPage_itemMoveAndResize(nullptr, 1, RTYPE_Text, &i, &i, &i, &i); }, 32768},
      {"qvTabPage_setMLText", [&] { return qvTabPage_setMLText(nullptr, 1, u"t"); }, 32768},
      {"qvTabPage_itemEnableNested", [&] { return qvTabPage_itemEnableNested(nullptr, 1, 2, 0, 0, 0, 0, 3, RTYPE_Text, true); }, 32768},
      {"qvTabPage_itemSyncNested", [&] { return qvTabPage_itemSyncNested(nullptr, 1, 2, 0, 0, 0, 0, 3, RTYPE_Text); }, 32768},
      {"qvTabPage_itemVisibleNested", [&] { return qvTabPage_itemVisibleNested(nullptr, 1, 2, 0, 0, 0, 0, 3, RTYPE_Text, true); }, 32768},
      {"qvElm_drawToWindow", [&] { return qvElm_drawToWindow(nullptr, nullptr, nullptr, &rect, false, false, 0); }, 32768},
      {"qvElm_drawCellToWindow", [&] { return qvElm_drawCellToWindow(nullptr, nullptr, &rect, u"C", nullptr, nullptr, nullptr, false, false, 0); }, 32768},
      {"qvColour_getElementColorFromRGB", [&] { return qvColour_getElementColorFromRGB(&u, nullptr, nullptr); }, 32768},
      {"qvColour_getComboValueFromElementColor", [&] { return qvColour_getComboValueFromElementColor(&u, nullptr, 3, nullptr, nullptr); }, 32768},
      {"qvColour_getElementColorFromCombo", [&] { return qvColour_getElementColorFromCombo(&u, nullptr, nullptr, nullptr, nullptr); }, 32768},
      {"qvComboBox_synchroniseByLevel", [&] { return qvComboBox_synchroniseByLevel(nullptr, nullptr, nullptr, 2, nullptr); }, 32768},
      {"qvListModel_synchroniseByLevel", [&] { return qvListModel_synchroniseByLevel(nullptr, nullptr, nullptr, 2, nullptr); }, 32768},
      {"qvComboBox_getCellText", [&] { return qvComboBox_getCellText(nullptr, &text, 0); }, 32768},
      {"qvLineStyle_getNameFromNumber", [&] { return qvLineStyle_getNameFromNumber(nullptr, 3, nullptr); }, 32768},
      {"qvLineStyle_getNameFromNumberA", [&] { return qvLineStyle_getNameFromNumberA(nullptr, 3, nullptr); }, 32768},
      {"qvLineStyle_nameQuery", [&] { return qvLineStyle_nameQuery(nullptr, nullptr, nullptr, 0); }, 32768},
      {"qvLineStyle_getNumberFromName", [&] { return qvLineStyle_getNumberFromName(nullptr, nullptr, false); }, -1},
      {"qvLevel_getStyleByLevelName", [&] { return qvLevel_getStyleByLevelName(nullptr, u"s", u"L", 8, nullptr); }, 32768},
      {"qvLinkage_setHeader", [&] { return qvLinkage_setHeader(nullptr, 1, 2); }, 32768},
      {"qvLinkage_setLinkageSize", [&] { return qvLinkage_setLinkageSize(nullptr, 2); }, 32768},
      {"qvResource_isCorrectSize", [&] { return (long long)qvResource_isCorrectSize(nullptr, 4); }, 0},
      {"qvInput_sendStringAsDialogCmd", [&] { return qvInput_sendStringAsDialogCmd(nullptr, false); }, 0},
      {"qvInput_sendStringAsKeystrokes", [&] { return qvInput_sendStringAsKeystrokes(nullptr); }, 0},
  };
  inputHost_reset();
  int64_t blocks = dlmSystem_getLiveBlockCount();
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.call());
    EXPECT_EQ(0, inputHost_sentCount());
    EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount());
    EXPECT_EQ(nullptr, grown);
  }
  qvComboBox_loadStringListFromRscFile(u"x.rsc", nullptr, 12);
  qvComboBox_saveStringListToRscFile(nullptr, nullptr, 12);
  qvInput_sendKeyinExtended(nullptr, 0, -1, nullptr, 0);
  EXPECT_EQ(0, inputHost_sentCount());
  EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount());
}

}  // namespace
