// The element store of a model: positions, ids, rewrite and delete, complex extents, element
// references, read-only files, and undo/redo restoring exact bytes and positions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"

namespace {

using Snapshot = std::vector<std::vector<uint8_t>>;

// Copies the records at positions 0 to eof-1, deleted ones too, because PeekElement by position
// returns the raw record. Two snapshots are equal only when the end position, ids, time stamps and
// deleted bits all agree. Position 0 is included, so the control element's time has to match as
// well.
Snapshot snapshot(DgnModel const& m) {
  Snapshot s;
  for (UInt32 p = 0; p < m.GetEof(); p++) {
    MSElementCP el = m.PeekElement(p);
    // The copy stops at the element's own size, so the padding after a record in the arena is not
    // compared.
    s.emplace_back(el->buf, el->buf + mdlElement_size(el));
  }
  return s;
}

// The line runs from (x, 0, 0) to (x + 1, 1, 0): x = 5 gives (5, 0, 0) to (6, 1, 0). Different
// values of x therefore give elements with different bytes, which the comparisons below depend on.
MSElement lineElement(double x, bool is3d = true) {
  MSElement el;
  DPoint3d pts[2] = {{x, 0, 0}, {x + 1, 1, 0}};
  dgnCreate::line(&el, nullptr, pts, is3d);
  return el;
}

// Whole milliseconds since the clock's epoch. The bounds on lastModified below hold only while the
// model stamps its elements in this same unit.
double nowMs() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

TEST(DgnModel, AddGivesTheNextPositionANewIdAndTheCurrentTime) {
  auto file = DgnFile::CreateNew(u"a.dgn", true);
  DgnModel& m = *file->GetDefaultModel();
  // A new model already holds its control element at position 0, so the first add must receive
  // position 1.
  ASSERT_EQ(m.GetEof(), 1u);
  EXPECT_EQ(m.PeekElement(0)->GetType(), MSELM_TYPE_DesignSettings);
  EXPECT_FALSE(m.PeekElement(0)->IsGraphic());
  ElementId controlId = m.PeekElement(0)->GetID();

  // Taken before the first add, so that it is a lower bound for the stamps of all three elements
  // and of the control element.
  double before = nowMs();
  std::vector<ElementId> ids;
  for (UInt32 expected = 1; expected <= 3; expected++) {
    MSElement el = lineElement(expected);
    // Starts at a value other than success, so the check below also shows that AddElement writes
    // the status when it succeeds.
    int status = -1;
    EXPECT_EQ(m.AddElement(&el, &status), expected);
    EXPECT_EQ(status, DGN_SUCCESS);
    ids.push_back(el.GetID());
    EXPECT_EQ(m.PeekElement(expected)->GetID(), el.GetID()) << "the caller's buffer receives the id";
    EXPECT_GE(el.ehdr.lastModified, before);
    EXPECT_LE(el.ehdr.lastModified, nowMs());
  }
  // Only the strict order is required, not that the ids follow each other without gaps. Lookup by
  // id relies on this order while elements are only appended.
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_LT(ids[1], ids[2]);
  EXPECT_NE(ids[0], controlId);
  EXPECT_GE(m.PeekElement(0)->ehdr.lastModified, before) << "the control element carries the model's last change";
  EXPECT_EQ(m.GetEof(), 4u);
}

TEST(DgnModel, ReadReportsPositionsPastTheEndAndDeletedElements) {
  auto file = DgnFile::CreateNew(u"a.dgn", true);
  DgnModel& m = *file->GetDefaultModel();
  MSElement el = lineElement(0);
  UInt32 live = m.AddElement(&el);
  // The buffer already carries the id written back by the first add. The second add replaces it
  // with a new one, so live (1) and gone (2) are separate elements.
  UInt32 gone = m.AddElement(&el);
  ASSERT_EQ(m.DeleteElement(gone), DGN_SUCCESS);
  struct Case {
    UInt32 pos;
    int status;
  } const cases[] = {{0, DGN_SUCCESS}, {live, DGN_SUCCESS}, {gone, DGN_ELEMENT_DELETED}, {m.GetEof(), DGN_BAD_FILE_POSITION},
                     {0xFFFFFFFF, DGN_BAD_FILE_POSITION}};
  MSElement out;
  // The last case is the largest UInt32: a bounds check that first added 1 to the position would
  // wrap to 0 and accept it.
  for (auto const& c : cases) EXPECT_EQ(m.ReadElement(&out, c.pos), c.status) << c.pos;
  EXPECT_EQ(m.GetEof(), 3u) << "a deleted element keeps its slot";
  // A second delete reports the state of the element instead of succeeding again, and the slot at
  // that position stays.
  EXPECT_EQ(m.DeleteElement(gone), DGN_ELEMENT_DELETED);
  EXPECT_EQ(m.DeleteElement(0), DGN_BAD_FILE_POSITION) << "the control element cannot be deleted";
}

TEST(DgnModel, RewriteKeepsIdAndPositionWhetherTheElementShrinksOrGrows) {
  auto file = DgnFile::CreateNew(u"a.dgn", true);
  DgnModel& m = *file->GetDefaultModel();
  MSElement el = lineElement(0);
  UInt32 first = m.AddElement(&el);
  ElementId id = el.GetID();
  MSElement next = lineElement(5);
  UInt32 second = m.AddElement(&next);
  // Taken after both adds, so it holds the second element with its final id and time. Any byte a
  // rewrite of the first element spilled into it would show.
  Snapshot neighbour = {snapshot(m)[second]};

  DPoint3d many[50];
  for (int i = 0; i < 50; i++) many[i] = {double(i), double(i % 3), 0};
  // All three counts go to the same position, so each rewrite starts from the size the previous
  // one left. The 30 points follow 2, not 50.
  for (int count : {50, 2, 30}) {   // grows past its slot, shrinks, grows again
    MSElement ls;
    ASSERT_EQ(dgnCreate::points(&ls, nullptr, MSELM_TYPE_LineString, many, count, true), DGN_SUCCESS);
    ASSERT_EQ(m.RewriteElement(&ls, first), DGN_SUCCESS);
    MSElement back;
    ASSERT_EQ(m.ReadElement(&back, first), DGN_SUCCESS);
    EXPECT_EQ(back.GetID(), id);
    EXPECT_EQ(back.line_string_3d.numVerts, UInt32(count));
    // RewriteElement writes the kept id and the new time into ls, so the buffer and the stored
    // record must agree in the header too, not only in the points.
    EXPECT_EQ(std::memcmp(&back, &ls, mdlElement_size(&ls)), 0);
    EXPECT_EQ(snapshot(m)[second], neighbour[0]) << "the next element is untouched";
  }
  EXPECT_EQ(m.GetEof(), 3u);
  // Position 0 is the control element and 9 lies past the end position of 3; both are refused with
  // the same status.
  EXPECT_EQ(m.RewriteElement(&el, 0), DGN_BAD_FILE_POSITION);
  EXPECT_EQ(m.RewriteElement(&el, 9), DGN_BAD_FILE_POSITION);
}

TEST(DgnModel, DeletingAComplexHeaderDeletesItsComponentsAndNothingAfter) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  auto cell = m.Cell(u"C", {0, 0, 0});
  // Nested starts a cell inside the cell, using the outer header's element. The positions become
  // header, line at +1, nested header at +2 and its two lines at +3 and +4, which makes the extent
  // 5.
  cell.Line({0, 0, 0}, {1, 0, 0}).Nested(cell.Descriptor()->el, [](dgnTest::ComplexBuilder& b) {
    b.Line({0, 0, 0}, {0, 1, 0}).Line({0, 1, 0}, {1, 1, 0});
  });
  UInt32 header = cell.Add();
  UInt32 after = m.Line({5, 5, 0}, {6, 6, 0});
  DgnModel& model = m.Model();
  EXPECT_EQ(model.GetComplexExtent(header), 5u);
  // Position header + 3 lies two levels deep, so its outermost header and its direct parent
  // differ: this is header, the next line gives header + 2.
  EXPECT_EQ(model.GetTopHeaderPos(header + 3), header);
  EXPECT_EQ(model.GetParentPos(header + 3), header + 2) << "the nested cell owns its lines";
  EXPECT_EQ(model.GetParentPos(header + 1), header);
  ASSERT_EQ(model.DeleteElement(header), DGN_SUCCESS);
  // The loop ends before header + 5, which is the position of the separate line added after the
  // cell.
  for (UInt32 p = header; p < header + 5; p++) EXPECT_TRUE(mdlElement_isDeleted(model.PeekElement(p))) << p;
  EXPECT_FALSE(mdlElement_isDeleted(model.PeekElement(after)));
}

