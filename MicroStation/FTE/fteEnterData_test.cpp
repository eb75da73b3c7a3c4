// Enter-data-field requirements: row labels "1) ", "2-1) " with the text before each field, the
// requirement text (members by row number, "*" and blanks left out, commas quoted, the 1023 cut
// with its warning), the modal list edited in place, the summary label, and the requirements read
// from a placed cell (a wrong name refused and picked again) or a library cell found by pattern.
#include "MicroStation/FTE/fteEnterData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/FTE/fteEditBufferTest.h"
#include "MicroStation/FTE/ftePickersTexts.h"
#include "qvCell/qvCell.h"
#include "host/input/ModifyCommand.h"
#include "host/listmodel/ListModel.h"
#include "host/textelm/TextElm.h"
#include "host/text/HostAlloc.h"

namespace {

using fteTest::EditBuffer;

// A data-field list of two texts: "AB" with one field over it, "X: abc Y: de" with two.
struct Fields {
  TextEDField one = {1, 2, 0}, first = {4, 3, 0}, second = {11, 2, 0};
  std::u16string texts[2] = {u"AB", u"X: abc Y: de"};
  QVLIB_DATAFIELDRECORD records[2]{};
  QVLIB_DATAFIELDLIST list{2, records};
  Fields() {
    records[0].text = texts[0].data();
    records[0].fieldCount = 1;
    records[0].fields[0] = one;
    records[1].text = texts[1].data();
    records[1].fieldCount = 2;
    records[1].fields[0] = first;
    records[1].fields[1] = second;
  }
};

std::vector<std::string> column(ListModelP model, int c) {
  std::vector<std::string> out;
  for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, r, c), &text);
    out.push_back(rt::toUtf8(text ? text : u""));
  }
  return out;
}

TEST(EnterDataRows, LabelsNumberEveryFieldAndRequirementsComeFromTheTextOrTheCell) {
  Fields f;
  struct Case {
    const char16_t* requirements;  // null: the cell's own characters
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {nullptr, {"AB", "abc", "de"}},
      {u"1=A?,\"3=X,Y\"", {"A?", "*", "X,Y"}},
      {u"", {"*", "*", "*"}},
  };
  for (Case const& c : cases) {
    ListModelP model = mdlListModel_create(2);
    ASSERT_EQ(fteEDF_fillRows(model, &f.list, c.requirements), 0);
    EXPECT_EQ(column(model, 0), (std::vector<std::string>{"1) ", "2-1) X: ___", "2-2)  Y: __"}));
    EXPECT_EQ(column(model, 1), c.expected);
    Int64 length = 0;
    mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(model, 1, 1), 0, &length);
    EXPECT_EQ(length, 3) << "the row info is the field length";
    EXPECT_EQ(mdlListCell_getEditorItemId(mdlListModel_getCellAtIndexes(model, 1, 1)), FTEEDF_EditorItem)
        << "edited in place by its text item";
    mdlListModel_destroy(model, true);
  }
  // A blank field shows "*"; a list without fields gives no rows.
  std::u16string blank = u"AB  ";
  f.records[0].text = blank.data();
  f.records[0].fields[0] = {3, 2, 0};
  ListModelP model = mdlListModel_create(2);
  ASSERT_EQ(fteEDF_fillRows(model, &f.list, nullptr), 0);
  EXPECT_EQ(column(model, 1)[0], "*");
  EXPECT_EQ(column(model, 0)[0], "1) AB__");
  QVLIB_DATAFIELDLIST none{0, nullptr};
  EXPECT_EQ(fteEDF_fillRows(model, &none, nullptr), 32768);
  EXPECT_EQ(fteEDF_fillRows(nullptr, &f.list, nullptr), 32768);
  mdlListModel_destroy(model, true);
}

TEST(EnterDataRows, RequirementTextSkipsAnythingQuotesCommasAndTrims) {
  struct Case {
    std::vector<std::u16string> rows;
    const char* expected;
  };
  const Case cases[] = {
      {{u"A?", u"", u"X,Y"}, "1=A?,\"3=X,Y\""},
      {{u" * ", u"  B1 ", u"*"}, "2=B1"},
      {{u"q\"r,s"}, "\"1=q\"\"r,s\""},
      {{u"%s%d"}, "1=%s%d"},  // members are text, never a format
      {{}, ""},
  };
  for (Case const& c : cases) EXPECT_EQ(rt::toUtf8(fteEDF_requirementText(c.rows)), c.expected);
}

