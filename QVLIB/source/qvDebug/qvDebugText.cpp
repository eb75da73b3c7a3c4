// qvDebugText: the diagnostic texts of dialog hook messages, unload reasons, resource type codes
// and button events. Every text is in the tables below, so code and tests name a text once.
// The only state is the 5-byte text of the last resource type.
#include "qvDebug/qvDebugText.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "qvStatus/qvStatus.h"
#include "qvString/qvStringCat.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;

// Dialog message texts by type; null entries take the fallback.
constexpr std::array<WCharCP, 50> kDialogMessageTexts = {
    u"Dialog msg CREATE",
    u"Dialog msg INIT",
    u"Dialog msg DESTROY",
    u"Dialog msg UPDATE",
    u"Dialog msg RESIZE: corners: %d, oldContent: (%d,%d) x (%d,%d) newContent: (%d,%d) x (%d,%d), "
    u"forceCompleteRedraw = %d",
    u"Dialog msg CALCSIZE",
    u"Dialog msg FONTCHANGED",
    u"Dialog msg SYNCH:",
    u"Dialog msg BUTTON",
    u"Dialog msg KEYSTROKE",
    u"Dialog msg FOCUSIN",
    u"Dialog msg FOCUSOUT",
    u"Dialog msg ITEMFOCUSIN",
    u"Dialog msg ITEMFOCUSOUT",
    u"Dialog msg CHILDDESTROYED",
    u"Dialog msg ACTIONBUTTON",
    u"Dialog msg USER",
    u"Dialog msg ANOTHEROPENED",
    u"Dialog msg ANOTHERCLOSED",
    u"Dialog msg STATECHANGED",
    u"Dialog msg HIDE",
    u"Dialog msg MINIMIZE",
    u"Dialog msg MAXIMIZE",
    u"Dialog msg ACTIVATE",
    u"Dialog msg BEFOREDESTROY",
    u"Dialog msg PREBUTTON: %s",
    u"Dialog msg DOCKEDEXTENT, pos = %s, extentFlag = %d, dockExtent = %d x %d",
    nullptr,
    u"Dialog msg WINDOWMOVING",
    u"Dialog msg BEFOREUNDOCK",
    u"Dialog msg SCREENCHANGE",
    u"Dialog msg ATTACH",
    u"Dialog msg CREATED",
    u"Dialog msg MOTION",
    u"Dialog msg MOUSEWHEEL: wheelDelta = %d, scrollIncrement = %d",
    u"Dialog msg DETACH",
    u"Dialog msg DROPTARGET",
    u"Dialog msg TITLECHANGED",
    u"Dialog msg RESTORED",
    u"Dialog msg DOCKINGSTATE: %s",
    u"Dialog msg AUTOHIDESTATE: %d",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    u"Dialog msg HOOKRESOLVE",
};
// Serves both a type outside the table and a null entry inside it; the type is printed, so 27
// gives "Dialog msg UNKNOWN (27)".
constexpr WCharCP kDialogMessageUnknown = u"Dialog msg UNKNOWN (%d)";
constexpr WCharCP kNoDialogMessage = u"No dialog message ptr";
// The table indexes whose texts hold format specifiers. Each has its own case in
// qvDebug_buildDialogHookMessage that passes matching arguments, so a specifier added to another
// table text needs a constant here and a case there.
enum : int {
  kTypeResize = 4,
  kTypePreButton = 25,
  kTypeDockedExtent = 26,
  kTypeMouseWheel = 34,
  kTypeDockingState = 39,
  kTypeAutoHideState = 40,
};

// The position is the index, so the order of the texts is the mapping: 0 is "<NOT DOCKED>", 2 is
// "Right", 6 is "Centre".
constexpr std::array<WCharCP, 7> kDockPositions = {u"<NOT DOCKED>", u"Left",       u"Right", u"Top",
                                                   u"Bottom",       u"<NOT SHOWN>", u"Centre"};
constexpr std::array<WCharCP, 4> kDockingStates = {u"Docking", u"Docked", u"Undocking", u"Undocked"};
constexpr WCharCP kUnknownState = u"<UNKNOWN>";