TEST(DgnModel, ComplexExtentStopsAtTheFirstElementThatIsNoComponent) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  MSElement header;
  ASSERT_EQ(dgnCreate::complexHeader(&header, MSELM_TYPE_ComplexChain, true), DGN_SUCCESS);
  dgnRecord::setComplexCounts(&header, 999, 40);   // claims 40 components; two follow
  UInt32 pos = m.Add(header);
  for (int i = 0; i < 2; i++) {
    MSElement c = lineElement(i);
    // The extent is found from this flag on the elements that follow the header, so it has to be
    // set by hand on lines that are added one at a time.
    c.ehdr.flags |= MSELM_FLAG_COMPLEX_COMPONENT;
    m.Add(c);
  }
  // This line lacks the component flag and so ends the extent at 3 (the header and two lines),
  // whatever count the header claims.
  m.Line({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(m.Model().GetComplexExtent(pos), 3u);
  MSElementDescrP d = nullptr;
  EXPECT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
  EXPECT_EQ(mdlElmdscr_countElements(d), 3);
  // The descriptor read above belongs to the caller and is freed here.
  mdlElmdscr_freeAll(&d);
}

TEST(DgnModel, ElementReferencesFollowTheirElement) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  auto cell = m.Cell(u"C", {0, 0, 0});
  cell.Line({0, 0, 0}, {1, 0, 0});
  UInt32 header = cell.Add();
  DgnModel& model = m.Model();
  ElementRefP component = dgnModel_findElemByFilePos(&model, header + 1, 0);
  ASSERT_NE(component, nullptr);
  EXPECT_TRUE(elementRef_isComplexComponent(component));
  ASSERT_NE(elementRef_getParent(component), nullptr);
  EXPECT_EQ(elementRef_getFilePos(elementRef_getParent(component)), header);
  EXPECT_EQ(component->GetTopParent()->GetFilePos(), header);
  ElementId id = elementRef_getElemID(component);
  // The same pointer is expected, not just an equal reference: an element has one reference
  // object, whether it is asked for by position or by id.
  EXPECT_EQ(dgnModel_findElemByID(&model, id), component);
  EXPECT_EQ(model.FindFilePosById(id), header + 1);
  EXPECT_EQ(dgnModel_findElemByID(&model, 987654321), nullptr);
  ASSERT_EQ(model.DeleteElement(header), DGN_SUCCESS);
  // The id belongs to the component, while the delete named only the header. It is no longer found
  // because deleting a header also marks the components.
  EXPECT_EQ(model.FindFilePosById(id), 0u);
  EXPECT_EQ(dgnModel_findElemByFilePos(&model, header, 0), nullptr);
  // The reference obtained before the delete can still be asked: it stays at its address as long
  // as the model lives and reports the element's present state.
  EXPECT_FALSE(component->Exists());
}

