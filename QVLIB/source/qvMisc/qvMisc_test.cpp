// System and miscellaneous services: the decimal separator, shrinking buffers, byte and hex
// texts, value-descriptor texts, product name and versions, the control block, the abort
// question, the numeric locale, and programs started with exactly their arguments.
#include "qvMisc/qvMisc.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/nlWinAPI.h"
#include "host/input/InputQueue.h"
#include "host/system/ControlBlock.h"
#include "platform/win/win_system.h"
#include "qvFile/qvFileTesting.h"
#include "qvMisc/qvMiscTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvfiletest::FileTest;
using Args = std::vector<std::string>;

using DecimalSeparator = qvMiscTesting::UserRegionalSettings;

// The buffer starts as '?' and '!' so that each write shows: the first element must change to the
// separator, and the second must survive, because the call writes one character and no terminator.
// Without a user setting the result is a point, and a longer symbol such as "#:" gives just '#'.
TEST_F(DecimalSeparator, TheUsersSymbolItsFirstCharacterOrAPoint) {
  WChar sep[2] = {u'?', u'!'};
  EXPECT_EQ(qvMisc_getDecimalSeparator(sep), 0);
  EXPECT_EQ(sep[0], u'.');
  setDecimalSymbol(u",");
  EXPECT_EQ(qvMisc_getDecimalSeparator(sep), 0);
  EXPECT_EQ(sep[0], u',');
  setDecimalSymbol(u"#:");
  EXPECT_EQ(qvMisc_getDecimalSeparator(sep), 0);
  EXPECT_EQ(sep[0], u'#');
  EXPECT_EQ(sep[1], u'!');  // one character only
  EXPECT_EQ(qvMisc_getDecimalSeparator(nullptr), kError);
}

// Every test starts with the host's system state, input queue and control block fresh.
class MiscTest : public FileTest {
 protected:
  // The base fixture is set up first and torn down last, so the host resets run while the file
  // fixture is in place.
  void SetUp() override {
    FileTest::SetUp();
    systemHost_reset();
    inputHost_reset();
  }
  void TearDown() override {
    // The limit is set through a free function, not held by the fixture, so a test that lowers it
    // would otherwise pass its limit on to the next one.
    qvMisc_setBufferLimitForTests(0);
    systemHost_reset();
    inputHost_reset();
    FileTest::TearDown();
  }
};

// --- buffers and bytes ------------------------------------------------------------------------------

TEST_F(MiscTest, BuffersShrinkToWhatTheHeapCanGive) {
  size_t got = 0;
  // A request for zero bytes and a missing place for the granted size are both refused with null.
  EXPECT_EQ(qvMisc_callocBuffer(0, &got), nullptr);
  EXPECT_EQ(qvMisc_callocBuffer(16, nullptr), nullptr);

  // The request is halved until it fits the limit: 1000000, 500000, 250000, 125000, 62500. The
  // first value not above 100000 is granted, so the caller must go on with the size in got, not
  // the one it asked for.
  qvMisc_setBufferLimitForTests(100000);
  void* block = qvMisc_callocBuffer(1000000, &got);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(got, 62500u);
  // The whole granted block must be zero, as with calloc.
  EXPECT_TRUE(qvMisc_isDataNull(block, got));

  // A marker in the first byte shows that growing the block carries its old contents over.
  static_cast<unsigned char*>(block)[0] = 0x5A;
  // Here the halving goes 400000, 200000, 100000, and a size equal to the limit is accepted. After
  // success only the returned pointer may be used; the old one is given up.
  void* grown = qvMisc_reallocBuffer(block, 400000, &got);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(got, 100000u);
  EXPECT_EQ(static_cast<unsigned char*>(grown)[0], 0x5A);

  // Nothing fits: the block stays as it was.
  qvMisc_setBufferLimitForTests(1);
  // A null result does not release the old block. The caller still owns it, which is why the
  // marker can be read through grown afterwards and the block is freed below.
  EXPECT_EQ(qvMisc_reallocBuffer(grown, 400000, &got), nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(grown)[0], 0x5A);

  // Freeing takes the address of the pointer and sets the pointer to null. The second call
  // therefore finds null and reports kError instead of freeing the same block twice.
  EXPECT_EQ(qvMisc_freeBuffer(&grown), 0);
  EXPECT_EQ(grown, nullptr);
  EXPECT_EQ(qvMisc_freeBuffer(&grown), kError);
  EXPECT_EQ(qvMisc_freeBuffer(nullptr), kError);
}

