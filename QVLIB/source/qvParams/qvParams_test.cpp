// Active parameters, reference parameters and value holders over the real host.
#include "qvParams/qvParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlParams.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Runs the thin wrappers against the real host: a value goes in through a wrapper or a host call,
// comes back through a wrapper and is compared with what went in. Refused calls stand between
// writing and reading where the point is that a refusal changes nothing. Active parameters are
// state of the host, not of a test, so each test sets what it relies on first. The later tests
// treat the annotation-scale lock, nested reference attachments, value descriptors and a small
// tree in the same way.
TEST(qvParamsActive, TextsAreCutToTheCallersBuffer) {
  ASSERT_EQ(ActiveParams::SetValue(u"Annotation-Large", ACTIVEPARAM_TEXTSTYLENAME), 0);
  // The size counts the terminator: 8 leaves room for 7 characters, 1 for the terminator alone,
  // and 17 is the exact fit for the 16 characters of the name.
  struct Case {
    int size;
    std::u16string expect;
  } const cases[] = {{8, u"Annotat"}, {1, u""}, {17, u"Annotation-Large"}, {64, u"Annotation-Large"}};
  for (auto const& c : cases) {
    WChar out[80];
    // The filler makes an overrun visible: out[c.size] must still be '#'. The array is larger than
    // the biggest size in the table, 64, so that index stays inside it.
    std::fill(std::begin(out), std::end(out), u'#');
    ASSERT_EQ(qvParams_getActiveTChar(out, c.size, ACTIVEPARAM_TEXTSTYLENAME), 0) << c.size;
    EXPECT_EQ(std::u16string(out), c.expect) << c.size;
    EXPECT_EQ(out[c.size], u'#') << "wrote past the buffer of " << c.size;
  }
  char narrow[8];
  ASSERT_EQ(qvParams_getActiveChar(narrow, sizeof narrow, ACTIVEPARAM_TEXTSTYLENAME), 0);
  EXPECT_STREQ(narrow, "Annotat");
  EXPECT_EQ(qvParams_getActiveTChar(nullptr, 8, ACTIVEPARAM_TEXTSTYLENAME), kError);

  // The bytes c3 a9 are one character in UTF-8, so the 5 bytes come back as 4 wide characters.
  // This holds while the current locale's 8-bit text is UTF-8.
  ASSERT_EQ(qvParams_setActiveChar("Caf\xc3\xa9", ACTIVEPARAM_CELLNAME), 0);
  WChar wide[16];
  ASSERT_EQ(qvParams_getActiveWChar(wide, 16, ACTIVEPARAM_CELLNAME), 0);
  EXPECT_EQ(std::u16string(wide), u"Caf\u00e9");
  // The host's own refusal comes through.
  EXPECT_EQ(qvParams_getActiveTChar(wide, 16, ActiveStringParams(ACTIVEPARAM_MAX + 1)), kError);
}