// A lookup by id finds every element whatever the order of the ids: ascending as appends make
// them, an element appended as it is with a higher id after lookups, then one with a lower id.
TEST(DgnModel, ElementsAreFoundByIdInAnyOrderOfTheirIds) {
  dgnTest::FileBuilder fb;
  fb.Activate();
  DgnModel& m = *mdlModelRef_getActive()->GetDgnModelP();
  std::vector<std::pair<ElementId, UInt32>> placed;
  for (int i = 0; i < 5; ++i) {
    MSElement el = lineElement(i + 1);
    // The element goes into the active model, which is why the file is activated first and m is
    // taken from the active reference.
    UInt32 pos = mdlElement_add(&el);
    placed.push_back({el.GetID(), pos});
  }
  // A copy, because placed grows in the loop below: its last entry changes and its storage may
  // move, while the ids tried there must stay relative to the fifth element.
  const ElementId highest = placed.back().first;
  auto expectAllFound = [&](const char* when) {
    for (auto [id, pos] : placed) EXPECT_EQ(m.FindFilePosById(id), pos) << when << ", id " << id;
    // The id highest + 75 lies above all others at first, but between highest + 50 and highest +
    // 100 at the end. The miss is thus tested both past the range and inside it.
    EXPECT_EQ(m.FindFilePosById(highest + 75), 0u) << when << ": an id no element has";
  };
  expectAllFound("ascending ids");
  // The first id keeps the ids ascending with the position. The second comes after a higher one
  // and breaks that order, so a binary search over positions would no longer do.
  for (ElementId id : {highest + 100, highest + 50}) {
    MSElement el = lineElement(9);
    el.ehdr.elementId = id;
    ASSERT_EQ(m.AppendRecordAsIs(&el), DGN_SUCCESS);
    placed.push_back({id, m.GetEof() - 1});
    expectAllFound(id == highest + 100 ? "a higher id appended" : "a lower id appended");
  }
}

