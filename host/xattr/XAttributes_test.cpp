// Extended attributes on elements, the transaction that writes them, undo and save/load, and the
// annotation handler.
#include "host/xattr/ElementHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// Shares its major number with the annotation scale handler and differs only in the minor, so the
// tests fail if a lookup compares the major alone.
constexpr XAttributeHandlerId kOther{22274, 1};

// Folds every failure into -1, so a caller cannot tell a missing attribute from an element without
// an annotation handler.
double scaleOf(ElementRefP ref) {
  double s = -1;
  return mdlAnnotation_getScale(&s, ref) == DGN_SUCCESS ? s : -1;
}

// A model with a cell holding one line, then a separate line of its own. Elements are kept as file
// positions and looked up again through ref().
struct CellFile {
  UInt32 cell = 0, line = 0;
  DgnModel* model = nullptr;
  CellFile() {
    dgnTest::FileBuilder fb(u"annot.dgn");
    auto m = fb.Model();
    auto c = m.Cell(u"TAG", {0, 0, 0});
    c.Line({0, 0, 0}, {1, 0, 0});
    cell = c.Add();
    line = m.Line({0, 0, 0}, {2, 0, 0});
    fb.Activate();
    // Valid only after Activate(), since the model is taken from the active model reference.
    model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
  }
  ElementRefP ref(UInt32 pos) const { return model->FindByFilePos(pos); }
};

TEST(XAttributes, AttributesAreWrittenReplacedAndDeletedByTheirIds) {
  CellFile f;
  MSElement el;
  ASSERT_EQ(mdlElement_read(&el, nullptr, f.line), DGN_SUCCESS);
  // Size before any attribute is added; once the last one is deleted the element must be back to
  // exactly this many words.
  UInt32 bareWords = el.ehdr.sizeWords;
  double a = 2.5, b = 4.0;
  ASSERT_EQ(mdlXAttribute_write(&el, XATTRHANDLER_AnnotationScale, 0, &a, 8), DGN_SUCCESS);
  ASSERT_EQ(mdlXAttribute_write(&el, kOther, 0, "xyz", 3), DGN_SUCCESS);
  ASSERT_EQ(mdlXAttribute_write(&el, XATTRHANDLER_AnnotationScale, 0, &b, 8), DGN_SUCCESS);   // replaces

  double got = 0;
  UInt32 size = 0;
  EXPECT_EQ(mdlXAttribute_read(&got, &size, 8, &el, XATTRHANDLER_AnnotationScale, 0), DGN_SUCCESS);
  EXPECT_EQ(got, 4.0);
  EXPECT_EQ(size, 8u);
  char text[3];
  // The three bytes are padded to a whole word in storage, yet a limit of 3 is enough, so the size
  // checked is that of the data and not of the padded linkage.
  EXPECT_EQ(mdlXAttribute_read(text, &size, 3, &el, kOther, 0), DGN_SUCCESS);
  EXPECT_EQ(std::memcmp(text, "xyz", 3), 0);
  EXPECT_EQ(mdlXAttribute_read(text, &size, 2, &el, kOther, 0), DGN_ERROR);   // does not fit
  // Same handler but attribute id 1, so the id has to match as well.
  EXPECT_EQ(mdlXAttribute_read(nullptr, &size, 0, &el, XATTRHANDLER_AnnotationScale, 1), DGN_LINKAGE_NOT_FOUND);

  EXPECT_EQ(mdlXAttribute_delete(&el, XATTRHANDLER_AnnotationScale, 0), DGN_SUCCESS);
  EXPECT_EQ(mdlXAttribute_delete(&el, XATTRHANDLER_AnnotationScale, 0), DGN_LINKAGE_NOT_FOUND);
  EXPECT_EQ(mdlXAttribute_read(text, &size, 3, &el, kOther, 0), DGN_SUCCESS);
  EXPECT_EQ(mdlXAttribute_delete(&el, kOther, 0), DGN_SUCCESS);
  EXPECT_EQ(el.ehdr.sizeWords, bareWords);

  // Too much data leaves the element as it was.
  std::vector<char> big(XATTR_MAX_DATA + 1);
  // One byte over the limit: 4096 * 2 - 16 = 8176 bytes fit, 8177 do not.
  EXPECT_EQ(mdlXAttribute_write(&el, kOther, 0, big.data(), UInt32(big.size())), DGN_ERROR);
  EXPECT_EQ(el.ehdr.sizeWords, bareWords);
}