// Works in three steps whose order matters: store known values, make the refused calls on the same
// selectors, then read the values back. A refusal that still reached the host would show up as a
// changed value.
TEST(qvParamsActive, NullPointersAreRefusedAndLeaveTheHostAlone) {
  ASSERT_EQ(qvParams_setActiveDouble(2.5, ACTIVEPARAM_TEXTHEIGHT), 0);
  ASSERT_EQ(qvParams_setActiveUInteger(3, ACTIVEPARAM_COLOR), 0);
  ASSERT_EQ(qvParams_setActiveInteger(-4, ACTIVEPARAM_LINESTYLE), 0);
  ASSERT_EQ(qvParams_setActiveTChar(u"Keep", ACTIVEPARAM_CELLNAME), 0);
  LineStyleParams ls;
  ls.modifiers = STYLEMOD_SCALE, ls.scale = 4;
  ASSERT_EQ(qvParams_setActiveLineStyleParams(&ls, ACTIVEPARAM_LINESTYLEPARAMS), 0);
  DPoint3d scale{2, 3, 4};
  ASSERT_EQ(qvParams_setActiveDPoint3d(&scale, ACTIVEPARAM_SCALE), 0);

  // A setter that takes its value by pointer has nothing to store when the pointer is null, so it
  // must return the error and not write a zero.
  EXPECT_EQ(qvParams_setActiveDoublePtr(nullptr, ACTIVEPARAM_TEXTHEIGHT), kError);
  EXPECT_EQ(qvParams_setActiveUIntegerPtr(nullptr, ACTIVEPARAM_COLOR), kError);
  EXPECT_EQ(qvParams_setActiveDPoint3d(nullptr, ACTIVEPARAM_SCALE), kError);
  EXPECT_EQ(qvParams_setActiveLineStyleParams(nullptr, ACTIVEPARAM_LINESTYLEPARAMS), kError);
  EXPECT_EQ(qvParams_setActiveTChar(nullptr, ACTIVEPARAM_CELLNAME), kError);
  EXPECT_EQ(qvParams_setActiveChar(nullptr, ACTIVEPARAM_CELLNAME), kError);
  EXPECT_EQ(qvParams_getActiveDouble(nullptr, ACTIVEPARAM_TEXTHEIGHT), kError);
  EXPECT_EQ(qvParams_getActiveLineStyleParams(nullptr, ACTIVEPARAM_LINESTYLEPARAMS), kError);

  // The outputs start at values other than those stored, so a getter that returned 0 without
  // writing its output would fail the comparisons below.
  double d = 0;
  uint32_t u = 0;
  int32_t i = 0;
  DPoint3d p{};
  LineStyleParams back;
  WChar text[8];
  EXPECT_EQ(qvParams_getActiveDouble(&d, ACTIVEPARAM_TEXTHEIGHT), 0);
  EXPECT_EQ(qvParams_getActiveUInteger(&u, ACTIVEPARAM_COLOR), 0);
  EXPECT_EQ(qvParams_getActiveInteger(&i, ACTIVEPARAM_LINESTYLE), 0);
  EXPECT_EQ(qvParams_getActiveDPoint3d(&p, ACTIVEPARAM_SCALE), 0);
  EXPECT_EQ(qvParams_getActiveLineStyleParams(&back, ACTIVEPARAM_LINESTYLEPARAMS), 0);
  EXPECT_EQ(qvParams_getActiveTChar(text, 8, ACTIVEPARAM_CELLNAME), 0);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(u, 3u);
  EXPECT_EQ(i, -4);
  // The stored scale is 2, 3, 4, so z differs from x and y and a mixed-up coordinate would be
  // noticed.
  EXPECT_EQ(p.z, 4);
  EXPECT_EQ(back.scale, 4);
  EXPECT_EQ(std::u16string(text), u"Keep");

  // The pointer setters get valid pointers this time. 7.5 and 9 differ from the stored 2.5 and 3,
  // so the checks pass only if the host took the new values.
  double next = 7.5;
  uint32_t colour = 9;
  EXPECT_EQ(qvParams_setActiveDoublePtr(&next, ACTIVEPARAM_TEXTHEIGHT), 0);
  EXPECT_EQ(qvParams_setActiveUIntegerPtr(&colour, ACTIVEPARAM_COLOR), 0);
  qvParams_getActiveDouble(&d, ACTIVEPARAM_TEXTHEIGHT);
  qvParams_getActiveUInteger(&u, ACTIVEPARAM_COLOR);
  EXPECT_EQ(d, 7.5);
  EXPECT_EQ(u, 9u);
}

// Walks through all four combinations of lock and model flag; the answer is true only when both
// are on.
TEST(qvParamsActive, AnnotationScaleLockNeedsTheLockAndTheModelsScale) {
  dgnTest::FileBuilder fb;
  // The flag below is set on the active model, which is also the one the wrapper asks, so a file
  // has to be active first.
  fb.Activate();
  struct Case {
    bool lock, modelScaled, expect;
  } const cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (auto const& c : cases) {
    // Both settings are written on every pass, so no case depends on what the previous one left
    // behind.
    mdlParams_setLock(ACTIVELOCK_ANNOTATIONSCALE, c.lock);
    mdlModelRef_setModelFlag(mdlModelRef_getActive(), MODELFLAG_AnnotationScaled, c.modelScaled);
    EXPECT_EQ(qvParams_getActiveAnnotationScaleLock(), c.expect) << c.lock << c.modelScaled;
  }
}