struct UnloadText {
  int reason;
  WCharCP text;
};
// Searched by value rather than indexed, since reasons can be negative and 0 has no row. Each text
// must keep exactly one %d, which receives the reason.
constexpr UnloadText kUnloadTexts[] = {
    {-6, u"System terminated. Unloading app domain: %d\n"},
    {-5, u"System terminated. Entering restricted rights: %d\n"},
    {-4, u"System terminated. Unload UI servers: %d\n"},
    {-3, u"System terminated. Library unload: %d\n"},
    {-2, u"System terminated. Shutdown: %d\n"},
    {-1, u"System terminated. Fatal error: %d\n"},
    {1, u"System terminated. Shutdown Command: %d\n"},
    {2, u"System terminated. Exit: %d\n"},
    {3, u"System terminated. Terminate by app: %d\n"},
    {4, u"System terminated. Exception: %d\n"},
};
constexpr WCharCP kUnloadUnknown = u"System terminated. Unknown termination: %d\n";

enum : int { kButtonLeft = 0x200, kButtonRight = 0x203 };
struct CodeText {
  int code;
  const char* text;
};
// Compared for equality, not as bits: a transition of 3 matches no row, although 1 and 2 both do.
constexpr CodeText kTransitions[] = {{1, " BUTTON UP"},     {2, " BUTTON DOWN"},  {4, " BUTTON TIMEOUT"},
                                     {8, " BUTTON MOTION"}, {16, " BUTTON CLICK"}, {32, " BUTTON STARTDRAG"}};
// Tested as bits, and the row order is the order of the names in the text: a mask of 0x1C gives
// <SHIFT><ALT><CTRL>, with 0x10 named before 0x8.
constexpr CodeText kQualifierKeys[] = {{0x4, "<SHIFT>"}, {0x10, "<ALT>"}, {0x8, "<CTRL>"}};
constexpr size_t kButtonTextSize = 256;

// Four characters and a terminator. A pointer returned by qvDebug_rscTypeToString points here, so
// its text changes with the next call; copy it to keep it.
char gRscType[5];

// The range is checked before the index is used, so a position such as -1 or 7 yields the fallback
// and does not read outside the table.
WCharCP dockPosition(int position) {
  return position >= 0 && position < int(kDockPositions.size()) ? kDockPositions[size_t(position)] : kUnknownState;
}
WCharCP dockingState(int state) {
  return state >= 0 && state < int(kDockingStates.size()) ? kDockingStates[size_t(state)] : kUnknownState;
}

}  // namespace