TEST(DgnModel, AReadOnlyFileRefusesEveryChange) {
  dgnTest::FileBuilder fb;
  // Added while the file can still be written, so that rewrite and delete get a valid position and
  // read-only is the one reason left to refuse them.
  UInt32 pos = fb.Model().Line({0, 0, 0}, {1, 1, 1});
  fb.File().SetReadOnly(true);
  DgnModel& m = *fb.File().GetDefaultModel();
  Snapshot before = snapshot(m);
  MSElement el = lineElement(2);
  int status = 0;
  EXPECT_EQ(m.AddElement(&el, &status), 0u);
  EXPECT_EQ(status, DGN_READ_ONLY);
  EXPECT_EQ(m.RewriteElement(&el, pos), DGN_READ_ONLY);
  EXPECT_EQ(m.DeleteElement(pos), DGN_READ_ONLY);
  // Comparing all bytes also shows that a refused change leaves the control element's time as it
  // was.
  EXPECT_EQ(snapshot(m), before);
}

// ---- undo and redo -----------------------------------------------------------------------------

struct UndoCase {
  char const* what;
  // Receives the positions the test sets up: pos[0] and pos[1] are plain lines, pos[2] is the
  // header of a cell.
  std::function<void(DgnModel&, std::vector<UInt32> const&)> change;
};

// The reader checks an element stream piece by piece as it arrives; records that straddle a
// piece wait for the next one. Whatever the piece size, the result is the whole block's.
TEST(DgnModel, PackedRecordsCheckedInPiecesGiveTheWholeBlocksResult) {
  auto source = dgnTest::buildEverythingFile(u"pieces.dgn");
  DgnModel const& from = *source->GetDefaultModel();
  std::vector<uint8_t> packed;
  from.CopyPackedRecords(packed);
  std::vector<uint8_t> damaged = packed;
  size_t third = 0;   // offset of the third record, whose size is then made too large
  // Records are packed with padding, so the padded sizes of elements 0 and 1 add up to the offset
  // of element 2.
  for (UInt32 p = 0; p < 2; p++) third += dgnRecord::padded(mdlElement_size(from.PeekElement(p)));
  UInt32 huge = UInt32(MSELM_MAX_SIZE);   // words: twice the largest element
  std::memcpy(damaged.data() + third + offsetof(MSElementHeader, sizeWords), &huge, 4);
  // With 1 byte per piece every record straddles pieces, 7 bytes cut records at offsets that are
  // no multiple of 8, and the full size hands over the block in one call.
  for (size_t piece : {size_t(1), size_t(7), size_t(64), size_t(1000), packed.size()}) {
    for (bool bad : {false, true}) {
      std::vector<uint8_t> const& bytes = bad ? damaged : packed;
      DgnArena block;
      // The block gets its full size before the check is made: the check keeps a pointer to these
      // bytes, so they must not move while the pieces are filled in.
      block.resize(bytes.size());
      PackedRecordCheck check(block.data(), block.size(), from.GetEof());
      WString reason;
      int status = DGN_SUCCESS;
      for (size_t at = 0; at < bytes.size() && status == DGN_SUCCESS;) {
        size_t n = std::min(piece, bytes.size() - at);
        std::memcpy(block.data() + at, bytes.data() + at, n);
        at += n;
        // The last piece brings at to the block's size, so the loop ends with the Feed(size) that
        // also compares the count with the block's end.
        status = check.Feed(at, &reason);
      }
      if (bad) {
        EXPECT_EQ(status, DGN_FILE_DAMAGED) << piece;
        // Positions count from 0, so the damaged third record is reported as element 2.
        EXPECT_NE(rt::toUtf8(reason.str()).find("element 2"), std::string::npos) << piece << ": " << rt::toUtf8(reason.str());
        continue;
      }
      ASSERT_EQ(status, DGN_SUCCESS) << piece << ": " << rt::toUtf8(reason.str());
      auto target = DgnFile::CreateNew(u"target.dgn", true);
      DgnModel& to = *target->GetDefaultModel();
      to.AdoptCheckedRecords(std::move(block), std::move(check));
      // The target began with a control element of its own. Equal end positions show that the
      // block replaced it instead of being appended after it.
      ASSERT_EQ(to.GetEof(), from.GetEof()) << piece;
      for (UInt32 p = 0; p < to.GetEof(); p++)
        ASSERT_EQ(std::memcmp(to.PeekElement(p), from.PeekElement(p), mdlElement_size(from.PeekElement(p))), 0) << piece << "/" << p;
      // Adopted elements keep their ids, so the file's next id must move past them; otherwise a
      // later add could repeat an id.
      EXPECT_GT(target->GetNextElementId(), source->GetDefaultModel()->PeekElement(to.GetEof() - 1)->GetID()) << piece;
    }
  }
}

