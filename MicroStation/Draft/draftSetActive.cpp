// draftSetActive: the one-argument key-ins of feature scripts that set one host setting each
// (dimension-style properties, terminator symbols, annotation scale, note settings, text slant,
// text-node number, upright angle, line-style scale, text-style colour and none, line spacing).
//
// Each key-in is a row: the argument's kind (how the text is converted) and the setter. An absent
// or empty argument does nothing unless the kind says otherwise; nothing is reported, and a setter
// that finds no active dimension style leaves the host as it was. Lengths marked scaled are
// multiplied by the drawing scale whenever it is in use, also at 1.0.
#include <cmath>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "qvDim/qvDim.h"
#include "qvInput/qvInput.h"
#include "qvLevel/qvLevel.h"
#include "qvText/qvText.h"
#include "qvText/qvTextStyle.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"

namespace {

using draftEngine::trimmed;

// A null argument comes back as an empty string, so callers need only one test and cannot tell a
// missing argument from an empty one.
std::u16string argOf(WCharCP unparsed) { return unparsed ? trimmed(unparsed) : std::u16string(); }
double number(std::u16string const& a) { return rt::parseLeadingDouble(a); }
int integer(std::u16string const& a) { return static_cast<int>(rt::parseLeadingInt(a)); }
// With the drawing scale in use at 50, an argument of 2.5 becomes 125; with it off, 2.5 stays 2.5.
// The stack offset and the dimension text width and height pass through here, while lengths such
// as the extension offset or the terminator width go to the host as typed.
double scaled(double value) {
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  return ds.UseScale ? value * ds.ActiveScale : value;
}
// The parser's status is not looked at: where it writes nothing, the result is the initial 0.
// setTextStyleColour needs to tell a failure from colour 0, so it calls the parser itself.
UInt32 colourOf(std::u16string const& a) {
  int32_t colour = 0;
  qvSymb_getColourFromString(&colour, nullptr, a.c_str());
  return static_cast<UInt32>(colour);
}
UInt32 weightOf(std::u16string const& a) {
  int32_t weight = 0;
  qvSymb_getWeightFromString(&weight, a.c_str());
  return static_cast<UInt32>(weight);
}
// The result stays signed, unlike colour and weight, so a negative style number reaches the
// setters unchanged.
Int32 styleOf(std::u16string const& a) {
  int32_t style = 0;
  qvSymb_getStyleFromString(&style, a.c_str());
  return style;
}

// The note settings live on the active style object itself.
template <class F>
void withActiveStyle(F f) {
  // The smart pointer keeps the style alive while f runs; f gets a bare pointer that it must not
  // keep after it returns. Without an active style f is not called.
  if (DimensionStylePtr style = DimensionStyle::GetActive()) f(style.get());
}

// The shared signature lets setTerminator pick a setter by index. A form passes null for the parts
// it does not supply.
typedef int (*TerminatorSetter)(int type, WCharCP symbol, UInt32 const* font, WCharCP cellName);
// Indexed directly by the terminator number kk, so the order is fixed: 2 arrow, 3 stroke, 4
// origin, 5 dot, 6 note. The two leading nulls hold the places of 0 and 1, which have no symbol
// setter.
constexpr TerminatorSetter kTerminators[] = {
    nullptr, nullptr, &qvDim_setActiveTerminatorSymbolArrow, &qvDim_setActiveTerminatorSymbolStroke,
    &qvDim_setActiveTerminatorSymbolOrigin, &qvDim_setActiveTerminatorSymbolDot, &qvDim_setActiveTerminatorSymbolNote};

// The terminator symbol key-ins 0x0409kkmm: kk the terminator, mm the form.
void setTerminator(int kind, int form, std::u16string const& a) {
  // The range test must come before the lookup, or a kk above 6 would read past the table. For
  // 0x04090402, kind 4 picks the origin setter and form 2 the font.
  TerminatorSetter set = kind >= 2 && kind <= 6 ? kTerminators[kind] : nullptr;
  if (!set) return;
  // Forms 1 and 3 act on an empty argument as well; forms 2 and 4 then do nothing.
  switch (form) {
    case 1:
      set(QVDIM_TERMINATOR_Default, nullptr, nullptr, nullptr);
      break;
    case 2: {
      if (a.empty()) return;
      const int font = qvText_getFontNumFromName(a.c_str());
      // A negative number means the font was not found. It has to be caught before the cast, which
      // would turn -1 into 4294967295.
      if (font < 0) return;
      const UInt32 number = static_cast<UInt32>(font);
      set(QVDIM_TERMINATOR_Symbol, nullptr, &number, nullptr);
      break;
    }
    case 3: {
      // The argument is a decimal character code, so "65" gives the one-character string "A". An
      // empty argument gives code 0, which makes the string empty, and the setter is still called.
      const WChar symbol[2] = {static_cast<WChar>(a.empty() ? 0 : integer(a)), 0};
      set(QVDIM_TERMINATOR_Symbol, symbol, nullptr, nullptr);
      break;
    }
    case 4:
      if (!a.empty()) set(QVDIM_TERMINATOR_Cell, nullptr, nullptr, a.c_str());
      break;
    default:
      break;
  }
}

// Serves two rows, 0x04070900 and 0x39030000. A text that converts to 0 or less leaves the
// justification as it was.
void setJustification(std::u16string const& a) {
  if (a.empty()) return;
  const int code = featureKeyin_getDimTextJustDialogFromKeyin(a.c_str());
  if (code > 0) qvDim_setActiveTextJust(code);
}

void setFont(std::u16string const& a) {
  if (a.empty()) return;
  // An argument made up of digits is taken as a font number and is not looked up as a name: "12"
  // means font 12, while "12a" goes through the name lookup.
  const bool digits = a.find_first_not_of(u"0123456789") == std::u16string::npos;
  const int font = digits ? integer(a) : qvText_getFontNumFromName(a.c_str());
  if (font >= 0) qvDim_setActiveTextFont(static_cast<UInt32>(font), true);
}

void setDimLevel(std::u16string const& a) {
  if (a.empty()) return;
  LevelId level = 0;
  // The name is looked up in the active model. Both a zero status and a nonzero id are needed
  // before the dimension level changes.
  if (qvLevel_getIdFromName(&level, a.c_str(), mdlModelRef_getActive(), false, false) == 0 && level)
    qvDim_setActiveDimLevel(level, true);
}

// An empty argument means 0 here, so this key-in resets the number instead of doing nothing. Both
// host parameters get the same value and must be kept in step.
void setTextNodeNumber(WCharCP unparsed) {
  const std::u16string a = argOf(unparsed);
  const UInt32 value = a.empty() ? 0u : static_cast<UInt32>(rt::parseLeadingInt(a));
  ActiveParams::SetValue(value, ACTIVEPARAM_TEXTNODENUMBER);
  ActiveParams::SetValue(value, ACTIVEPARAM_TEXTNODECOMPANION);
}

void flipUpright() {
  double angle = 0;  // radians in the host
  ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
  const double degrees = angle * 180.0 / M_PI;
  // Turns text that would read upside down by half a turn: 135 degrees becomes 315. The bounds are
  // exclusive, so 90 and 270 stay. The sum is not reduced, so 200 is stored as 380 degrees,
  // converted back to radians.
  if (degrees > 90.0 && degrees < 270.0) ActiveParams::SetValue((degrees + 180.0) * M_PI / 180.0, ACTIVEPARAM_ANGLE);
}

void setLineStyleScale(std::u16string const& a) {
  if (a.empty()) return;
  LineStyleParams params;
  // The whole parameter block is read first and written back at the end, so the other line-style
  // parameters and modifier bits survive the change.
  ActiveParams::GetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
  params.scale = number(a);
  // The modifier bit follows the value: a scale of 1.5 sets it, and 0 clears it so that no scale
  // is in force.
  if (params.scale != 0.0)
    params.modifiers |= STYLEMOD_SCALE;
  else
    params.modifiers &= ~UInt32(STYLEMOD_SCALE);
  ActiveParams::SetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
}

void setTextStyleColour(std::u16string const& a) {
  int32_t colour = 0;
  // A colour that cannot be converted stops here, before the active colour is changed or a key-in
  // is sent.
  if (a.empty() || qvSymb_getColourFromString(&colour, nullptr, a.c_str()) != 0) return;
  ActiveParams::SetValue(static_cast<UInt32>(colour), ACTIVEPARAM_COLOR);
  WChar keyin[1024] = {};
  // The key-in carries the argument as typed, not the converted number, and is bounded by the
  // 1024-character buffer.
  rt_snwprintf(keyin, 1024, draftText::kFmtTextStyleSetColour, a.c_str());
  qvInput_sendStringAsDialogCmd(keyin, true);
}

using Handler = void (*)(std::u16string const&);

// One key-in of the table. Handlers are plain function pointers, so the lambdas in the rows must
// not capture anything.
struct Row {
  // Compared as a whole with the number given to run, so a row stands for exactly one key-in.
  uint32_t command;
  bool needsArgument;  // rows that act without an argument say false
  // Receives the trimmed argument, which can be empty only when needsArgument is false.
  Handler handler;
};

// The set-active key-ins, by command number (the upper 32 bits).
constexpr Row kRows[] = {
    {0x04010000, true, [](std::u16string const& a) { qvDim_setActiveDimLineStyle(styleOf(a), true); }},
    {0x04020000, true, [](std::u16string const& a) { qvDim_setActiveStackOffset(scaled(number(a))); }},
    {0x04030000, true, &setDimLevel},
    {0x04040000, true,
     [](std::u16string const& a) {
       // rt_wcsicmp gives 0 on a match, hence the negation: the kOff word sets a scale of 1.0, and
       // other text is read as a number.
       qvDim_setActiveAnnotationScale(!rt_wcsicmp(a.c_str(), draftText::kOff) ? 1.0 : number(a), true);
     }},
    {0x04050100, true, [](std::u16string const& a) { qvDim_setActiveExtColour(colourOf(a), true); }},
    {0x04050200, true, [](std::u16string const& a) { qvDim_setActiveExtWeight(weightOf(a), true); }},
    {0x04050300, true, [](std::u16string const& a) { qvDim_setActiveExtStyle(styleOf(a), true); }},
    {0x04050400, true, [](std::u16string const& a) { qvDim_setActiveExtOffset(number(a)); }},
    {0x04050500, true, [](std::u16string const& a) { qvDim_setActiveExtExtent(number(a)); }},
    {0x04060100, true, [](std::u16string const& a) { qvDim_setActiveTermColour(colourOf(a), true); }},
    {0x04060200, true, [](std::u16string const& a) { qvDim_setActiveTermWeight(weightOf(a), true); }},
    {0x04060300, true, [](std::u16string const& a) { qvDim_setActiveTermStyle(styleOf(a), true); }},
    {0x04060400, true,
     [](std::u16string const& a) { qvDim_setActiveTermTerm(static_cast<DimStyleProp_FitOptions>(integer(a))); }},
    {0x04060500, true, [](std::u16string const& a) { qvDim_setActiveTermHead(integer(a)); }},
    {0x04060600, true, [](std::u16string const& a) { qvDim_setActiveTermWidth(number(a)); }},
    {0x04060700, true, [](std::u16string const& a) { qvDim_setActiveTermHeight(number(a)); }},
    {0x04060800, true, [](std::u16string const& a) { qvDim_setActiveTermMinLeader(number(a)); }},
    {0x04070100, true, [](std::u16string const& a) { qvDim_setActiveTextWidth(scaled(number(a)), true, false); }},
    {0x04070200, true, [](std::u16string const& a) { qvDim_setActiveTextHeight(scaled(number(a)), true, false); }},
    {0x04070300, true, [](std::u16string const& a) { qvDim_setActiveTextHorizontalMargin(number(a)); }},
    {0x04070400, true, [](std::u16string const& a) { qvDim_setActiveTextOrient(integer(a)); }},
    {0x04070500, true, [](std::u16string const& a) { qvDim_setActiveTextVerticalMargin(number(a)); }},
    {0x04070600, true, [](std::u16string const& a) { qvDim_setActiveTextLocation(integer(a)); }},
    {0x04070700, true, &setFont},
    {0x04070800, true,
     [](std::u16string const& a) { qvDim_setActiveTextStyle(comSymb_textStyleIsNone(a.c_str()) ? nullptr : a.c_str()); }},
    {0x04070900, true, &setJustification},
    {0x04080100, true,
     [](std::u16string const& a) { withActiveStyle([&](DimensionStyleP s) { qvDim_setNoteTextRotation(s, integer(a)); }); }},
    {0x04080200, true,
     [](std::u16string const& a) { withActiveStyle([&](DimensionStyleP s) { qvDim_setNoteTextFrame(s, integer(a)); }); }},
    // The leader type is on for 0 and off for any other number.
    {0x04080300, true,
     [](std::u16string const& a) {
       // The inner lambda may hold the argument by reference because withActiveStyle runs it at
       // once and does not store it.
       withActiveStyle([&](DimensionStyleP s) { qvDim_setNoteLeaderType(s, integer(a) == 0); });
     }},
    {0x04090100, true,
     [](std::u16string const& a) { qvDim_setActiveTerminatorSymbolUniformScale(!rt_wcsicmp(a.c_str(), draftText::kOn)); }},
    {0x39030000, true, &setJustification},
    {0x02000000, true, [](std::u16string const& a) { qvText_setActiveSlant(number(a)); }},
    {0x05020100, false, [](std::u16string const&) { flipUpright(); }},
    {0x05030100, false, [](std::u16string const&) {}},
    {0x05030200, false, [](std::u16string const&) {}},
    {0x05030300, false, [](std::u16string const&) {}},
    {0x05030400, false, [](std::u16string const&) {}},
    {0x05030500, false, [](std::u16string const&) {}},
    {0x06010000, true, &setLineStyleScale},
    {0x07010000, true, &setTextStyleColour},
    {0x07020000, false, [](std::u16string const&) { qvTextStyle_setActiveNone(); }},
    {0x0a010000, false,
     [](std::u16string const&) { mdlInput_sendSynchronizedKeyin(draftText::kDimStyleNone, 0, INPUTQ_END, nullptr); }},
    {0x0b000000, true,
     [](std::u16string const& a) { qvText_setActiveLineSpaceType(draftEngine::lineSpacingType(a)); }},
};

// Common path of the exported key-ins that the macro below defines: trim the argument, send
// terminator symbols to setTerminator, and look up the rest in kRows.
void run(uint32_t command, WCharCP unparsed) {
  rt::guarded([&] {
    const std::u16string a = argOf(unparsed);
    // The terminator symbols are decoded from the number and have no rows. 0x04090302 gives kind
    // 3, form 2: the stroke symbol from a font. 0x04090100, the uniform scale, fails the second
    // test and goes on to the table. The branch precedes the argument check because some forms
    // work without one.
    if ((command & 0xffff0000u) == 0x04090000u && (command & 0xff00u) >= 0x0200u) {
      setTerminator(static_cast<int>((command >> 8) & 0xff), static_cast<int>(command & 0xff), a);
      return;
    }
    // The first row with the number ends the search, so a second row with the same number would
    // not be reached. A number without a row does nothing.
    for (Row const& row : kRows) {
      if (row.command != command) continue;
      if (row.needsArgument && a.empty()) return;
      row.handler(a);
      return;
    }
  });
}

}  // namespace