TEST_F(MiscTest, BufferSearchesAndZeroTests) {
  const unsigned char data[] = {1, 2, 3, 4, 5};
  struct Case {
    const void* pattern;
    size_t bufferLength, patternLength;
    bool found;
  };
  const unsigned char last[] = {4, 5}, scattered[] = {1, 3}, whole[] = {1, 2, 3, 4, 5, 6};
  // Each row gives the pattern, the buffer length, the pattern length and the expected answer.
  // With a buffer length of 4 the search sees 1 2 3 4, so the pattern 4 5 matches its first byte
  // but not its second. An empty pattern, an empty buffer and a null pattern count as not found.
  const Case cases[] = {
      {last, 5, 2, true},        // ends in the last byte
      {scattered, 5, 2, false},  // every byte occurs, never in a row
      {last, 4, 2, false},       // the buffer length counts
      {whole, 5, 6, false},      // longer than the buffer
      {last, 5, 0, false},
      {last, 0, 2, false},
      {nullptr, 5, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvMisc_findInBuffer(data, c.pattern, c.bufferLength, c.patternLength), c.found)
        << c.bufferLength << "/" << c.patternLength;
  EXPECT_FALSE(qvMisc_findInBuffer(nullptr, last, 5, 2));

  const unsigned char zeros[3] = {0, 0, 0}, one[3] = {0, 0, 1};
  EXPECT_TRUE(qvMisc_isDataNull(zeros, 3));
  EXPECT_FALSE(qvMisc_isDataNull(one, 3));
  // An empty range has no byte that differs from zero, so the answer is true even though the array
  // holds a 1.
  EXPECT_TRUE(qvMisc_isDataNull(one, 0));
  // A null pointer also counts as null data whatever the length, so a true result does not prove
  // that there is a buffer to read.
  EXPECT_TRUE(qvMisc_isDataNull(nullptr, 3));
}

TEST_F(MiscTest, HexTextsBothWays) {
  const unsigned char bytes[] = {0x0a, 0xff};
  // Two bytes give four lower-case digits plus the terminator, so five of the eight places are
  // used.
  WChar hex[8];
  EXPECT_EQ(qvMisc_writeHexString(hex, bytes, 2), 0);
  EXPECT_EQ(std::u16string(hex), u"0aff");
  EXPECT_EQ(qvMisc_writeHexString(nullptr, bytes, 2), kError);

  struct Case {
    WCharCP text;
    std::vector<uint8_t> bytes;
    int count;
  };
  // The count covers every pair that was read, good or bad, and an odd last digit makes a byte of
  // its own: "abc" gives ab and 0c, count 2. In "12zz" the bad pair leaves the old 0x77 in the
  // second byte but is still counted. The empty text clears the first byte and counts 0.
  const Case cases[] = {
      {u"abc", {0xab, 0x0c, 0x77}, 2},
      {u"0AfF", {0x0a, 0xff, 0x77}, 2},
      {u"zz12", {0x00, 0x12, 0x77}, 2},  // the first byte is cleared first; a bad pair keeps its byte
      {u"12zz", {0x12, 0x77, 0x77}, 2},
      {u"", {0x00, 0x77, 0x77}, 0},
  };
  for (const Case& c : cases) {
    // The filler 0x77 shows which bytes the call wrote, and the third byte must keep it in each
    // case. The count starts at -1 so that a count of 0 is known to have been written.
    uint8_t out[3] = {0x77, 0x77, 0x77};
    int count = -1;
    EXPECT_EQ(qvMisc_readHexString(out, c.text, &count), 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), c.bytes) << rt::toUtf8(c.text);
    EXPECT_EQ(count, c.count) << rt::toUtf8(c.text);
  }
  uint8_t out[2];
  EXPECT_EQ(qvMisc_readHexString(out, nullptr, nullptr), kError);
  EXPECT_EQ(qvMisc_readHexString(nullptr, u"ab", nullptr), kError);
}