extern "C" {

// The text grows by appending: button, transition, clicks, drag, keys. The strcpy must stay first,
// because it replaces what the buffer held and gives the later strcat calls a terminated string to
// extend.
QV_EXPORT void qvDebug_buttonEventText(char* buffer, int buttonNumber, int transition, int clickCount, UInt8 dragging,
                             int dragTime, int qualifierMask) {
  if (!buffer) return;
  std::strcpy(buffer, buttonNumber == kButtonRight ? "RIGHT" : buttonNumber == kButtonLeft ? "LEFT" : "UNKNOWN BUTTON");
  // Stays in place when no row of kTransitions matches, as for a transition of 64.
  const char* trans = " UNKNOWN BUTTON EVENT";
  for (const CodeText& t : kTransitions)
    if (t.code == transition) trans = t.text;
  std::strcat(buffer, trans);
  // A count other than 2, including 0 and 3, is reported as a single click.
  std::strcat(buffer, clickCount == 2 ? " DOUBLE-CLICK" : " SINGLE-CLICK");
  if (dragging == 0) {
    if (dragTime != 0)
      qvStringCat_sizedVA(buffer, kButtonTextSize, 64, " DRAG %.7lf MILLISECS", dragTime / 1000.0);
    else
      std::strcat(buffer, " DUMMY-DRAG");
  }
  if (qualifierMask != 0) {
    // The three key names together take 7 + 5 + 6 = 18 characters, so every combination fits with
    // its terminator; a new row in kQualifierKeys adds to that sum.
    char keys[32] = "";
    for (const CodeText& k : kQualifierKeys)
      if (qualifierMask & k.code) std::strcat(keys, k.text);
    // A mask such as 0x1 is nonzero but has none of the known bits; the brackets then hold this
    // word, and the number before them still shows the mask.
    if (!keys[0]) std::strcpy(keys, "[UNKNOWN]");
    qvStringCat_sizedVA(buffer, kButtonTextSize, 128, " QUALIFIER KEYS: %d (%s)", qualifierMask, keys);
  }
}

// No size is passed, so the buffer must hold the longest text, the 12 characters of "<NOT
// DOCKED>", and a terminator.
QV_EXPORT void qvDebug_dockPositionText(WCharP buffer, int position) { qvTChar_strcpy(buffer, dockPosition(position)); }
QV_EXPORT void qvDebug_dockingStateText(WCharP buffer, int state) { qvTChar_strcpy(buffer, dockingState(state)); }

QV_EXPORT int qvDebug_buildDialogHookMessage(WCharP buffer, int size, DialogMessage const* message) {
  if (!buffer || size <= 0) return kError;
  // With a size of 7, n is 6 and "Dialog msg CREATE" is cut to "Dialog".
  const size_t n = size_t(size) - 1;  // characters before the terminator
  if (!message) {
    qvTChar_snprintf(buffer, n, u"%s", kNoDialogMessage);
    // A one-character buffer has room for the terminator alone, so it is set directly and does not
    // depend on what a print with a limit of 0 does.
    if (n == 0) buffer[0] = 0;
    return kError;
  }
  const int type = message->messageType;
  // An index outside the table and a gap inside it both end as a null format, so one test below
  // handles the two.
  WCharCP format = type >= 0 && type < int(kDialogMessageTexts.size()) ? kDialogMessageTexts[size_t(type)] : nullptr;
  // Comes before the unknown-type branch and the switch, so none of the prints below runs with a
  // limit of 0.
  if (n == 0) {
    buffer[0] = 0;
    return 0;
  }
  if (!format) {
    qvTChar_snprintf(buffer, n, kDialogMessageUnknown, type);
    return 0;
  }
  const auto& u = message->u;
  switch (type) {
    case kTypeResize: {
      const auto& r = u.contentResize;
      qvTChar_snprintf(buffer, n, format, r.whichCorners, r.oldContent[0], r.oldContent[1], r.oldContent[2],
                       r.oldContent[3], r.newContent[0], r.newContent[1], r.newContent[2], r.newContent[3],
                       int(r.forceCompleteRedraw));
      break;
    }
    case kTypePreButton: {
      const auto& b = u.preButton;
      // Must be kButtonTextSize bytes, the size qvDebug_buttonEventText assumes when it appends.
      char text8[kButtonTextSize];
      qvDebug_buttonEventText(text8, b.buttonNumber, b.buttonTrans, b.clickCount, b.dragging, b.dragTime,
                              b.qualifierMask);
      WChar wide[kButtonTextSize];
      size_t i = 0;
      // Going through UInt8 keeps a byte of 0x80 or above from being sign-extended where char is
      // signed. Both arrays have the same length, so the terminator fits too.
      for (; text8[i]; ++i) wide[i] = WChar(UInt8(text8[i]));  // widened character by character
      wide[i] = 0;
      qvTChar_snprintf(buffer, n, format, wide);
      break;
    }
    case kTypeDockedExtent: {
      const auto& d = u.dockedExtent;
      qvTChar_snprintf(buffer, n, format, dockPosition(d.dockPosition), int(d.extentFlag), d.width, d.height);
      break;
    }
    case kTypeMouseWheel:
      qvTChar_snprintf(buffer, n, format, u.mouseWheel.wheelDelta, u.mouseWheel.scrollIncrement);
      break;
    case kTypeDockingState:
      qvTChar_snprintf(buffer, n, format, dockingState(u.dockingState.state));
      break;
    case kTypeAutoHideState:
      qvTChar_snprintf(buffer, n, format, u.autoHideState.state);
      break;
    default:
      // The table text is passed as an argument, not as the format, so a percent sign in it would
      // be copied and not look for a value.
      qvTChar_snprintf(buffer, n, u"%s", format);
      break;
  }
  return 0;
}

QV_EXPORT void qvDebug_mdlUnloaded(WCharP buffer, int reason) {
  if (!buffer) return;
  // A matching row replaces this fallback. The reasons in the table are distinct, so the order of
  // the rows does not matter.
  WCharCP format = kUnloadUnknown;
  for (const UnloadText& t : kUnloadTexts)
    if (t.reason == reason) format = t.text;
  qvTChar_sprintf(buffer, format, reason);
}

QV_EXPORT const char* qvDebug_rscTypeToString(UInt32 type) {
  // The shifts run 24, 16, 8, 0, so 0x7442746E gives "tBtn" whatever the byte order of the
  // machine.
  for (int i = 0; i < 4; ++i) gRscType[i] = char((type >> (24 - 8 * i)) & 0xFF);
  gRscType[4] = 0;
  return gRscType;
}

}  // extern "C"