// The set has two levels: mid and hidden are attached to the master, and deep is attached to mid.
TEST(qvRefFile, ParametersAndNestLevelsOfNestedAttachments) {
  dgnTest::ReferenceSet set = dgnTest::writeReferenceSet(dgnTest::tempDir());
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()), 0);
  DgnModelRefP master = mdlModelRef_getActive();
  DgnModelRefP mid = mdlRefFile_getByIndex(master, 0);
  DgnModelRefP hidden = mdlRefFile_getByIndex(master, 1);
  // A fatal check, because mid is passed on to find deep and the later calls need real
  // attachments.
  ASSERT_TRUE(mid && hidden);
  DgnModelRefP deep = mdlRefFile_getByIndex(mid, 0);
  ASSERT_NE(deep, nullptr);

  EXPECT_EQ(qvRefFile_getNestLevel(master), 0);
  EXPECT_EQ(qvRefFile_getNestLevel(mid), 0);
  EXPECT_EQ(qvRefFile_getNestLevel(hidden), 0);
  // Deep is an attachment of mid, itself a direct attachment, hence 1. The value 0 does not tell a
  // direct attachment from a root model or a null reference.
  EXPECT_EQ(qvRefFile_getNestLevel(deep), 1);
  EXPECT_EQ(qvRefFile_getNestLevel(nullptr), 0);

  WChar name[64];
  ASSERT_EQ(qvRefFile_getStringParams(name, 64, REFSTRING_LogicalName, deep), 0);
  EXPECT_EQ(std::u16string(name), u"Deep");
  // A size of 3 holds 2 characters and the terminator, so the name is cut to its first two
  // letters.
  ASSERT_EQ(qvRefFile_getQVTStringParams(name, 3, REFSTRING_LogicalName, hidden), 0);
  EXPECT_EQ(std::u16string(name), u"Hi");
  // Starts as true so that the expected false must have been written by the call.
  bool shown = true;
  ASSERT_EQ(qvRefFile_getBooleanParams(&shown, REFBOOL_Display, hidden), 0);
  EXPECT_FALSE(shown);
  double scale = 0;
  ASSERT_EQ(qvRefFile_getDoubleParams(&scale, REFDOUBLE_Scale, mid), 0);
  EXPECT_EQ(scale, 1.0);
  uint32_t id32 = 0;
  uint64_t id64 = 0;
  ASSERT_EQ(qvRefFile_getIntegerParams(&id32, REFINT_AttachmentId, hidden), 0);
  ASSERT_EQ(qvRefFile_getInt64Params(&id64, REFINT64_AttachmentId, hidden), 0);
  // Without this check, two outputs left at 0 would agree and the comparison of the two widths
  // would prove nothing.
  EXPECT_NE(id64, 0u);
  EXPECT_EQ(id64, uint64_t(id32));

  // The host's refusals pass through: no attachment, a parameter of another kind, no output.
  EXPECT_EQ(qvRefFile_getInt64Params(&id64, REFINT64_AttachmentId, master), DGN_ERROR);
  EXPECT_EQ(qvRefFile_getInt64Params(&id64, RefInt64Params(REFERENCE_ATTACHMENTID), mid), DGN_ERROR);
  EXPECT_EQ(qvRefFile_getBooleanParams(nullptr, REFBOOL_Display, mid), DGN_ERROR);
  EXPECT_EQ(qvRefFile_getHiddenLineCacheMethod(deep), 0);
  EXPECT_EQ(qvRefFile_getAttachmentInfoReserved(deep), 0);
}

