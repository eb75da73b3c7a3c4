// Diagnostic texts: dialog messages with their fields, fallbacks, button events, unload reasons
// and resource type codes.
#include "qvDebug/qvDebugText.h"
#include "qvStatus/qvStatus.h"

#include <gtest/gtest.h>

#include <string>

using qv::kError;

namespace {

// Builds the message text in a local buffer and returns it as a string, checking on the way that
// the status is 0. A test passes a smaller size to see the text cut.
std::u16string describe(DialogMessage const& message, int size = 511) {
  WChar buffer[512] = u"";
  EXPECT_EQ(0, qvDebug_buildDialogHookMessage(buffer, size, &message));
  return buffer;
}

// The message is value-initialised, so a test sets just the fields whose output it checks.
DialogMessage ofType(int type) {
  DialogMessage m{};
  m.messageType = type;
  return m;
}

TEST(QvDebugText, DialogMessageTextsByType) {
  struct Case {
    int type;
    std::u16string text;
  };
  // The types sit on the edges of the table: 0 and 49 are its first and last entries, 50 and -1
  // lie just outside, and 27, 41 and 48 hit null entries inside it.
  const Case cases[] = {
      {0, u"Dialog msg CREATE"},        {7, u"Dialog msg SYNCH:"},
      {15, u"Dialog msg ACTIONBUTTON"}, {28, u"Dialog msg WINDOWMOVING"},
      {49, u"Dialog msg HOOKRESOLVE"},  {27, u"Dialog msg UNKNOWN (27)"},
      {41, u"Dialog msg UNKNOWN (41)"}, {48, u"Dialog msg UNKNOWN (48)"},
      {50, u"Dialog msg UNKNOWN (50)"}, {-1, u"Dialog msg UNKNOWN (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.text, describe(ofType(c.type)));
  }
}

TEST(QvDebugText, MessagesWithFieldsPrintThem) {
  DialogMessage resize = ofType(4);
  // The eight coordinates all differ, so two swapped arguments would change the text; -70 shows
  // that a sign survives.
  resize.u.contentResize = {3, {1, 2, 30, 40}, {5, 6, -70, 80}, 1};
  EXPECT_EQ(u"Dialog msg RESIZE: corners: 3, oldContent: (1,2) x (30,40) newContent: (5,6) x (-70,80), "
            u"forceCompleteRedraw = 1",
            describe(resize));
  DialogMessage docked = ofType(26);
  docked.u.dockedExtent = {2, 1, 300, 40};
  EXPECT_EQ(u"Dialog msg DOCKEDEXTENT, pos = Right, extentFlag = 1, dockExtent = 300 x 40", describe(docked));
  // 7 is one past the last dock position, so only the position falls back while the other fields
  // still print.
  docked.u.dockedExtent.dockPosition = 7;
  EXPECT_EQ(u"Dialog msg DOCKEDEXTENT, pos = <UNKNOWN>, extentFlag = 1, dockExtent = 300 x 40", describe(docked));
  DialogMessage wheel = ofType(34);
  wheel.u.mouseWheel = {-120, 3};
  EXPECT_EQ(u"Dialog msg MOUSEWHEEL: wheelDelta = -120, scrollIncrement = 3", describe(wheel));
  DialogMessage docking = ofType(39);
  // 4 is one past the last docking state, "Undocked".
  docking.u.dockingState.state = 4;
  EXPECT_EQ(u"Dialog msg DOCKINGSTATE: <UNKNOWN>", describe(docking));
  docking.u.dockingState.state = 1;
  EXPECT_EQ(u"Dialog msg DOCKINGSTATE: Docked", describe(docking));
  DialogMessage autoHide = ofType(40);
  autoHide.u.autoHideState.state = 2;
  EXPECT_EQ(u"Dialog msg AUTOHIDESTATE: 2", describe(autoHide));
  DialogMessage pre = ofType(25);
  // The nonzero fourth value means dragging, which leaves out the drag part, and the zero mask
  // leaves out the keys, so the text ends after the click count.
  pre.u.preButton = {512, 2, 1, 1, 0, 0};
  EXPECT_EQ(u"Dialog msg PREBUTTON: LEFT BUTTON DOWN SINGLE-CLICK", describe(pre));
  // a small buffer cuts the text and still succeeds
  EXPECT_EQ(u"Dialog", describe(ofType(0), 7));
}

TEST(QvDebugText, MissingArguments) {
  // The old content proves that a refused size of 0 writes nothing, while a null message replaces
  // it with the fixed text.
  WChar buffer[64] = u"kept";
  DialogMessage m = ofType(1);
  EXPECT_EQ(kError, qvDebug_buildDialogHookMessage(nullptr, 64, &m));
  EXPECT_EQ(kError, qvDebug_buildDialogHookMessage(buffer, 0, &m));
  EXPECT_EQ(u"kept", std::u16string(buffer));
  EXPECT_EQ(kError, qvDebug_buildDialogHookMessage(buffer, 64, nullptr));
  EXPECT_EQ(u"No dialog message ptr", std::u16string(buffer));
  // These two return nothing, so the check is simply that a null buffer does not crash them.
  qvDebug_mdlUnloaded(nullptr, 1);
  qvDebug_buttonEventText(nullptr, 512, 1, 1, 0, 0, 0);
}

TEST(QvDebugText, ButtonEvents) {
  struct Case {
    int button, transition, clicks, dragging, dragTime, qualifiers;
    std::string text;
  };
  // The drag time is divided by 1000, so 2500 prints as 2.5000000. The masks are sums of key bits:
  // 0xC is 0x4 + 0x8, and 0x1C adds 0x10. The fourth row takes the fallback for button, transition
  // and keys at once.
  const Case cases[] = {
      {512, 2, 1, 0, 0, 0, "LEFT BUTTON DOWN SINGLE-CLICK DUMMY-DRAG"},
      {512, 2, 1, 0, 2500, 0, "LEFT BUTTON DOWN SINGLE-CLICK DRAG 2.5000000 MILLISECS"},
      {515, 16, 2, 1, 0, 0xC, "RIGHT BUTTON CLICK DOUBLE-CLICK QUALIFIER KEYS: 12 (<SHIFT><CTRL>)"},
      {1, 64, 3, 1, 0, 0x1, "UNKNOWN BUTTON UNKNOWN BUTTON EVENT SINGLE-CLICK QUALIFIER KEYS: 1 ([UNKNOWN])"},
      {515, 32, 1, 1, 0, 0x1C, "RIGHT BUTTON STARTDRAG SINGLE-CLICK QUALIFIER KEYS: 28 (<SHIFT><ALT><CTRL>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with other text to show that the function overwrites the buffer and does not append
    // to it.
    char buffer[256] = "old text";
    qvDebug_buttonEventText(buffer, c.button, c.transition, c.clicks, UInt8(c.dragging), c.dragTime, c.qualifiers);
    EXPECT_EQ(c.text, std::string(buffer));
  }
}

TEST(QvDebugText, UnloadReasonsAndDockTexts) {
  struct Case {
    int reason;
    std::u16string text;
  };
  // -6 and 4 are the outermost known reasons; 0 falls in the gap between the negative and positive
  // ones, and 5 lies just past the end.
  const Case cases[] = {
      {-6, u"System terminated. Unloading app domain: -6\n"},
      {-1, u"System terminated. Fatal error: -1\n"},
      {4, u"System terminated. Exception: 4\n"},
      {0, u"System terminated. Unknown termination: 0\n"},
      {5, u"System terminated. Unknown termination: 5\n"},
  };
  for (const Case& c : cases) {
    // Left uninitialised, so the comparison also depends on the function writing its own
    // terminator.
    WChar buffer[256];
    qvDebug_mdlUnloaded(buffer, c.reason);
    EXPECT_EQ(c.text, std::u16string(buffer));
  }
  WChar text[32];
  qvDebug_dockPositionText(text, 6);
  EXPECT_EQ(u"Centre", std::u16string(text));
  qvDebug_dockPositionText(text, -1);
  EXPECT_EQ(u"<UNKNOWN>", std::u16string(text));
}

TEST(QvDebugText, ResourceTypeCodes) {
  EXPECT_STREQ("tBtn", qvDebug_rscTypeToString(0x7442746E));
  // The two low bytes are zero, so the text ends after two characters.
  EXPECT_STREQ("lB", qvDebug_rscTypeToString(0x6C420000));
  // The pointer is kept across the next call on purpose, to show that the later code appears
  // through it.
  const char* shared = qvDebug_rscTypeToString(RTYPE_Tree);
  EXPECT_STREQ("Tree", shared);
  qvDebug_rscTypeToString(RTYPE_Label);
  EXPECT_STREQ("labl", shared);  // one buffer, overwritten by each call
}

}  // namespace
