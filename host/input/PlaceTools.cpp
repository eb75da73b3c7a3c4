// PlaceTools: the host's line tool and active-symbology key-ins (see PlaceTools.h).
#include "host/input/PlaceTools.h"

#include "host/cell/mdlCell.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/CommandState.h"
#include "host/input/KeyinTexts.h"
#include "host/input/Keyins.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_number.h"
#include "platform/rt_trim.h"

namespace placeTools {
namespace {

// What the line tool remembers between data points: placeLine clears it, lineDataPoint fills it
// and lineReset drops only the flag. The point in first counts only while hasFirst is true.
struct LineTool {
  DPoint3d first{};
  bool hasFirst = false;
} gLine;

std::u16string trimmed(std::u16string const& s) { return std::u16string(rt::trimmed(s)); }

// The parse must use up the whole trimmed text: "12" passes, while "12x" stops after 2 of 3
// characters and fails. out is written even on failure, so callers must test the result before
// using it.
bool number(std::u16string const& rest, int64_t& out) {
  const std::u16string t = trimmed(rest);
  size_t used = 0;
  out = rt::parseLeadingInt(t, &used);
  return !t.empty() && used == t.size();
}

void lineDataPoint(DPoint3d const* point, int) {
  if (!gLine.hasFirst) {
    gLine.first = *point;
    gLine.hasFirst = true;
    return;
  }
  const DPoint3d points[2] = {gLine.first, *point};
  MSElement el{};
  // When the element cannot be created nothing is added, yet the chain still moves on to the new
  // point below.
  if (mdlLine_create(&el, nullptr, points) == 0) {
    UInt32 level = 0, colour = 0, weight = 0;
    Int32 style = 0;
    ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL);
    ActiveParams::GetValue(colour, ACTIVEPARAM_COLOR);
    ActiveParams::GetValue(weight, ACTIVEPARAM_LINEWEIGHT);
    ActiveParams::GetValue(style, ACTIVEPARAM_LINESTYLE);
    const LevelId id = level;
    mdlElement_setProperties(&el, &id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mdlElement_setSymbology(&el, &colour, &weight, &style);
    mdlElement_add(&el);
  }
  gLine.first = *point;  // the next line starts where this one ended
}

// Breaks the chain without ending the command: the next data point overwrites first and begins a
// new line.
void lineReset() { gLine.hasFirst = false; }

// The active cell at the data point, its header on the active level.
void cellDataPoint(DPoint3d const* point, int) {
  // The name is read again at each point, so a change of the active cell applies from the next
  // point on, and it may have become empty since placeCell tested it.
  WString name;
  ActiveParams::GetValue(name, ACTIVEPARAM_CELLNAME);
  MSElementDescrP cell = nullptr;
  if (name.str().empty() || mdlCell_getElmDscr(&cell, nullptr, point, nullptr, false, nullptr, nullptr, 0, 0, false,
                                               name.c_str(), nullptr) != 0 || !cell)
    return;
  UInt32 level = 0;
  ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL);
  // With level 0 the header keeps the level it came with, whereas the line and text tools set the
  // active level whatever its value.
  if (level) {
    const LevelId id = level;
    mdlElement_setProperties(&cell->el, &id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  mdlElmdscr_add(cell);
  // The descriptor belongs to this function, so it is freed whether or not the add succeeded.
  mdlElmdscr_freeAll(&cell);
}

}  // namespace

int activeLevel(std::u16string const& rest, std::string& message) {
  std::u16string name = trimmed(rest);
  // The length test keeps a lone quote from counting as both the opening and the closing one,
  // where size() - 2 would wrap around. Blanks inside the quotes stay, since trimming came first;
  // a quoted empty name ends up empty and is refused below.
  if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') name = name.substr(1, name.size() - 2);
  LevelId id = 0;
  DgnModelRefP model = mdlModelRef_getActive();
  if (!model) {
    message = keyinText::kNoDesignFile;
    return KEYIN_Failed;
  }
  if (name.empty() || mdlLevel_getIdFromName(&id, model, name.c_str()) != 0) {
    message = keyinText::kNoLevel;
    return KEYIN_Failed;
  }
  ActiveParams::SetValue(UInt32(id), ACTIVEPARAM_LEVEL);
  return KEYIN_Done;
}

// A number setting from 0 to max.
template <class Set>
int activeNumber(std::u16string const& rest, int64_t max, std::string& message, Set set) {
  int64_t v = 0;
  // number fills v before the range is tested, and set runs only for a value within 0 to max, so
  // the callers' casts to 32 bits lose nothing. A refused value leaves the setting as it was.
  if (!number(rest, v) || v < 0 || v > max) {
    message = keyinText::kBadNumber;
    return KEYIN_Failed;
  }
  set(v);
  return KEYIN_Done;
}

// 0 and 255 are accepted; -1 and 256 fail with the bad-number message.
int activeColour(std::u16string const& rest, std::string& message) {
  return activeNumber(rest, 255, message, [](int64_t v) { ActiveParams::SetValue(UInt32(v), ACTIVEPARAM_COLOR); });
}

int activeWeight(std::u16string const& rest, std::string& message) {
  return activeNumber(rest, 31, message, [](int64_t v) { ActiveParams::SetValue(UInt32(v), ACTIVEPARAM_LINEWEIGHT); });
}

int activeStyle(std::u16string const& rest, std::string& message) {
  return activeNumber(rest, 7, message, [](int64_t v) { ActiveParams::SetValue(Int32(v), ACTIVEPARAM_LINESTYLE); });
}

int placeLine(std::string&) {
  // Starting the tool again forgets a pending first point, so a new line never continues from the
  // earlier run.
  gLine = LineTool{};
  mdlState_startPrimitive(&lineReset, nullptr, kNamePlaceLine, 0);
  mdlState_setDataPointFunction(&lineDataPoint);
  return KEYIN_Done;
}

// The text of "PLACE TEXT text" at each data point, with the active level, colour, font, size
// and justification.
std::u16string gText;

// The settings are read at each point, so a change made while the tool is active shows in the next
// text; those already placed keep theirs.
void textDataPoint(DPoint3d const* point, int) {
  double w = 0, h = 0;
  UInt32 level = 0, colour = 0, font = 0;
  Int32 just = 0;
  ActiveParams::GetValue(w, ACTIVEPARAM_TEXTWIDTH);
  ActiveParams::GetValue(h, ACTIVEPARAM_TEXTHEIGHT);
  ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL);
  ActiveParams::GetValue(colour, ACTIVEPARAM_COLOR);
  ActiveParams::GetValue(font, ACTIVEPARAM_FONT);
  ActiveParams::GetValue(just, ACTIVEPARAM_TEXTJUST);
  MSElement el{};
  if (gText.empty() || mdlText_create(&el, nullptr, gText.c_str(), point, nullptr, w, h, font, just) != 0) return;
  const LevelId id = level;
  mdlElement_setProperties(&el, &id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  mdlElement_setSymbology(&el, &colour, nullptr, nullptr);
  mdlElement_add(&el);
}

int placeText(std::u16string const& rest, std::string&) {
  gText = trimmed(rest);  // without a text the tool waits and places nothing
  mdlState_startPrimitive(nullptr, nullptr, kNamePlaceText, 0);
  mdlState_setDataPointFunction(&textDataPoint);
  return KEYIN_Done;
}

// The name is tested here only to refuse the command early; it is not stored, and cellDataPoint
// fetches it itself.
int placeCell(std::string& message) {
  WString name;
  ActiveParams::GetValue(name, ACTIVEPARAM_CELLNAME);
  if (name.str().empty()) {
    message = keyinText::kNoCellName;
    return KEYIN_Failed;
  }
  mdlState_startPrimitive(nullptr, nullptr, kNamePlaceCell, 0);
  mdlState_setDataPointFunction(&cellDataPoint);
  return KEYIN_Done;
}

int attachCellLibrary(std::u16string const& rest, std::string& message) {
  std::u16string name = trimmed(rest);
  if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') name = name.substr(1, name.size() - 2);
  // An empty name fails before any attach is tried, and both failures give the same message.
  if (name.empty() || mdlCell_attachLibrary(nullptr, name.c_str(), nullptr, 1) != 0) {
    message = keyinText::kAttachFailed;
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

// Takes "x,y" or "x,y,z" in master units and hands the active command a point in UORs. With 1000
// UORs per master unit, "102,100" becomes 102000, 100000, 0, as a missing z stays 0.
int dataPoint(std::u16string const& rest, std::string& message) {
  DgnModelRefP model = mdlModelRef_getActive();
  if (!model) {
    message = keyinText::kNoDesignFile;
    return KEYIN_Failed;
  }
  double v[3] = {0, 0, 0};
  std::u16string t = trimmed(rest);
  int count = 0;
  // at may equal the text's length, so the empty part after a trailing comma, as in "1,", is still
  // parsed rather than silently dropped.
  for (size_t at = 0; count < 3 && at <= t.size();) {
    const size_t comma = t.find(u',', at);
    const std::u16string part = trimmed(t.substr(at, comma == std::u16string::npos ? std::u16string::npos : comma - at));
    if (!rt::parseDouble(part, v[count])) {
      message = keyinText::kBadPoint;
      return KEYIN_Failed;
    }
    ++count;
    if (comma == std::u16string::npos) break;
    at = comma + 1;
  }
  // A single coordinate such as "5" parses but is no point.
  if (count < 2) {
    message = keyinText::kBadPoint;
    return KEYIN_Failed;
  }
  const double uors = mdlModelRef_getUorPerMaster(model);
  const DPoint3d point{v[0] * uors, v[1] * uors, v[2] * uors};
  if (stateHost_dataPoint(&point, 0) != 0) {
    message = keyinText::kNoCommandForPoint;
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

}  // namespace placeTools
