// Test support for the Conform command tests: a fixture drawing session with dialog 30 open
// (its resources and the plug-in's hooks published), scripted answers, a one-feature tree
// ("Walls" on level Walls) and helpers that start the scan and choose the feature's row.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformDispose.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformNavigate.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainTables.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "qvDialog/qvDialogTestResources.h"

namespace conformTest {

class CommandTest : public ::testing::Test {
 public:
  void SetUp() override {
    dgnHost_resetSession();
    dialogMgr_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    tree = featureTest::build("T\n  Walls\n");
    session = std::make_unique<conformTest::Session>(tree);
    conformTest::onLevel(feature(), "Walls");
    conformDialog_resetStateForTests();
    gSettings.dialog.conform.display.iDisplayPreview = 0;
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    resources = std::make_unique<qvtest::DialogResources>(QV_CONFORM_RESOURCES);
    ASSERT_TRUE(resources->ok());
  }
  void TearDown() override {
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "every scripted step was used";
    if (MSDialogP db = mdlDialog_find(CONFORMDIALOG_Id, nullptr)) mdlDialog_closeDialog(db);
    session.reset();
    featureTable_destroyList(&tree);
    resources.reset();
    dialogMgr_reset();
  }
  QVLIB_SYMBOLOGYFEATURE* feature() { return tree->firstChild; }
  // Scripted steps for the next modal dialogs (the dialog manager's script).
  void script(const char* text) {
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_loadScript(text, &error)) << (error ? error : "");
  }
  MSDialogP open() { return mdlDialog_open(nullptr, CONFORMDIALOG_Id); }
  // The scan from the start stops on the first element no feature matches; the feature's row is
  // selected in the match list.
  void startAndChoose(MSDialogP db) {
    conform_start(mdlModelRef_getActive());
    ASSERT_NE(gSettings.conform.locatedElementId, 0u);
    flatList_replaceCandidates(flatList_createList(tree, -1));
    conform_showMatches();
    DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CONFORMDLG_MatchList, 0);
    ASSERT_NE(list, nullptr);
    ListModelP model = mdlDialog_listBoxGetListModelP(list->rawItemP);
    mdlDialog_listBoxSelectCells(list->rawItemP, 0, -1, 0, -1, false, false);  // only the chosen row
    for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
      Int64 info = 0;
      mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(model, r, 0), 0, &info);
      if (info == feature()->id) mdlDialog_listBoxSelectCells(list->rawItemP, r, r, 0, -1, true, false);
    }
  }
  // A complex chain of two lines, its header on headerLevel in headerColour, its components on
  // first and second: the header's position. Later elements get colour 0.
  UInt32 chainOf(dgnTest::ModelBuilder& m, LevelId headerLevel, UInt32 headerColour, LevelId first, LevelId second) {
    m.OnLevel(headerLevel).Colour(headerColour);
    auto chain = m.ComplexChain();
    m.OnLevel(first).Colour(0);
    chain.Line({0, 0, 0}, {1, 0, 0});
    m.OnLevel(second);
    chain.Line({1, 0, 0}, {2, 0, 0});
    return chain.Add();
  }
  LevelId levelAt(UInt32 pos) {
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
    LevelId level = d ? d->el.ehdr.level : 0;
    mdlElmdscr_freeAll(&d);
    return level;
  }
  LevelId levelOfComponent(UInt32 header, int index) {
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, header, mdlModelRef_getActive(), false, nullptr), 0);
    MSElementDescrP c = d;
    for (int i = 0; c && i < index; ++i) c = mdlElmdscr_next(c, true);
    LevelId level = c ? c->el.ehdr.level : 0;
    mdlElmdscr_freeAll(&d);
    return level;
  }

  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  std::unique_ptr<conformTest::Session> session;
  std::unique_ptr<qvtest::DialogResources> resources;
};

}  // namespace conformTest
