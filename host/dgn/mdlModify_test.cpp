// The element-modify protocol: what each status of the modify function writes, one undo step
// per modify, and a refused modify leaving the element's bytes as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlModify.h"
#include "host/dgn/mdlUndo.h"
#include "host/testing/DgnFixture.h"

namespace {

std::vector<uint8_t> bytesAt(UInt32 pos) {
  MSElement el{};
  if (mdlElement_read(&el, mdlModelRef_getActive(), pos) != 0) return {};
  auto const* p = reinterpret_cast<uint8_t const*>(&el);
  return std::vector<uint8_t>(p, p + mdlElement_size(&el));
}

// Recolours the element to 7 and answers with the status given in args.
int recolour(MSElementP el, void* args, DgnModelRefP, MSElementDescrP, MSElementDescrH) {
  UInt32 colour = 7;
  mdlElement_setSymbology(el, &colour, nullptr, nullptr);
  return *static_cast<int*>(args);
}

TEST(Modify, StatusDecidesTheWriteAndUndoRestoresTheBytes) {
  struct Row {
    int status;
    bool changed, deleted;
  } const rows[] = {
      {MODIFY_STATUS_NOCHANGE, false, false},
      {MODIFY_STATUS_REPLACE, true, false},
      {MODIFY_STATUS_ERROR, false, false},
      {MODIFY_STATUS_DELETE, false, true},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.status);
    dgnTest::FileBuilder fb(u"modify.dgn");
    auto m = fb.Model();
    UInt32 pos = m.Colour(3).Line({0, 0, 0}, {1, 0, 0});
    fb.Activate();
    mdlUndo_clear();
    std::vector<uint8_t> old = bytesAt(pos);
    int status = r.status;
    UInt32 newPos = 99;
    EXPECT_EQ(mdlModify_elementSingle(nullptr, pos, &recolour, &status, &newPos), r.status);
    MSElement el{};
    int read = mdlElement_read(&el, mdlModelRef_getActive(), pos);
    if (r.deleted) {
      EXPECT_EQ(read, DGN_ELEMENT_DELETED);
      EXPECT_EQ(newPos, 0u);
    } else {
      EXPECT_EQ(newPos, pos);
      UInt32 colour = 0;
      mdlElement_getSymbology(&colour, nullptr, nullptr, &el);
      EXPECT_EQ(colour, r.changed ? 7u : 3u);
    }
    bool wrote = r.changed || r.deleted;
    EXPECT_EQ(bool(mdlUndo_canUndo()), wrote);
    if (wrote) {
      mdlUndo_undo();
      EXPECT_EQ(bytesAt(pos), old);
      EXPECT_FALSE(mdlUndo_canUndo());
    }
  }
}

// Adds a copy of the element to the model, recolours the element and answers with the status
// given in args: a modify that changed the model before it failed.
int addThenAnswer(MSElementP el, void* args, DgnModelRefP model, MSElementDescrP, MSElementDescrH) {
  MSElement copy{};
  std::memcpy(&copy, el, size_t(mdlElement_size(el)));
  mdlElement_add(&copy);
  (void)model;
  return recolour(el, args, model, nullptr, nullptr);
}

TEST(Modify, AFailedModifyTakesBackItsOwnChangesAndAGoodOneKeepsThemInOneStep) {
  for (int answer : {int(MODIFY_STATUS_ERROR), int(MODIFY_STATUS_REPLACE)}) {
    SCOPED_TRACE(answer);
    dgnTest::FileBuilder fb(u"modify.dgn");
    auto m = fb.Model();
    UInt32 pos = m.Colour(3).Line({0, 0, 0}, {1, 0, 0});
    fb.Activate();
    mdlUndo_clear();
    UInt32 eof = mdlModelRef_getEof(mdlModelRef_getActive());
    std::vector<uint8_t> old = bytesAt(pos);
    int status = answer;
    EXPECT_EQ(mdlModify_elementSingle(nullptr, pos, &addThenAnswer, &status, nullptr), answer);
    if (answer == MODIFY_STATUS_ERROR) {
      EXPECT_EQ(bytesAt(pos), old);
      EXPECT_EQ(mdlModelRef_getEof(mdlModelRef_getActive()), eof);
      EXPECT_FALSE(mdlUndo_canUndo());
    } else {
      EXPECT_GT(mdlModelRef_getEof(mdlModelRef_getActive()), eof);
      EXPECT_EQ(mdlUndo_undo(), 0);  // the added copy and the rewrite are one step
      EXPECT_EQ(bytesAt(pos), old);
      EXPECT_EQ(mdlModelRef_getEof(mdlModelRef_getActive()), eof);
      EXPECT_FALSE(mdlUndo_canUndo());
    }
  }
}

TEST(Modify, MissingFunctionOrElementIsAnError) {
  dgnTest::FileBuilder fb(u"modify.dgn");
  fb.Activate();
  int status = MODIFY_STATUS_REPLACE;
  EXPECT_EQ(mdlModify_elementSingle(nullptr, 1, nullptr, nullptr, nullptr), MODIFY_STATUS_ERROR);
  EXPECT_EQ(mdlModify_elementSingle(nullptr, 12345, &recolour, &status, nullptr), MODIFY_STATUS_ERROR);
}

}  // namespace