TEST_F(MiscTest, PrintableCopiesReplaceEverythingElse) {
  const unsigned char bytes[] = {'A', 0x01, 'b', 0xff, ' '};
  // Both targets hold the five characters and a terminator. The blank is printable and stays,
  // while 0x01 and 0xff become the replacement character.
  WChar wide[6];
  char narrow[6];
  EXPECT_EQ(qvMisc_formatMemAsPrint(wide, bytes, u'.', 5), 0);
  EXPECT_EQ(std::u16string(wide), u"A.b. ");
  EXPECT_EQ(qvMisc_formatMemAsPrintA(narrow, bytes, '_', 5), 0);
  EXPECT_EQ(std::string(narrow), "A_b_ ");
  EXPECT_EQ(qvMisc_formatMemAsPrint(nullptr, bytes, u'.', 5), kError);
  EXPECT_EQ(qvMisc_formatMemAsPrintA(narrow, nullptr, '.', 5), kError);
}

TEST_F(MiscTest, ShortsAddressedByRowAndColumn) {
  // The byte offset is the last argument times 16 plus the one before it times 2. For 1 and 2 that
  // is 2 * 16 + 1 * 2 = 34, and the low byte comes first, so 0x34 and 0x12 read as 0x1234.
  std::vector<unsigned char> bytes(64, 0);
  bytes[34] = 0x34;
  bytes[35] = 0x12;
  bytes[0] = 0xfe;
  bytes[1] = 0xff;
  int16_t value = 7;
  qvMisc_getShortFromByteArrayByOffset(&value, bytes.data(), bytes.size(), 1, 2);
  EXPECT_EQ(value, 0x1234);
  qvMisc_getShortFromByteArrayByOffset(&value, bytes.data(), bytes.size(), 0, 16);  // offset 256 wraps to 0
  // The bytes 0xfe and 0xff make 0xfffe, which is -2 as a signed short.
  EXPECT_EQ(value, -2);
  value = 7;
  // With a length of 35 the offset 34 is inside but 35 is not. A short is read whole or not at
  // all, so value keeps its 7.
  qvMisc_getShortFromByteArrayByOffset(&value, bytes.data(), 35, 1, 2);  // the second byte lies outside
  EXPECT_EQ(value, 7);

  // The offset is 3 * 16 + 7 * 2 = 62, the last place where a short fits into 64 bytes.
  qvMisc_setByteArrayByOffset(bytes.data(), bytes.size(), -2, 7, 3);
  EXPECT_EQ(bytes[62], 0xfe);
  EXPECT_EQ(bytes[63], 0xff);
  qvMisc_setByteArrayByOffset(bytes.data(), bytes.size(), 0x0101, 0, 4);  // offset 64: outside
  qvMisc_setByteArrayByOffset(nullptr, 64, 1, 0, 0);
  // Had either of the two calls above written anything, it would have left bytes of 0x01, and no
  // other step of the test stores that value.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x01), 0);
}

TEST_F(MiscTest, PrimitiveTypesMapToValueClasses) {
  // Both bytes of the type count: 0x101 belongs to class 0, but 0x102 falls to class 6, the answer
  // for whatever is not recognised. Some neighbours share a class, such as 0x501 and 0x601.
  const std::pair<uint16_t, int> cases[] = {
      {0x101, 0}, {0x201, 0}, {0x301, 1}, {0x401, 2}, {0x501, 3}, {0x601, 3},
      {0x701, 4}, {0x801, 4}, {0x901, 5}, {0x000, 6}, {0x102, 6}, {0xa01, 6},
  };
  for (const auto& [type, valueClass] : cases) EXPECT_EQ(qvMisc_mapECPrimitiveType(type), valueClass) << type;
}