TEST(qvRefFile, LegacyCallsSayTheyShouldNeverBeCalled) {
  for (int (*call)() : {qvRefFile_legacyCall1, qvRefFile_legacyCall2, qvRefFile_legacyCall3}) {
    // Output is captured anew for each call, and reading it back ends the capture. Google Test
    // allows one capture of standard output at a time, so the check in between must not leave the
    // loop early.
    testing::internal::CaptureStdout();
    EXPECT_EQ(call(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error:  This function should never be called for MSV8 or higher\n");
  }
}

// The two getters differ on a null descriptor: the text getter returns 0 and leaves the output as
// it was, while the integer getter returns the error.
TEST(qvValueDescr, HoldersRefuseMissingArgumentsAsTold) {
  WCharCP text = u"unchanged";
  EXPECT_EQ(qvValueDescr_getWChar(nullptr, &text), 0);
  EXPECT_EQ(std::u16string(text), u"unchanged");
  ValueDescr v{};
  std::u16string s = u"held";
  v.formatType = VALUEFORMAT_WideString;
  v.value.wideString = s.data();
  EXPECT_EQ(qvValueDescr_getWChar(&v, nullptr), kError);
  EXPECT_EQ(qvValueDescr_getWChar(&v, &text), 0);
  // Compares addresses, not characters: the getter hands out the descriptor's own pointer without
  // a copy, so the text is valid only as long as s is.
  EXPECT_EQ(text, s.data());

  int32_t n = 0;
  // The descriptor still holds the wide string here, so the setter has to change the format type
  // along with the value.
  qvValueDescr_setInt32(&v, 42);
  EXPECT_EQ(v.formatType, VALUEFORMAT_Long);
  EXPECT_EQ(qvValueDescr_getInt32(&v, &n), 0);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(qvValueDescr_getInt32(nullptr, &n), kError);
  EXPECT_EQ(qvValueDescr_getInt32(&v, nullptr), kError);
  // There is no status to check; the call must simply return without touching the null descriptor.
  qvValueDescr_setInt32(nullptr, 1);

  qvValueDescr_setPointer(&v, &n);
  EXPECT_EQ(qvValueDescr_getPointer(&v), &n);
  qvValueDescr_setPointer(&v, nullptr);   // keeps the pointer it had
  EXPECT_EQ(qvValueDescr_getPointer(&v), &n);
  EXPECT_EQ(qvValueDescr_getPointer(nullptr), nullptr);
  EXPECT_EQ(qvMisc_combineFlags(0x20000, 1), 0x20001);
}

TEST(qvTree, CellAndNodeWrappersRefuseMissingArguments) {
  TreeModelP tree = mdlTreeModel_create(1);
  TreeNodeP node = mdlTreeNode_addChild(mdlTreeModel_getRootNode(tree));
  TreeCellP cell = mdlTreeNode_getCellAtIndex(node, 0);
  mdlTreeCell_setDisplayText(cell, u"Pumps");
  // The value does not fit in 32 bits, so a wrapper that cut it to an int would return another
  // number.
  mdlTreeCell_setInfoField(cell, 1, INT64_C(-5000000000));
  mdlListCell_setLongValue(cell, 12);

  WCharCP text = nullptr;
  EXPECT_EQ(qvTreeCell_getDisplayText(cell, &text), 0);
  EXPECT_EQ(std::u16string(text), u"Pumps");
  EXPECT_EQ(qvTreeCell_getDisplayText(nullptr, &text), kError);
  EXPECT_EQ(qvTreeCell_getDisplayText(cell, nullptr), kError);
  ValueDescr v{};
  EXPECT_EQ(qvTreeCell_getValue(cell, &v), 0);
  EXPECT_EQ(v.value.sLong, 12);
  EXPECT_EQ(qvTreeCell_getValue(cell, nullptr), kError);
  int64_t info = 0;
  EXPECT_EQ(qvTreeCell_getInfoFieldInt64(cell, 1, &info), 0);
  EXPECT_EQ(info, INT64_C(-5000000000));
  // The wrapper itself refuses the negative index, whereas the index past the end is passed on and
  // refused by the host; the caller sees the same status.
  EXPECT_EQ(qvTreeCell_getInfoFieldInt64(cell, -1, &info), kError);
  EXPECT_EQ(qvTreeCell_getInfoFieldInt64(cell, LISTCELL_MAX_INFO_FIELDS, &info), kError);   // the host's
  EXPECT_EQ(qvTreeCell_getInfoFieldInt64(nullptr, 1, &info), kError);

  // Any pointer would do as the value; the node's own address is at hand and easy to compare after
  // the round trip.
  ValueDescr p{};
  qvValueDescr_setPointer(&p, node);
  EXPECT_EQ(qvTreeNode_setValue(node, &p, true), 0);
  ValueDescr back{};
  EXPECT_EQ(qvTreeNode_getValue(node, &back), 0);
  EXPECT_EQ(qvValueDescr_getPointer(&back), node);
  EXPECT_EQ(qvTreeNode_setValue(node, nullptr, true), kError);
  EXPECT_EQ(qvTreeNode_getValue(nullptr, &back), kError);
  // The node and the cell belong to the tree, so it is destroyed after their last use.
  mdlTreeModel_destroy(tree);
}

}  // namespace