TEST(DgnUndo, UndoAndRedoRestoreExactBytesAndPositions) {
  auto longer = [](DgnModel& m, UInt32 pos) {
    DPoint3d pts[40];
    for (int i = 0; i < 40; i++) pts[i] = {double(i), 1, 2};
    MSElement ls;
    dgnCreate::points(&ls, nullptr, MSELM_TYPE_LineString, pts, 40, true);
    EXPECT_EQ(m.RewriteElement(&ls, pos), DGN_SUCCESS);
  };
  std::vector<UndoCase> cases = {
      {"add", [](DgnModel& m, auto const&) { MSElement el = lineElement(9); m.AddElement(&el); }},
      {"rewrite in place",
       [](DgnModel& m, auto const& pos) { MSElement el = lineElement(7); EXPECT_EQ(m.RewriteElement(&el, pos[1]), DGN_SUCCESS); }},
      {"rewrite that grows the element", [&](DgnModel& m, auto const& pos) { longer(m, pos[0]); }},
      {"delete", [](DgnModel& m, auto const& pos) { EXPECT_EQ(m.DeleteElement(pos[1]), DGN_SUCCESS); }},
      {"delete of a complex element", [](DgnModel& m, auto const& pos) { EXPECT_EQ(m.DeleteElement(pos[2]), DGN_SUCCESS); }},
      {"grouped add, rewrite and delete",
       [&](DgnModel& m, auto const& pos) {
         // The four changes up to endGroup must come back with a single undo; the check for
         // nothing more to undo fails if they were recorded as separate steps.
         mdlUndo_startGroup();
         MSElement el = lineElement(3);
         m.AddElement(&el);
         longer(m, pos[0]);
         m.DeleteElement(pos[1]);
         m.AddElement(&el);
         mdlUndo_endGroup();
       }},
  };
  for (auto const& c : cases) {
    dgnHost_resetSession();
    dgnTest::FileBuilder fb;
    auto mb = fb.Model();
    // A braced list is evaluated from left to right, so the lines are added in the order of their
    // indices in pos.
    std::vector<UInt32> pos = {mb.Line({0, 0, 0}, {1, 0, 0}), mb.Line({0, 1, 0}, {1, 1, 0})};
    auto cell = mb.Cell(u"C", {0, 0, 0});
    cell.Line({0, 0, 0}, {2, 2, 0});
    pos.push_back(cell.Add());
    // Drops whatever the setup recorded, so that the change under test is the only step the
    // history can undo.
    fb.File().GetUndo().Clear();
    fb.Activate();
    DgnModel& m = *mdlModelRef_getActive()->GetDgnModelP();
    Snapshot before = snapshot(m);
    c.change(m, pos);
    Snapshot after = snapshot(m);
    // A change without effect would let the comparisons after undo and redo pass for nothing, so
    // the case stops here.
    ASSERT_NE(before, after) << c.what;
    ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS) << c.what;
    EXPECT_EQ(snapshot(m), before) << c.what;
    EXPECT_EQ(mdlUndo_undo(), DGN_NOTHING_TO_UNDO) << c.what << ": one step";
    ASSERT_EQ(mdlUndo_redo(), DGN_SUCCESS) << c.what;
    EXPECT_EQ(snapshot(m), after) << c.what;
    EXPECT_EQ(mdlUndo_redo(), DGN_NOTHING_TO_REDO) << c.what;
    // And once more, so that entries hold the right state after a full cycle.
    ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
    EXPECT_EQ(snapshot(m), before) << c.what << " (second undo)";
  }
  dgnHost_resetSession();
}