TEST_F(MiscTest, ValueDescriptorsAsText) {
  WChar text[] = u"Jörg";
  struct Case {
    ValueDescr descr;
    int status;
    std::u16string expected;
  };
  // Builds a zeroed descriptor with the given format type and lets the caller fill the one union
  // member that this type reads.
  auto d = [](int type, auto setter) {
    ValueDescr v{};
    v.formatType = type;
    setter(v.value);
    return v;
  };
  // Type 17 keeps just the low 32 bits, so 0x100000005 is written as 5, while type 20 writes all
  // 64 bits. A pointer becomes 16 upper-case digits with leading zeros. The two failing types
  // differ: type 1 leaves an empty text, but the negative type returns kError and still writes a
  // description.
  const Case cases[] = {
      {d(2, [](ValueUnion& u) { u.sShort = -12; }), 0, u"-12"},
      {d(3, [](ValueUnion& u) { u.sLong = -70000; }), 0, u"-70000"},
      {d(4, [](ValueUnion& u) { u.doubleValue = 1.5; }), 0, u"1.500000"},
      {d(5, [](ValueUnion& u) { u.charValue = u'Ä'; }), 0, u"Ä"},
      {d(10, [](ValueUnion& u) { u.uShort = 65535; }), 0, u"65535"},
      {d(11, [](ValueUnion& u) { u.uLong = 4000000000u; }), 0, u"4000000000"},
      {d(16, [](ValueUnion& u) { u.doubleValue = -0.25; }), 0, u"-0.250000"},
      {d(17, [](ValueUnion& u) { u.sInt64 = 0x100000005LL; }), 0, u"5"},  // written as 32-bit signed
      {d(17, [](ValueUnion& u) { u.sInt64 = 0x80000000LL; }), 0, u"-2147483648"},
      {d(18, [](ValueUnion& u) { u.pointer = reinterpret_cast<void*>(0xabcdef); }), 0, u"0000000000ABCDEF"},
      {d(19, [&](ValueUnion& u) { u.wideString = text; }), 0, u"Jörg"},
      {d(20, [](ValueUnion& u) { u.uInt64 = UINT64_MAX; }), 0, u"18446744073709551615"},
      {d(1, [](ValueUnion& u) { u.sLong = 1; }), kError, u""},
      {d(-3, [](ValueUnion& u) { u.pointer = nullptr; }), kError, u"Array of type -3 (FFFFFFFD)"},
  };
  for (const Case& c : cases) {
    // The old text in the buffer shows that an unsupported type clears it rather than leaving it
    // as it was.
    WChar out[64] = u"stale";
    EXPECT_EQ(qvMisc_getStringFromValueDescr(out, 64, &c.descr), c.status) << c.descr.formatType;
    EXPECT_EQ(std::u16string(out), c.expected) << c.descr.formatType;
  }
  WChar small[4];
  ValueDescr big = d(3, [](ValueUnion& u) { u.sLong = 123456; });
  // Four places hold three digits and the terminator, so 123456 is cut to "123". The status is
  // still 0: a caller cannot tell from it that the text was shortened.
  EXPECT_EQ(qvMisc_getStringFromValueDescr(small, 4, &big), 0);
  EXPECT_EQ(std::u16string(small), u"123");
  EXPECT_EQ(qvMisc_getStringFromValueDescr(small, 0, &big), kError);
  EXPECT_EQ(qvMisc_getStringFromValueDescr(nullptr, 4, &big), kError);
  EXPECT_EQ(qvMisc_getStringFromValueDescr(small, 4, nullptr), kError);
}

// --- host and user ------------------------------------------------------------------------------

TEST_F(MiscTest, TheProductNameFollowsTheEngine) {
  struct Case {
    WCharCP engine;  // null: not defined
    bool version10;
    std::u16string expected;
  };
  // The engine name is compared without regard to case, as "powerdraft" and "POWERMAP" show. A
  // name that is not one of the Power products listed here, or no name at all, gives the
  // MicroStation text, and the flag chooses between "v10" and "CONNECT".
  const Case cases[] = {
      {nullptr, false, u"MicroStation CONNECT"},
      {u"PowerSurvey", false, u"PowerDraft CONNECT"},
      {u"powerdraft", true, u"PowerDraft v10"},
      {u"POWERMAP", true, u"PowerDraft v10"},
      {u"PowerCivil", false, u"PowerDraft CONNECT"},
      {u"OpenRoadsDesigner", false, u"MicroStation CONNECT"},
      {u"MicroStation", true, u"MicroStation v10"},
  };
  for (const Case& c : cases) {
    // Clears the engine name of the previous case; without this a row with a null engine would
    // still see the older definition.
    mdlSystem_resetCfgVars();
    if (c.engine) define(u"_ENGINENAME", c.engine);
    EXPECT_EQ(std::u16string(qvMisc_getMSFormatString(c.version10)), c.expected);
  }
}

