// Single-level lookups over a master file with two nested references.
#include "qvLevel/qvLevel.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/mdlModelRef.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTest::NestedReferences;

// Returns the text by value and the status through the pointer, so one expression can check the
// name while the next line checks the result.
std::u16string nameOfId(LevelId id, DgnModelRefP model, bool lib, bool refs, int* status) {
  // The buffer starts as "old", so a lookup that fails without writing shows up as a wrong name
  // instead of as leftover stack content.
  WChar name[QVLEVEL_NAME_SIZE] = u"old";
  *status = qvLevel_getNameFromId(name, id, model, lib, refs);
  return name;
}

TEST(qvLevelLookup, TheDefaultLevelIsAnsweredWithoutALevelTable) {
  // No design file at all: id 64 and code 0 are still "Default".
  ASSERT_EQ(mdlModelRef_getActive(), nullptr);
  int status = -1;
  EXPECT_EQ(nameOfId(64, nullptr, false, false, &status), u"Default");
  EXPECT_EQ(status, 0);
  WChar name[QVLEVEL_NAME_SIZE];
  EXPECT_EQ(qvLevel_getNameFromLevelCode(name, 0, nullptr, false, false), 0);
  EXPECT_EQ(std::u16string(name), u"Default");
  char name8[QVLEVEL_NAME_SIZE];
  EXPECT_EQ(qvLevel_getNameFromLevelCodeA(name8, 0, nullptr, false, false), 0);
  EXPECT_STREQ(name8, "Default");
  // With no model there is nothing to search even with both flags set. The call fails but still
  // writes the id in decimal, so 65 gives "65" together with kError.
  EXPECT_EQ(nameOfId(65, nullptr, true, true, &status), u"65");
  EXPECT_EQ(status, kError);

  // The match ignores case but covers the whole text: "DEFAULT" counts, "Defaults" does not. Empty
  // and null names are answered with false.
  struct Case {
    WCharCP name;
    bool isDefault;
  } cases[] = {{u"Default", true}, {u"DEFAULT", true}, {u"default", true}, {u"Defaults", false}, {u"", false},
               {nullptr, false}};
  // The message streams a label instead of the name, because the last row's pointer is null.
  for (Case const& c : cases) EXPECT_EQ(qvLevel_isDefaultName(c.name), c.isDefault) << (c.name ? "text" : "null");
  EXPECT_EQ(qvLevel_setDefaultName(name), 0);
  EXPECT_EQ(std::u16string(name), u"Default");
  EXPECT_EQ(qvLevel_setDefaultName(nullptr), kError);
}

TEST(qvLevelLookup, NamesOfIdsAndCodesFallBackToTheReferences) {
  NestedReferences f = qvTest::buildNestedReferences();
  // Each row gives the id, whether references are searched, and the expected text and status. Id
  // 80 shows the effect of the flag: without references the result is its own digits "80" and
  // kError, with them "RefOnly" and 0.
  struct Case {
    LevelId id;
    bool refs;
    WCharCP name;
    int status;
  } ids[] = {
      {65, false, u"Walls", 0},     {66, true, u"Doors", 0},       {80, false, u"80", kError},
      {80, true, u"RefOnly", 0},    {90, true, u"DeepOnly", 0},    {999, true, u"999", kError},
  };
  for (Case const& c : ids) {
    int status = -1;
    EXPECT_EQ(nameOfId(c.id, f.master, false, c.refs, &status), c.name) << c.id;
    EXPECT_EQ(status, c.status) << c.id;
  }
  // Codes are a separate numbering from ids: "DeepOnly" is id 90 above but code 50 here. The
  // fallback text is the code that was asked for, so a failed lookup of code 50 gives "50".
  struct CodeCase {
    LevelCode code;
    bool refs;
    WCharCP name;
    int status;
  } codes[] = {{3, false, u"Walls", 0}, {50, false, u"50", kError}, {50, true, u"DeepOnly", 0}, {0, false, u"Default", 0}};
  for (CodeCase const& c : codes) {
    WChar name[QVLEVEL_NAME_SIZE];
    EXPECT_EQ(qvLevel_getNameFromLevelCode(name, c.code, f.master, false, c.refs), c.status) << c.code;
    EXPECT_EQ(std::u16string(name), c.name) << c.code;
  }
  WChar description[QVLEVEL_NAME_SIZE];
  EXPECT_EQ(qvLevel_getDescriptionFromId(description, f.refOnly, f.master, false, true), 0);
  EXPECT_EQ(std::u16string(description), u"RefOnly description");
  // The buffer still holds "RefOnly description" from the call before, so the check for "80" also
  // proves that a failed lookup replaces old text.
  EXPECT_EQ(qvLevel_getDescriptionFromId(description, f.refOnly, f.master, false, false), kError);
  EXPECT_EQ(std::u16string(description), u"80");
  char name8[QVLEVEL_NAME_SIZE];
  EXPECT_EQ(qvLevel_getNameFromIdA(name8, f.deepOnly, f.master, false, true), 0);
  EXPECT_STREQ(name8, "DeepOnly");
}