// The plug-in's hooks, as loading it publishes them: a requirement is edited through its cell's
// editor item (36414).
class EnterDataDialog : public EditBuffer {
 protected:
  void SetUp() override {
    EditBuffer::SetUp();
    ASSERT_EQ(mainHooks_publishHooks(), 0);
  }
};

TEST_F(EnterDataDialog, TheListIsEditedInPlaceAndOKWritesTheText) {
  Fields f;
  char text[FTEEDF_MaxText + 1] = "unchanged";
  ListModelP model = mdlListModel_create(2);
  ASSERT_EQ(fteEDF_fillRows(model, &f.list, nullptr), 0);
  script("dialog 59007\nedit lBox 59800 1 1 \"*\"\nedit lBox 59800 2 1 \"D,E\"\ncancel\n");
  EXPECT_EQ(fteEDF_showDataFieldsDialog(model, text, FTEEDF_MaxText), 32768);
  EXPECT_STREQ(text, "unchanged");
  script("dialog 59007\nedit lBox 59800 1 1 \"*\"\nedit lBox 59800 2 1 \"D,E\"\npress pBtn 60000\n");
  ASSERT_EQ(fteEDF_showDataFieldsDialog(model, text, FTEEDF_MaxText), 0);
  EXPECT_STREQ(text, "1=AB,\"3=D,E\"");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(fteEDF_showDataFieldsDialog(model, nullptr, FTEEDF_MaxText), 32768);
  mdlListModel_destroy(model, true);
}

TEST_F(EnterDataDialog, ATextOverTheLimitIsWarnedOfAndCut) {
  Fields f;
  ListModelP model = mdlListModel_create(2);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(fteEDF_fillRows(model, &f.list, nullptr), 0);  // nine rows
  // The editor keeps at most 255 typed characters of a requirement: nine make 9 x ("n=" + 255) and
  // 8 commas.
  const std::string long400(400, 'x');
  std::string steps = "dialog 59007\n";
  for (int r = 0; r < 9; ++r) steps += "edit lBox 59800 " + std::to_string(r) + " 1 \"" + long400 + "\"\n";
  steps += "press pBtn 60000\n";
  script(steps.c_str());
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  char text[FTEEDF_MaxText + 1] = "";
  ASSERT_EQ(fteEDF_showDataFieldsDialog(model, text, FTEEDF_MaxText), 0);
  EXPECT_EQ(std::strlen(text), size_t(FTEEDF_MaxText));
  EXPECT_EQ(std::string(text, 2 + 255 + 3), "1=" + std::string(255, 'x') + ",2=");
  ASSERT_EQ(dlgHost_shownCount(), 1);
  EXPECT_NE(box(0).find("upper limit for Data Fields is 1023 characters, and the current length used is 2321."),
            std::string::npos)
      << box(0);
  mdlListModel_destroy(model, true);
}