TEST_F(MiscTest, VersionNumbersComeFromTheHostUnlessAllFourVariablesAreSet) {
  VersionNumbers host{}, got{};
  ASSERT_EQ(mdlVersion_getVersionNumbers(&host), 0);
  const WCharCP names[] = {u"_USTN_PRODUCT_VERSION_GENERATION", u"_USTN_PRODUCT_VERSION_MAJOR",
                           u"_USTN_PRODUCT_VERSION_MINOR", u"_USTN_PRODUCT_VERSION_BUILD"};
  auto same = [](const VersionNumbers& a, const VersionNumbers& b) {
    return a.generation == b.generation && a.major == b.major && a.minor == b.minor && a.build == b.build;
  };
  // Three of the four variables are not enough. The result must then equal the host's numbers in
  // every field, with no mixture of the two sources.
  define(names[0], u"10");
  // The quotes belong to the value; they are stripped before the number is read, so the major
  // version becomes 17.
  define(names[1], u"\"17\"");
  define(names[2], u"2");
  EXPECT_EQ(qvMisc_getVersionNumbers(&got), 0);
  EXPECT_TRUE(same(got, host));
  define(names[3], u"");  // empty counts as unset
  EXPECT_EQ(qvMisc_getVersionNumbers(&got), 0);
  EXPECT_TRUE(same(got, host));
  define(names[3], u"61");
  EXPECT_EQ(qvMisc_getVersionNumbers(&got), 0);
  EXPECT_TRUE(same(got, VersionNumbers{10, 17, 2, 61}));
  EXPECT_EQ(qvMisc_getVersionNumbers(nullptr), kError);

  // The address of a static object serves as the application's descriptor, the same one for
  // storing the version and for reading it back.
  static const int app = 0;
  auto* desc = reinterpret_cast<MdlDesc const*>(&app);
  VersionNumbers set{1, 2, 3, 4};
  ASSERT_EQ(mdlSystem_setMdlAppVersionNumber(desc, &set), 0);
  EXPECT_EQ(qvMisc_getMdlAppVersionNumber(desc, &got), 0);
  EXPECT_TRUE(same(got, set));
}

TEST_F(MiscTest, TheDesignPlaneFromTheControlBlock) {
  // The stored corners are reversed on all three axes, 10 20 30 before 1 2 3, so the call must
  // swap them to return the lower one as low.
  tcb->designPlane = {{10, 20, 30}, {1, 2, 3}};
  tcb->dimensionCount = 3;
  DPoint3d low{}, high{};
  qvMisc_getDesignPlane(&low, &high);
  EXPECT_EQ(low.x, 1);
  EXPECT_EQ(low.z, 3);
  EXPECT_EQ(high.y, 20);
  // The stored first corner comes back as it is, 10, although the other corner is smaller.
  qvMisc_getDesignPlane(&low, nullptr);  // one corner alone is never swapped
  EXPECT_EQ(low.x, 10);

  // In a two-dimensional design the stored z values, 7 and 8 here, are ignored and both corners
  // get z = 0.
  tcb->dimensionCount = 2;
  tcb->designPlane = {{-5, -6, 7}, {5, 6, 8}};
  qvMisc_getDesignPlane(&low, &high);
  EXPECT_EQ(low.x, -5);
  EXPECT_EQ(low.z, 0);
  EXPECT_EQ(high.z, 0);
  qvMisc_getDesignPlane(nullptr, nullptr);
}

TEST_F(MiscTest, PromptDisplayFlagsLeaveTheOtherBits) {
  // Hiding the prompts sets the two bits 0x300 and showing them clears both. Bit 0x1 was set
  // beforehand and has to come through both calls.
  tcb->controlFlags = 0x1;
  qvMisc_displayMSPrompts(false);
  EXPECT_EQ(tcb->controlFlags, 0x301u);
  qvMisc_displayMSPrompts(true);
  EXPECT_EQ(tcb->controlFlags, 0x1u);
}