TEST(qvLevelLookup, ANameKnownOnlyInANestedReferenceReportsItsHolder) {
  NestedReferences f = qvTest::buildNestedReferences();
  LevelId id = 0;
  DgnModelRefP holder = nullptr;
  // The last two flags are library, then references. Searching the library does not reach the
  // reference, and the failed call leaves the holder null.
  EXPECT_EQ(qvLevel_getIdFromNameExt(&id, u"DeepOnly", f.master, &holder, true, false), kError);
  EXPECT_EQ(holder, nullptr);
  // The lower-case spelling finds "DeepOnly", so names match without regard to case. ASSERT is
  // used because id and holder mean nothing if the lookup failed.
  ASSERT_EQ(qvLevel_getIdFromNameExt(&id, u"deeponly", f.master, &holder, true, true), 0);
  EXPECT_EQ(id, f.deepOnly);
  EXPECT_EQ(holder, f.ref2);
  // A name the master has is answered by the master, even when a reference has it too.
  ASSERT_EQ(qvLevel_getIdFromNameExt(&id, u"Walls", f.master, &holder, false, true), 0);
  EXPECT_EQ(id, f.walls);
  EXPECT_EQ(holder, f.master);
  // An empty name and a null id pointer are refused even though both searches are switched on.
  EXPECT_EQ(qvLevel_getIdFromNameExt(&id, u"", f.master, &holder, true, true), kError);
  EXPECT_EQ(qvLevel_getIdFromNameExt(nullptr, u"Walls", f.master, &holder, true, true), kError);

  EXPECT_EQ(qvLevel_getIdFromName(&id, u"RefOnly", f.master, false, false), kError);
  ASSERT_EQ(qvLevel_getIdFromName(&id, u"RefOnly", f.master, false, true), 0);
  EXPECT_EQ(id, f.refOnly);
  // This function takes no search flags, yet it accepts a name that the master lacks, so it looks
  // through the references by itself. qvLevel_nameExists does not.
  EXPECT_TRUE(qvLevel_isValidLevelName(u"RefOnly", f.master));
  EXPECT_TRUE(qvLevel_isValidLevelName(u"DEFAULT", f.master));
  EXPECT_FALSE(qvLevel_isValidLevelName(u"Nowhere", f.master));
  EXPECT_FALSE(qvLevel_isValidLevelName(u"", f.master));
}

TEST(qvLevelLookup, LibraryLevelsAreFoundOnlyWithTheLibraryFlag) {
  NestedReferences f = qvTest::buildNestedReferences();
  LevelId id = 0;
  // The reference search does not stand in for the library flag: "LibWalls" stays unknown until
  // that flag is set.
  EXPECT_EQ(qvLevel_getIdFromName(&id, u"LibWalls", f.master, false, true), kError);
  ASSERT_EQ(qvLevel_getIdFromName(&id, u"LibWalls", f.master, true, false), 0);
  EXPECT_EQ(id, f.libWalls);
  DgnModelRefP holder = nullptr;
  // Library levels count here without any flag, and the holder reported is the model passed in,
  // not the dictionary model that the id lookup below returns.
  EXPECT_TRUE(qvLevel_nameExists(u"LibWalls", f.master, &holder));
  EXPECT_EQ(holder, f.master);
  // The owner of a library level is the dictionary model of the file that holds it.
  EXPECT_EQ(qvLevel_getModelRefFromLevelId(f.libWalls, f.master, &holder, true, false), kError);
  // The flag order here is references, then library, the reverse of the name and code lookups.
  // Swapping the two still compiles but searches the wrong place.
  ASSERT_EQ(qvLevel_getModelRefFromLevelId(f.libWalls, f.master, &holder, false, true), 0);
  EXPECT_EQ(holder, mdlDgnFile_getDictionaryModel(mdlModelRef_getDgnFile(f.master)));
}