TEST_F(EnterDataDialog, TheLabelCountsTheMembers) {
  struct Case {
    const char* requirements;
    const char* label;
  };
  const Case cases[] = {{"", "<No Data Fields Defined>"},
                        {"1=A", "One Mandatory Data Field"},
                        {"1=A,\"3=X,Y\",4=Q", "3 Mandatory Data Fields"}};
  for (Case const& c : cases) {
    std::strcpy(fteDialog_getSymbologyDialog()->symbology.dataFields, c.requirements);
    fteEDF_updateLabel();
    DialogItem* label = mdlDialog_itemGetByTypeAndId(options, RTYPE_Label, FTEEDF_LabelItem, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(rt::toUtf8(mdlDialog_itemGetLabel(options, label->itemIndex)), c.label);
  }
}

// A library with ROAD01 (a text of two blank fields) and a design with a placed ROAD01 and OLD,
// each with a text "AAA BBB CCC" of three fields.
class EnterDataCells : public EnterDataDialog {
 protected:
  void SetUp() override {
    EnterDataDialog::SetUp();
    library = dgnTest::tempPath("edf-roads.cel");
    {
      dgnTest::FileBuilder lb(dgnTest::wide(library).c_str());
      auto cell = lb.AddCellModel(u"ROAD01", u"road", true);
      MSElement blank = fieldText(cell, u"       ", 2);
      cell.Add(blank);
      lb.File().GetUndo().Clear();
      ASSERT_EQ(lb.Write(library), DGN_SUCCESS);
    }
    dgnTest::FileBuilder fb(u"edf-cells.dgn");
    auto m = fb.Model();
    for (WCharCP name : {u"OLD", u"ROAD01"}) {
      auto cell = m.Cell(name, {5, 5, 0});
      cell.Element(fieldText(m, u"AAA BBB CCC", 3));
      (name[0] == u'O' ? oldPos : roadPos) = cell.Add();
    }
    fb.Activate();
    WChar full[1024] = {};
    ASSERT_EQ(qvCell_attachLibrary(full, dgnTest::wide(library).c_str(), nullptr, false, false), 0);
    QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
    o.featureType = FEATURE_TYPE_Cell;
    o.switches.cellNameOn = 1;
    o.switches.dataFieldsOn = 1;
    std::strcpy(o.symbology.cellName, "ROAD01");
  }
  static MSElement fieldText(dgnTest::ModelBuilder& m, WCharCP text, int fields) {
    TextEDField f[3] = {{1, 3, 0}, {5, 3, 0}, {9, 3, 0}};
    TextEDParam ed{fields, f};
    MSElement el{};
    DPoint3d origin{0, 0, 0};
    EXPECT_EQ(mdlText_createWithParams(&el, &m.Template(), text, &origin, nullptr, nullptr, nullptr, &ed, m.Ref()),
              DGN_SUCCESS);
    return el;
  }
  std::string library;
  UInt32 oldPos = 0, roadPos = 0;
};

TEST_F(EnterDataCells, APickedCellOfAnotherNameIsRefusedAndPickedAgain) {
  keyinHost_run(u"QUORVEX EDIT READDATAFIELDS");
  ASSERT_TRUE(stateHost_isModifyActive());
  EXPECT_FALSE(stateHost_typeIsLocatable(3)) << "only cell headers";
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  ASSERT_EQ(stateHost_pickElement(oldPos, mdlModelRef_getActive()), 0);
  EXPECT_NE(box(0).find("cell name 'ROAD01', but you have chosen a cell with name 'OLD'"), std::string::npos) << box(0);
  EXPECT_TRUE(stateHost_isModifyActive()) << "the pick starts again";
  script("dialog 59007\nedit lBox 59800 1 1 \"B?B\"\npress pBtn 60000\n");
  ASSERT_EQ(stateHost_pickElement(roadPos, mdlModelRef_getActive()), 0);
  EXPECT_FALSE(stateHost_isModifyActive()) << "the default command";
  EXPECT_STREQ(fteDialog_getSymbologyDialog()->symbology.dataFields, "1=AAA,2=B?B,3=CCC");
  QVLIB_SYMBOLOGYFEATURE* kerb = featureTest::find(featureModel_getSettings()->loadedTree, "Kerb");
  ASSERT_NE(kerb, nullptr);
  EXPECT_STREQ(kerb->options.symbology.dataFields, "1=AAA,2=B?B,3=CCC") << "committed to the selected feature";
}

TEST_F(EnterDataCells, ALibraryCellFoundByItsPatternGivesTheRows) {
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  std::strcpy(o.symbology.cellName, "ROAD*");
  o.selectCellRegex = 1;
  std::strcpy(o.symbology.dataFields, "2=K");
  script("dialog 59007\npress pBtn 60000\n");
  keyinHost_run(u"QUORVEX EDIT DATAFIELDS");  // from the stored text
  EXPECT_STREQ(o.symbology.dataFields, "2=K");
  script("dialog 59007\nedit lBox 59800 0 1 \"Z\"\npress pBtn 60000\n");
  keyinHost_run(u"QUORVEX EDIT CELLDATAFIELDS");  // from the cell's own (blank) texts
  EXPECT_STREQ(o.symbology.dataFields, "1=Z");
  // No cell found by name and none chosen in the selector: the message, nothing changed.
  std::strcpy(o.symbology.cellName, "NOSUCH");
  const int shown = dlgHost_shownCount();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  fteEDF_editDataFields(&o, nullptr);
  EXPECT_EQ(box(shown), rt::toUtf8(fteText::kEdfNoCell));
  EXPECT_STREQ(o.symbology.dataFields, "1=Z");
}

}  // namespace