TEST_F(MiscTest, AnAbortRequestIsConfirmedOrCancelled) {
  // Without a pending request the answer is false at once and no question is shown, even though
  // asking is allowed.
  EXPECT_FALSE(qvMisc_handleUserAbort(u"Stop?", true));
  EXPECT_EQ(dlgHost_shownCount(), 0);

  // When asking is not allowed, a pending request counts as confirmed.
  systemHost_requestAbort();
  EXPECT_TRUE(qvMisc_handleUserAbort(u"Stop?", false));

  // The answer has to be queued before the call, since the question is asked and answered inside
  // it. No new abort is requested here: the request made above is still pending after a confirmed
  // abort, and the Yes leaves it pending for the next question too.
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  EXPECT_TRUE(qvMisc_handleUserAbort(u"Stop?", true));
  DlgHostMessageBox shown = box(0);
  EXPECT_EQ(shown.dialogId, -121);
  EXPECT_EQ(shown.iconType, 2);
  EXPECT_EQ(std::u16string(shown.text), u"Stop?");

  dlgHost_pushAnswer(ACTIONBUTTON_NO);
  EXPECT_FALSE(qvMisc_handleUserAbort(u"Stop?", true));
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());  // detection re-enabled, the request dropped
  // A fresh request must be noticed again, which shows that answering No did not leave the
  // detection switched off.
  systemHost_requestAbort();
  EXPECT_TRUE(mdlSystem_extendedAbortRequested());
}

TEST_F(MiscTest, WaitingQueuesOneResumeAtTheEnd) {
  // A key-in already waiting gives the new entry something to stand behind. The two waits together
  // add a single entry, so two are pending and the Resume has index 1.
  mdlInput_sendKeyin(u"first", 0, INPUTQ_END, nullptr);
  EXPECT_EQ(qvMisc_waitForEOQ(), 0);
  EXPECT_EQ(qvMisc_waitForResume(u"x", 1), 0);
  ASSERT_EQ(inputHost_pendingCount(), 2);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(1, &entry));
  EXPECT_EQ(entry.kind, INPUTQ_KIND_Resume);
  EXPECT_EQ(entry.position, INPUTQ_END);
}

TEST_F(MiscTest, TheNumericLocaleIsSavedAndRestored) {
  // The name is copied into a string because later setlocale calls may overwrite the text that
  // setlocale returns.
  std::string before = std::setlocale(LC_NUMERIC, nullptr);
  char saved[32] = "stale";
  EXPECT_EQ(qvMisc_setNumericLocale("C", saved), 0);
  EXPECT_EQ(std::string(saved), before);
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
  // An unknown locale is refused and the current one, "C", stays in force.
  EXPECT_EQ(qvMisc_setNumericLocale("no_SUCH.locale", nullptr), kError);
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
  EXPECT_EQ(qvMisc_restoreNumericLocale(saved), 0);
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), before);
  EXPECT_EQ(qvMisc_setNumericLocale(nullptr, saved), kError);
}

TEST_F(MiscTest, SystemQueries) {
  char name[256] = "", expected[256] = "";
  EXPECT_EQ(qvSystem_getComputerName(name), 0);
  // The expected name comes straight from the platform call, so the test holds on any machine.
  nlWinAPI_getComputerNameA(expected);
  EXPECT_STREQ(name, expected);
  EXPECT_NE(name[0], '\0');
  EXPECT_EQ(qvSystem_getComputerName(nullptr), kError);

  EXPECT_EQ(qvSystem_isWin10OrLater(), mdlSystem_isRunningWin10orLater());
  // Version 6.1 lies just below the Windows 8 limit and 6.2 exactly on it, so the pair checks both
  // sides of the comparison.
  systemHost_setWindowsVersion(6, 1, 7601);
  EXPECT_FALSE(qvSystem_isWin8OrLater());
  systemHost_setWindowsVersion(6, 2, 9200);
  EXPECT_TRUE(qvSystem_isWin8OrLater());
  EXPECT_FALSE(qvSystem_isWin10OrLater());
  EXPECT_TRUE(qvSystem_isWin11OrLater());  // the platform reports 10.0 build 26100

  // The value of one variable refers to another, and the result must have the inner reference
  // replaced as well.
  define(u"QV_ROOT", u"/data");
  define(u"QV_CELLS", u"$(QV_ROOT)/cells");
  WCharP value = qvSystem_getExpandedCfgVar(u"QV_CELLS");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::u16string(value), u"/data/cells");
  // The expanded text belongs to the caller, who releases it with dlmSystem_mdlFree. For an unset,
  // empty or null name there is nothing to release.
  dlmSystem_mdlFree(value);
  EXPECT_EQ(qvSystem_getExpandedCfgVar(u"QV_UNSET"), nullptr);
  EXPECT_EQ(qvSystem_getExpandedCfgVar(u""), nullptr);
  EXPECT_EQ(qvSystem_getExpandedCfgVar(nullptr), nullptr);
}