TEST(qvLevelLookup, CodesAndIdsConvertThroughModelAndReferences) {
  NestedReferences f = qvTest::buildNestedReferences();
  LevelId id = 0;
  ASSERT_EQ(qvLevel_getIdFromCode(&id, f.master, 5, false, false), 0);
  EXPECT_EQ(id, f.doors);
  EXPECT_NE(qvLevel_getIdFromCode(&id, f.master, 40, true, false), 0);
  ASSERT_EQ(qvLevel_getIdFromCode(&id, f.master, 40, false, true), 0);
  EXPECT_EQ(id, f.refOnly);
  EXPECT_TRUE(qvLevel_isValidLevelCode(50, f.master, false, true));
  EXPECT_FALSE(qvLevel_isValidLevelCode(50, f.master, true, false));

  LevelCode code = 0;
  // The record starts with code 99 and no handle, so finding 50 and a usable handle afterwards
  // shows that the call filled both fields.
  LevelCodeAndHandle record{99, nullptr};
  ASSERT_EQ(qvLevel_getCodeFromIdExt(&code, f.master, &record, f.deepOnly, false, true), 0);
  EXPECT_EQ(code, 50u);
  EXPECT_EQ(record.code, 50u);
  EXPECT_EQ(mdlLevelHandle_getName(record.handle), std::u16string(u"DeepOnly"));
  EXPECT_EQ(qvLevel_getCodeFromIdExt(&code, f.master, nullptr, f.deepOnly, true, false), kError);
  // The form without flags still finds a level held by a reference: id 80 gives code 40.
  ASSERT_EQ(qvLevel_getCodeFromId(&code, f.master, f.refOnly), 0);
  EXPECT_EQ(code, 40u);

  DgnModelRefP holder = nullptr;
  // The expected holder is the model that owns the level, not the one where the search began: all
  // three lookups start at the master, but two end in f.ref1 and f.ref2.
  struct Holder {
    LevelId id;
    bool refs;
    DgnModelRefP expected;
  } holders[] = {{f.doors, false, f.master}, {f.deepOnly, true, f.ref2}, {f.refOnly, true, f.ref1}};
  for (Holder const& h : holders) {
    ASSERT_EQ(qvLevel_getModelRefFromLevelId(h.id, f.master, &holder, h.refs, false), 0) << h.id;
    EXPECT_EQ(holder, h.expected) << h.id;
  }
  EXPECT_EQ(qvLevel_getModelRefFromLevelId(f.deepOnly, f.master, &holder, false, true), kError);
}

TEST(qvLevelLookup, LevelCodeOfANameKeepsANumericNameWhenUnknown) {
  NestedReferences f = qvTest::buildNestedReferences();
  // The status has to be read along with the code. "default" gives 0 with success, "Nowhere" gives
  // 0 with kError, and "123" gives 123 with kError because no level has that name.
  struct Case {
    WCharCP name;
    bool refs;
    int status;
    LevelCode code;
  } cases[] = {
      {u"Walls", false, 0, 3},   {u"default", false, 0, 0}, {u"RefOnly", true, 0, 40},
      {u"RefOnly", false, kError, 0}, {u"123", true, kError, 123}, {u"Nowhere", true, kError, 0},
  };
  for (Case const& c : cases) {
    // 777 is not an expected code in the table, so a call that leaves the output alone is noticed,
    // including in the rows that expect 0.
    LevelCode code = 777;
    EXPECT_EQ(qvLevel_getLevelCodeFromName(&code, c.name, f.master, true, c.refs), c.status) << "case";
    EXPECT_EQ(code, c.code);
  }
  LevelCode code = 777;
  // A null name leaves the output untouched at 777, unlike an unknown name, which sets it to 0.
  EXPECT_EQ(qvLevel_getLevelCodeFromName(&code, nullptr, f.master, true, true), kError);
  EXPECT_EQ(code, 777u);
}

