// Lists of feature table entries: lookups by name (case ignored), selection from "," lists, the
// roots found again, and the version description of the selected tables with its size limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/text/HostAlloc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Gives each test a fresh list of three entries, with none selected. Kerbs has no version, so the
// texts built from the list also show how a missing one is written. Marks set by one selection
// stay for the next within a test, and several tests build on that.
class FtmLists : public ::testing::Test {
 protected:
  void SetUp() override {
    list = ftm_createTableList();
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use list without
    // checking it.
    ASSERT_NE(list, nullptr);
    add("Roads", "1.4");
    add("Kerbs", "");
    add("Signs", "2.0");
  }
  void TearDown() override { qvList_destroy(&list); }
  void add(const char* name, const char* version) {
    FeatureTableEntry e{};
    std::strcpy(e.name, name);
    std::strcpy(e.versionText, version);
    std::strcpy(e.modified, "Mon by ann.");
    // Index -1 with the insert-after call appends, which gives the order Roads, Kerbs, Signs seen
    // in the texts below. The local e is gone after this call, so the list has to hold its own
    // copy.
    ASSERT_EQ(qvList_insertAfterMemberIndex(list, -1, 1, &e), 0);
  }
  // size is the limit under test and must not exceed the 512 characters of out.
  std::string versions(size_t size = 512) {
    char out[512] = {};
    EXPECT_EQ(ftm_buildSelectedDictVersString(list, out, size), 0);
    return out;
  }
  QVLIB_LINKEDLISTNODE* list = nullptr;
};

TEST_F(FtmLists, LookupsIgnoreCase) {
  FeatureTableEntry* e = ftm_findTableByName(list, u"roads");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "Roads");
  QVLIB_LINKEDLISTNODE* node = ftm_findTableNodeByName(list, u"KERBS");
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(static_cast<FeatureTableEntry*>(node->data)->name, "Kerbs");
  // A part of a name is no match, and the null name after it gives null as well.
  EXPECT_EQ(ftm_findTableByName(list, u"Road"), nullptr);
  EXPECT_EQ(ftm_findTableByName(list, nullptr), nullptr);
  EXPECT_FALSE(ftm_compareTableNames(nullptr, u"Roads"));
}

TEST_F(FtmLists, SelectionFromAListNeverClearsAndHonoursTheAllowedList) {
  // One match is enough for 0, although "Nothing" names no entry. The call with "Nothing" alone
  // fails, and the mark on Roads outlives it.
  EXPECT_EQ(ftm_setSelectedTablesFromString(list, u"roads, Nothing", nullptr), 0);
  EXPECT_EQ(ftm_findTableByName(list, u"Roads")->selectedMark, 1);
  EXPECT_EQ(ftm_setSelectedTablesFromString(list, u"Nothing", nullptr), kError);
  EXPECT_EQ(ftm_findTableByName(list, u"Roads")->selectedMark, 1);
  // Kerbs is named but not allowed and stays unmarked, while Signs is in both lists and is enough
  // for success.
  EXPECT_EQ(ftm_setSelectedTablesFromString(list, u"Kerbs,Signs", u"Signs"), 0);
  EXPECT_EQ(ftm_findTableByName(list, u"Kerbs")->selectedMark, 0);
  EXPECT_EQ(ftm_findTableByName(list, u"Signs")->selectedMark, 1);
}

TEST_F(FtmLists, VersionDescriptionsOfTheSelectedTables) {
  EXPECT_EQ(versions(), "");
  ftm_setSelectedTablesFromString(list, u"Roads", nullptr);
  EXPECT_EQ(versions(), "Roads: v1.4");
  ftm_setSelectedTablesFromString(list, u"Kerbs", nullptr);
  EXPECT_EQ(versions(), "Roads: v1.4,\nKerbs: [Unspecified Version]");
  // An item that does not fit is left out and the text ends after its last ",".
  ftm_setSelectedTablesFromString(list, u"Signs", nullptr);
  const std::string whole = "Roads: v1.4,\nKerbs: [Unspecified Version],\nSigns: v2.0";
  // The whole text has 54 characters, so 55 is the smallest size that holds it with its
  // terminator.
  EXPECT_EQ(versions(whole.size() + 1), whole);
  // One character less costs two items: Signs does not fit, and the cut after the last comma takes
  // Kerbs along with it.
  EXPECT_EQ(versions(whole.size()), "Roads: v1.4,");
  WChar* names = nullptr;
  WChar* vers = nullptr;
  // The two texts that are not wanted are passed as null. The other two are allocated by the call
  // and belong to the test, which frees them below.
  EXPECT_EQ(ftm_buildSelectedTablesString(list, &names, &vers, nullptr, nullptr), 0);
  EXPECT_EQ(std::u16string(names), u"Roads, Kerbs, Signs");
  // The missing version of Kerbs keeps its empty place, so the positions in the two texts still
  // agree.
  EXPECT_EQ(std::u16string(vers), u"1.4, , 2.0");
  dlmSystem_mdlFree(names);
  dlmSystem_mdlFree(vers);
}

TEST_F(FtmLists, RootsAreFoundAgainByName) {
  // Two roots side by side, so the second has to be reached through the next pointer of the first.
  // Kerbs has no root here, which is no error: only a root without an entry is one.
  featureTest::Tree chain("Roads\n  a\nSigns\n  b\n");
  EXPECT_EQ(ftm_resetFeaturesTablePtrs(chain.head, list), 0);
  EXPECT_EQ(ftm_findFeatureListByTableName(list, u"Roads"), chain.head);
  EXPECT_EQ(ftm_findFeatureListByTableName(list, u"Signs"), chain.head->next);
  featureTest::Tree unknown("Other\n");
  EXPECT_EQ(ftm_resetFeaturesTablePtrs(unknown.head, list), kError);
  EXPECT_EQ(ftm_resetFeaturesTablePtrs(nullptr, list), kError);
}

// The opened tables' versions as the wide text a new watermark records, cut to the buffer.
TEST_F(FtmLists, CurrentVersionsAreThoseOfTheOpenedTables) {
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  // The settings are shared beyond this test and TearDown destroys list, so the earlier pointer is
  // kept and put back at the end. The checks in between are EXPECTs, which do not return early and
  // so cannot skip that step.
  QVLIB_LINKEDLISTNODE* before = model->loadedTables;
  model->loadedTables = list;
  ftm_setSelectedTablesFromString(list, u"Roads,Signs", nullptr);
  // Starts with a text so that the result must have replaced it.
  WChar out[64] = u"old";
  EXPECT_EQ(ftm_getCurrentDictVersions(out, 64), 0);
  EXPECT_EQ(std::u16string(out), u"Roads: v1.4,\nSigns: v2.0");
  // Room for five characters and the terminator, so the text is cut in the middle of an item.
  EXPECT_EQ(ftm_getCurrentDictVersions(out, 6), 0);
  EXPECT_EQ(std::u16string(out), u"Roads");
  model->loadedTables = nullptr;
  EXPECT_EQ(ftm_getCurrentDictVersions(out, 64), 0);
  EXPECT_EQ(std::u16string(out), u"");
  EXPECT_EQ(ftm_getCurrentDictVersions(nullptr, 64), kError);
  EXPECT_EQ(ftm_getCurrentDictVersions(out, 0), kError);
  model->loadedTables = before;
}

}  // namespace