// --- external programs ----------------------------------------------------------------------------

// Places a copy of the argument-recording program where the test says, and reads what it got.
class ProgramTest : public MiscTest {
 protected:
  void SetUp() override {
    MiscTest::SetUp();
    record = os("args.bin");
    // Started programs inherit the environment, and this is how the helper learns where to write
    // its arguments.
    setenv("QV_TEST_ARGS_OUT", record.c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so both variables are removed, including the
    // opener that single tests set.
    unsetenv("QV_TEST_ARGS_OUT");
    unsetenv("WIN_SHELL_OPEN");
    MiscTest::TearDown();
  }
  // The program copied to relative (system syntax below the temporary folder); its full path.
  std::string placeProgram(const std::string& relative) {
    std::string target = os(relative);
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    // Without an overwrite option copy_file throws if the target exists, so a test can place a
    // program only once under the same name.
    std::filesystem::copy_file(QVMISC_TEST_ARGS_PROGRAM, target);
    chmod(target.c_str(), 0755);
    return target;
  }
  // The arguments recorded, waiting up to five seconds for a program that was not waited for.
  Args recorded(bool poll = false) {
    // 500 rounds of 10 milliseconds make the five seconds. The helper renames its finished file
    // into place, so once the file exists it is complete.
    for (int i = 0; poll && i < 500 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string bytes = read("args.bin");
    Args args;
    // Each argument ends with its own NUL, so an empty argument shows up as two NULs in a row and
    // is kept as an empty string. After the last NUL, start equals the size and the loop ends.
    for (size_t start = 0; start < bytes.size();) {
      size_t end = bytes.find('\0', start);
      args.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    // The record is removed so that the next call cannot take these arguments for those of a later
    // program.
    std::filesystem::remove(record);
    return args;
  }
  std::string record;
};

TEST_F(ProgramTest, AProgramOnAPathWithBlanksAndQuotesGetsExactlyItsArguments) {
  std::u16string program = rt::fromUtf8(placeProgram("dir with blanks \"and quotes\"/it's a program"));
  struct Case {
    WCharCP arguments;
    Args expected;
  };
  // The program is started without a shell, so & | > ; %PATH% and $(HOME) arrive as plain text.
  // Blanks outside quotes separate arguments. A backslash before a quote makes the quote literal,
  // a doubled quote inside quotes gives one quote, and two backslashes before the closing quote
  // give one backslash. An empty pair of quotes is an argument of its own.
  const Case cases[] = {
      {nullptr, {}},
      {u"one", {"one"}},
      {u"one \"two words\"  three", {"one", "two words", "three"}},
      {u"a&b|c>d %PATH% $(HOME) ;rm -rf x", {"a&b|c>d", "%PATH%", "$(HOME)", ";rm", "-rf", "x"}},
      {u"say\\\"hi\\\" \"it's \"\"quoted\"\"\" \"\"", {"say\"hi\"", "it's \"quoted\"", ""}},
      {u"Jörg \"C:\\Program Files\\x\\\\\"", {"Jörg", "C:\\Program Files\\x\\"}},
  };
  for (const Case& c : cases) {
    // The program is waited for, so its record can be read without polling.
    EXPECT_EQ(qvMisc_startExternalApplication(program.c_str(), c.arguments, true, false, false), 0);
    EXPECT_EQ(recorded(), c.expected) << rt::toUtf8(c.arguments ? c.arguments : u"(null)");
  }
  // The key-in route starts the program directly too.
  EXPECT_EQ(qvMisc_startExternalApplication(program.c_str(), u"k", true, true, false), 0);
  EXPECT_EQ(recorded(), Args{"k"});
  EXPECT_EQ(qvMisc_runExecutable(program.c_str(), u"x y", true), 0);
  // The extra parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(recorded(), (Args{"x", "y"}));

  EXPECT_EQ(qvMisc_startExternalApplication(u"", u"x", true, false, false), kError);
  EXPECT_EQ(qvMisc_startExternalApplication(nullptr, u"x", true, false, false), kError);
  EXPECT_NE(qvMisc_startExternalApplication(win("missing program").c_str(), u"x", true, false, false), 0);
}

TEST_F(ProgramTest, ACommandLineRunsTheProgramItNamesWithTheRestAsArguments) {
  placeProgram("Program Files/Tool/run it");
  std::u16string quotedPath = u"\"" + win("Program Files\\Tool\\run it") + u"\"";
  WChar message[QVMISC_MESSAGE_SIZE] = u"untouched";

  // The quotes around the path keep its blanks inside the program name. On success the message
  // buffer is not touched.
  EXPECT_EQ(qvMisc_runProgram((quotedPath + u" -f \"a b\" c").c_str(), true, message), 0);
  EXPECT_EQ(recorded(), (Args{"-f", "a b", "c"}));
  EXPECT_EQ(std::u16string(message), u"untouched");

  define(u"QV_TOOL", win("Program Files\\Tool\\"));
  // Expanded text is not quoted for the caller: a blank in a value separates arguments.
  EXPECT_EQ(qvMisc_runProgram(u"\"$(QV_TOOL)run it\" \"$(QV_TOOL)data\" $(QV_TOOL)", true, message), 0);
  // The quoted reference stays one argument. The unquoted one is cut at the blank in "Program
  // Files", so three arguments arrive for the two that were written.
  EXPECT_EQ(recorded(), (Args{rt::toUtf8(win("Program Files\\Tool\\data")), rt::toUtf8(win("Program")),
                              rt::toUtf8(u"Files\\Tool\\")}));

  std::u16string missing = win("Program Files\\Tool\\absent");
  // If the program is not found, the message names only its path, without quotes or arguments. In
  // the later case, where it is found but does not start, the message holds the whole command
  // line.
  EXPECT_NE(qvMisc_runProgram((u"\"" + missing + u"\" x").c_str(), true, message), 0);
  EXPECT_EQ(std::u16string(message),
            u"WARNING: Couldn't run program:\n '" + missing + u"'\n\nThe file path could not be found.");
  // The message buffer is optional; the failure still shows in the status.
  EXPECT_NE(qvMisc_runProgram(missing.c_str(), true, nullptr), 0);

  // Found, but it cannot start: a document without an opener.
  write("notes.txt", "x");
  setenv("WIN_SHELL_OPEN", os("no opener").c_str(), 1);
  std::u16string line = win("notes.txt") + u" -v";
  EXPECT_NE(qvMisc_runProgram(line.c_str(), true, message), 0);
  EXPECT_EQ(std::u16string(message), u"WARNING: Command:\n '" + line + u"'\nfailed to start.");

  EXPECT_EQ(qvMisc_runProgram(u"", true, message), kError);
  EXPECT_EQ(qvMisc_runProgram(nullptr, true, message), kError);
}

TEST_F(ProgramTest, FoldersAndTheFoldersOfFilesGoToTheOpener) {
  std::string opener = placeProgram("bin/opener");
  // The recording program plays the opener, so its record shows which path was handed over.
  setenv("WIN_SHELL_OPEN", opener.c_str(), 1);
  mkdirs("docs/sub folder");
  write("docs/sub folder/report.txt", "x");

  EXPECT_EQ(qvMisc_openInExplorer(win("docs\\sub folder").c_str()), 0);
  // Opening a folder does not wait for the opener, so the record has to be polled for.
  EXPECT_EQ(recorded(true), Args{os("docs/sub folder")});
  // For a file its containing folder is opened, so the expected argument is the same as before.
  EXPECT_EQ(qvMisc_openInExplorer(win("docs\\sub folder\\report.txt").c_str()), 0);
  EXPECT_EQ(recorded(true), Args{os("docs/sub folder")});
  // Without a path the user's profile folder is opened. It is pointed at a test folder for the
  // call and put back straight afterwards.
  ASSERT_EQ(0, win_setKnownFolder(WIN_FOLDER_Profile, win("docs").c_str()));
  EXPECT_EQ(qvMisc_openInExplorer(nullptr), 0);
  win_setKnownFolder(WIN_FOLDER_Profile, nullptr);
  EXPECT_EQ(recorded(true), Args{os("docs")});
}

}  // namespace