TEST(qvLevelLookup, NameExistsDoesNotSearchReferences) {
  NestedReferences f = qvTest::buildNestedReferences();
  DgnModelRefP holder = nullptr;
  EXPECT_TRUE(qvLevel_nameExists(u"DeFault", f.ref1, &holder));
  // The default name is credited to the active model, whichever model was passed in; other names
  // are credited to the model searched.
  EXPECT_EQ(holder, mdlModelRef_getActive());
  EXPECT_TRUE(qvLevel_nameExists(u"RefOnly", f.ref1, &holder));
  EXPECT_EQ(holder, f.ref1);
  EXPECT_FALSE(qvLevel_nameExists(u"RefOnly", f.master, &holder));
  EXPECT_FALSE(qvLevel_nameExists(u"", f.master, nullptr));
}

TEST(qvLevelLookup, ViewLevelDisplayFollowsTheView) {
  NestedReferences f = qvTest::buildNestedReferences();
  EXPECT_TRUE(qvLevel_isLevelDisplayed(f.master, 1, f.walls));
  EXPECT_EQ(qvLevel_setLevelDisplayed(f.master, 1, f.walls, false), 0);
  EXPECT_FALSE(qvLevel_isLevelDisplayed(f.master, 1, f.walls));
  // The lookup by name sees the change made by id, again ignoring case. View 2 still shows the
  // level, so display is kept per view.
  EXPECT_FALSE(qvLevel_isNamedLevelDisplayed(f.master, 1, u"walls"));
  EXPECT_TRUE(qvLevel_isNamedLevelDisplayed(f.master, 2, u"walls"));
  // An unknown name reads as not displayed, with no separate error, whereas setting the display of
  // an unknown id returns a non-zero status.
  EXPECT_FALSE(qvLevel_isNamedLevelDisplayed(f.master, 1, u"Nowhere"));
  EXPECT_NE(qvLevel_setLevelDisplayed(f.master, 1, 999, false), 0);
}

TEST(qvLevelLookup, WalkCallbacksStoreTheHolderAndStop) {
  NestedReferences f = qvTest::buildNestedReferences();
  // The callbacks take a va_list, which can only be made inside a variadic function, so this
  // wrapper turns its trailing arguments into one. va_start must name model, the last fixed
  // parameter.
  auto call = [](int (*callback)(DgnModelRefP, va_list), DgnModelRefP model, ...) {
    va_list args;
    va_start(args, model);
    int result = callback(model, args);
    va_end(args);
    return result;
  };
  // The first two fields are the id and name to look for; the last two start null and receive the
  // model and level handle on a match.
  QVLEVEL_SEARCH byId{f.deepOnly, nullptr, nullptr, nullptr};
  // The callback checks just the model it is given. A result of 0 lets a walk go on and leaves the
  // record unfilled, so the same record can be passed to the next model, where 1 means found and
  // stop.
  EXPECT_EQ(call(qvLevel_findLevelIdInModel, f.ref1, &byId), 0);
  EXPECT_EQ(byId.modelRef, nullptr);
  EXPECT_EQ(call(qvLevel_findLevelIdInModel, f.ref2, &byId), 1);
  EXPECT_EQ(byId.modelRef, f.ref2);
  EXPECT_EQ(mdlLevelHandle_getId(byId.handle), f.deepOnly);
  QVLEVEL_SEARCH byName{0, u"LibWalls", nullptr, nullptr};
  EXPECT_EQ(call(qvLevel_findLevelNameInModel, f.master, &byName), 0);   // library levels excluded
  // The record can be reused after the miss by changing the name alone.
  byName.name = u"doors";
  EXPECT_EQ(call(qvLevel_findLevelNameInModel, f.master, &byName), 1);
  EXPECT_EQ(byName.modelRef, f.master);
}

}  // namespace