TEST(DgnUndo, ElementsFoundByIdAfterUndoneAddAndRedo) {
  dgnTest::FileBuilder fb;
  fb.Activate();
  DgnModel& m = *mdlModelRef_getActive()->GetDgnModelP();
  MSElement el = lineElement(1);
  UInt32 pos = mdlElement_add(&el);
  ElementId id = el.GetID();
  ASSERT_EQ(m.FindFilePosById(id), pos);   // builds the id index
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
  EXPECT_EQ(m.FindFilePosById(id), 0u);
  // Undoing an add removes the slot itself, whereas a deleted element would keep its position.
  EXPECT_EQ(m.GetEof(), pos);
  ASSERT_EQ(mdlUndo_redo(), DGN_SUCCESS);
  EXPECT_EQ(m.FindFilePosById(id), pos);
  // A new change after an undo drops the redo step.
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
  MSElement other = lineElement(2);
  // The undo moved the end back to pos, so the new element takes the position of the undone one
  // and the old redo step could no longer be applied there.
  EXPECT_EQ(mdlElement_add(&other), pos);
  EXPECT_EQ(mdlUndo_redo(), DGN_NOTHING_TO_REDO);
  dgnHost_resetSession();
}

TEST(DgnFile, ModelIteratorAndModelReferencesOverACellLibrary) {
  auto library = dgnTest::buildCellLibrary(u"cells.dgn");
  auto names = [&](bool cellsOnly) {
    std::vector<std::u16string> out;
    ModelIteratorP it = nullptr;
    EXPECT_EQ(mdlModelIterator_create(&it, library.get()), DGN_SUCCESS);
    mdlModelIterator_setAcceptCellsOnly(it, cellsOnly);
    // Room for seven characters and the terminator, which is just enough for "Default".
    WChar name[8];
    while (ModelItemP item = mdlModelIterator_getNext(it)) {
      EXPECT_EQ(mdlModelItem_getName(item, name, 8), DGN_SUCCESS);
      out.emplace_back(name);
    }
    mdlModelIterator_free(&it);
    return out;
  };
  EXPECT_EQ(names(false), (std::vector<std::u16string>{u"Default", u"DOOR", u"MARKER", u"WINDOW"}));
  EXPECT_EQ(names(true), (std::vector<std::u16string>{u"DOOR", u"MARKER", u"WINDOW"}));
  EXPECT_EQ(library->FindModelItemById(2)->GetCellType(), DgnCellType_Point);

  // Moving hands the library over and leaves the local pointer empty, so the checks that go
  // through library have to come before this line.
  dgnSession::activate(std::move(library));
  DgnModelRefP door = nullptr;
  ASSERT_EQ(mdlModelRef_createWorkingByName(&door, nullptr, u"door", false, false), DGN_SUCCESS) << "names compare without case";
  EXPECT_FALSE(mdlModelRef_isActiveModel(door));
  EXPECT_EQ(mdlModelRef_getEof(door), 3u);
  // The failed call must leave door as it was, because the lines below go on using the reference
  // to DOOR.
  EXPECT_EQ(mdlModelRef_createWorkingByName(&door, nullptr, u"GATE", false, false), DGN_MODEL_NOT_FOUND);
  ASSERT_EQ(mdlModelRef_activateAndDisplay(door), DGN_SUCCESS);
  EXPECT_EQ(mdlModelRef_getModelID(mdlModelRef_getActive()), 1);
  WChar name[4];
  EXPECT_EQ(mdlModelRef_getModelName(mdlModelRef_getActive(), name, 4), DGN_SUCCESS);
  // The buffer holds four characters with the terminator, so "DOOR" is cut to "DOO" and the call
  // still succeeds.
  EXPECT_EQ(std::u16string(name), u"DOO");
  EXPECT_EQ(mdlModelRef_freeWorking(door), DGN_SUCCESS);
  // Freeing the same reference again must be reported as an error.
  EXPECT_EQ(mdlModelRef_freeWorking(door), DGN_ERROR);
  dgnHost_resetSession();
}

}  // namespace