// The handlers the command rows name (draftCommands.h).
#define QV_DRAFT_SET_ACTIVE(number) \
  extern "C" QV_EXPORT void cmd_##number(WCharCP unparsed) { run(number##u, unparsed); }

// Each line defines an exported C function whose name contains the number as written here, such as
// cmd_0x04010000, so the spelling is part of the name. A new key-in needs a line here and a row in
// kRows; a terminator symbol needs just the line.
QV_DRAFT_SET_ACTIVE(0x04010000)
QV_DRAFT_SET_ACTIVE(0x04020000)
QV_DRAFT_SET_ACTIVE(0x04030000)
QV_DRAFT_SET_ACTIVE(0x04040000)
QV_DRAFT_SET_ACTIVE(0x04050100)
QV_DRAFT_SET_ACTIVE(0x04050200)
QV_DRAFT_SET_ACTIVE(0x04050300)
QV_DRAFT_SET_ACTIVE(0x04050400)
QV_DRAFT_SET_ACTIVE(0x04050500)
QV_DRAFT_SET_ACTIVE(0x04060100)
QV_DRAFT_SET_ACTIVE(0x04060200)
QV_DRAFT_SET_ACTIVE(0x04060300)
QV_DRAFT_SET_ACTIVE(0x04060400)
QV_DRAFT_SET_ACTIVE(0x04060500)
QV_DRAFT_SET_ACTIVE(0x04060600)
QV_DRAFT_SET_ACTIVE(0x04060700)
QV_DRAFT_SET_ACTIVE(0x04060800)
QV_DRAFT_SET_ACTIVE(0x04070100)
QV_DRAFT_SET_ACTIVE(0x04070200)
QV_DRAFT_SET_ACTIVE(0x04070300)
QV_DRAFT_SET_ACTIVE(0x04070400)
QV_DRAFT_SET_ACTIVE(0x04070500)
QV_DRAFT_SET_ACTIVE(0x04070600)
QV_DRAFT_SET_ACTIVE(0x04070700)
QV_DRAFT_SET_ACTIVE(0x04070800)
QV_DRAFT_SET_ACTIVE(0x04070900)
QV_DRAFT_SET_ACTIVE(0x04080100)
QV_DRAFT_SET_ACTIVE(0x04080200)
QV_DRAFT_SET_ACTIVE(0x04080300)
QV_DRAFT_SET_ACTIVE(0x04090100)
QV_DRAFT_SET_ACTIVE(0x04090201)
QV_DRAFT_SET_ACTIVE(0x04090202)
QV_DRAFT_SET_ACTIVE(0x04090203)
QV_DRAFT_SET_ACTIVE(0x04090204)
QV_DRAFT_SET_ACTIVE(0x04090301)
QV_DRAFT_SET_ACTIVE(0x04090302)
QV_DRAFT_SET_ACTIVE(0x04090303)
QV_DRAFT_SET_ACTIVE(0x04090304)
QV_DRAFT_SET_ACTIVE(0x04090401)
QV_DRAFT_SET_ACTIVE(0x04090402)
QV_DRAFT_SET_ACTIVE(0x04090403)
QV_DRAFT_SET_ACTIVE(0x04090404)
QV_DRAFT_SET_ACTIVE(0x04090501)
QV_DRAFT_SET_ACTIVE(0x04090502)
QV_DRAFT_SET_ACTIVE(0x04090503)
QV_DRAFT_SET_ACTIVE(0x04090504)
QV_DRAFT_SET_ACTIVE(0x04090601)
QV_DRAFT_SET_ACTIVE(0x04090602)
QV_DRAFT_SET_ACTIVE(0x04090603)
QV_DRAFT_SET_ACTIVE(0x04090604)
QV_DRAFT_SET_ACTIVE(0x39030000)
QV_DRAFT_SET_ACTIVE(0x02000000)
QV_DRAFT_SET_ACTIVE(0x05020100)
QV_DRAFT_SET_ACTIVE(0x05030100)
QV_DRAFT_SET_ACTIVE(0x05030200)
QV_DRAFT_SET_ACTIVE(0x05030300)
QV_DRAFT_SET_ACTIVE(0x05030400)
QV_DRAFT_SET_ACTIVE(0x05030500)
QV_DRAFT_SET_ACTIVE(0x06010000)
QV_DRAFT_SET_ACTIVE(0x07010000)
QV_DRAFT_SET_ACTIVE(0x07020000)
QV_DRAFT_SET_ACTIVE(0x0a010000)
QV_DRAFT_SET_ACTIVE(0x0b000000)

extern "C" QV_EXPORT void cmd_0x05010000(WCharCP unparsed) {
  // Goes around run and its table and passes the raw argument, since setTextNodeNumber trims it
  // and gives the empty case its own meaning.
  rt::guarded([&] { setTextNodeNumber(unparsed); });
}