TEST(XAttributes, AReplacedElementKeepsItsPlaceAndTheChangeIsOneUndoStep) {
  CellFile f;
  ElementRefP cell = f.ref(f.cell);
  UInt32 eof = f.model->GetEof();
  {
    EditElementHandle eh(cell, mdlModelRef_getActive());
    ASSERT_TRUE(eh.IsValid());
    double s = 50;
    ASSERT_EQ(eh.ScheduleWriteXAttribute(XATTRHANDLER_AnnotationScale, XATTRID_AnnotationScale, 8, &s), DGN_SUCCESS);
    EXPECT_EQ(scaleOf(cell), -1);   // scheduled only
    // The refused call must leave the scheduled write on the handle, because the next call commits
    // it from the same handle.
    EXPECT_EQ(ITxn::GetCurrent().ReplaceElement(eh, ElementWriteOptions{1}), DGN_ERROR);
    ASSERT_EQ(ITxn::GetCurrent().ReplaceElement(eh, ElementWriteOptions{}), DGN_SUCCESS);
    EXPECT_EQ(eh.GetElementRef()->GetFilePos(), f.cell);
  }
  EXPECT_EQ(scaleOf(cell), 50);
  // An unchanged end of file shows that the grown cell was not appended as a new element.
  EXPECT_EQ(f.model->GetEof(), eof);
  EXPECT_TRUE(f.ref(f.cell + 1)->IsComplexComponent());   // the component still follows its header

  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
  EXPECT_EQ(scaleOf(cell), -1);
  ASSERT_EQ(mdlUndo_redo(), DGN_SUCCESS);
  EXPECT_EQ(scaleOf(cell), 50);

  EXPECT_EQ(ITxn::GetCurrent().DeleteXAttribute(cell, XATTRHANDLER_AnnotationScale, 0, {}), DGN_SUCCESS);
  EXPECT_EQ(scaleOf(cell), -1);
  EXPECT_EQ(ITxn::GetCurrent().DeleteXAttribute(cell, XATTRHANDLER_AnnotationScale, 0, {}), DGN_LINKAGE_NOT_FOUND);
  // Takes back the successful delete, so the failed one before it must not have left an undo step
  // of its own.
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
  EXPECT_EQ(scaleOf(cell), 50);
}

TEST(XAttributes, AttributesAreSavedAndLoadedWithTheirElements) {
  rt::testing::TempDir dir;
  std::u16string path = rt::fromUtf8(dir.file("annot.dgn"));
  {
    CellFile f;
    double s = 20;
    ASSERT_EQ(ITxn::GetCurrent().AddXAttribute(f.ref(f.cell), XATTRHANDLER_AnnotationScale, 0, &s, 8, {}),
              DGN_SUCCESS);
    ASSERT_EQ(mdlSystem_saveDesignFileAs(path.c_str()), DGN_SUCCESS);
  }
  // Drops the session first, so that the scale read below comes from the saved file and not from
  // memory.
  dgnHost_resetSession();
  ASSERT_EQ(mdlSystem_newDesignFile(path.c_str()), DGN_SUCCESS);
  DgnModel* model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
  // The cell was the first element added, which puts it at position 1.
  EXPECT_EQ(scaleOf(model->FindByFilePos(1)), 20);
}

TEST(XAttributes, OnlyElementsWithAnAnnotationHandlerHaveAScale) {
  CellFile f;
  double s = 9;
  ASSERT_EQ(ITxn::GetCurrent().AddXAttribute(f.ref(f.line), XATTRHANDLER_AnnotationScale, 0, &s, 8, {}),
            DGN_SUCCESS);
  double out = 1;
  // The attribute was stored on the line without complaint; only the scale query depends on the
  // handler.
  EXPECT_EQ(mdlAnnotation_getScale(&out, f.ref(f.line)), DGN_ERROR);   // a line has no handler
  EXPECT_EQ(mdlAnnotation_getScale(&out, f.ref(f.cell)), DGN_LINKAGE_NOT_FOUND);
  EXPECT_EQ(mdlAnnotation_getScale(&out, nullptr), DGN_ERROR);
  // None of the three failed calls may touch the output.
  EXPECT_EQ(out, 1);
  EditElementHandle none(nullptr, nullptr);
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.ScheduleDeleteXAttribute(XATTRHANDLER_AnnotationScale, 0), DGN_ERROR);
}

}  // namespace
