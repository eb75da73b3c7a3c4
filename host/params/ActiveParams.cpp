// The session's active parameters (see ActiveParams.h).
#include "host/params/ActiveParams.h"

#include <map>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/events/HostEvents.h"

namespace {

// Each type has its own map, so one number can name several unrelated parameters: 1 is
// ACTIVEPARAM_COLOR among the unsigned integers and ACTIVEPARAM_LINESTYLEPARAMS among the line
// styles. A map holds only what was set; a missing number means the default.
struct Store {
  std::map<int, WString> strings;
  std::map<int, double> doubles;
  std::map<int, Int32> ints;
  std::map<int, UInt32> uints;
  std::map<int, DPoint3d> points;
  std::map<int, LineStyleParams> lineStyles;
  std::vector<ActiveParams::SetEntry> sets;  // every accepted set, in order
};

Store& store() {
  static Store s;
  return s;
}

// Defaults of the parameters that have one other than zero: level "Default", text one master
// unit of the default working units, scale 1.
double doubleDefault(int which) {
  switch (which) {
    case ACTIVEPARAM_TEXTHEIGHT:
    case ACTIVEPARAM_TEXTWIDTH: return 10000.0;
    case ACTIVEPARAM_PATTERNSCALE:
    case ACTIVEPARAM_TERMINATORSCALE: return 1.0;
    default: return 0.0;
  }
}
UInt32 uintDefault(int which) { return which == ACTIVEPARAM_LEVEL ? 64u : 0u; }
// An unset scale reads as 1 on each axis, the neutral factor; a zero would shrink whatever it
// multiplies to nothing.
DPoint3d pointDefault(int which) {
  return which == ACTIVEPARAM_SCALE ? DPoint3d{1, 1, 1} : DPoint3d{0, 0, 0};
}

// Both ends belong to the range: 0 and 1023 are accepted, -1 and 1024 are not.
bool inRange(int which) { return which >= 0 && which <= ACTIVEPARAM_MAX; }

// Looks the number up without inserting it, so reading a default does not turn it into a set
// value. On a bad number out is left as it was.
template <typename T, typename D>
int get(std::map<int, T> const& m, int which, T& out, D defaultOf) {
  if (!inRange(which)) return DGN_ERROR;
  auto it = m.find(which);
  out = it != m.end() ? it->second : defaultOf(which);
  return DGN_SUCCESS;
}

// Stores a parameter and announces it to the active-parameter functions.
template <typename T>
int set(std::map<int, T>& m, int which, T const& value, int kind) {
  // Refused before the map, the record and the event, so a bad number leaves no trace.
  if (!inRange(which)) return DGN_ERROR;
  // The value is stored before the event is raised, so a function that reads the parameter while
  // being notified gets the new one. Setting an equal value again is recorded and announced too.
  m[which] = value;
  store().sets.push_back({kind, which});
  eventsHost_raiseActiveParamChanged(kind, which);
  return DGN_SUCCESS;
}

// Puts the parameters back to their defaults as part of the session reset.
dgnSession::ResetHook resetHook(&ActiveParams::Reset);

}  // namespace

int ActiveParams::GetValue(WString& out, ActiveStringParams which) {
  return get(store().strings, which, out, [](int) { return WString(); });
}
int ActiveParams::GetValue(double& out, ActiveDoubleParams which) {
  return get(store().doubles, which, out, doubleDefault);
}
int ActiveParams::GetValue(Int32& out, ActiveInt32Params which) {
  return get(store().ints, which, out, [](int) { return Int32(0); });
}
int ActiveParams::GetValue(UInt32& out, ActiveUInt32Params which) {
  return get(store().uints, which, out, uintDefault);
}
int ActiveParams::GetValue(DPoint3d& out, ActiveDPoint3dParams which) {
  return get(store().points, which, out, pointDefault);
}
// The default is not all zeros: the three scales of a new LineStyleParams are 1.0.
int ActiveParams::GetValue(LineStyleParams& out, ActiveLineStyleParams which) {
  return get(store().lineStyles, which, out, [](int) { return LineStyleParams(); });
}

int ActiveParams::SetValue(WCharCP value, ActiveStringParams which) {
  // Null is replaced before the WString is built, so it is stored as a set, empty string.
  return set(store().strings, which, WString(value ? value : u""), ACTIVEPARAM_KIND_String);
}
// The enumeration type picks the overload and with it the map; the kind passed on tells listeners
// which type the number belongs to.
int ActiveParams::SetValue(double value, ActiveDoubleParams which) { return set(store().doubles, which, value, ACTIVEPARAM_KIND_Double); }
int ActiveParams::SetValue(Int32 value, ActiveInt32Params which) { return set(store().ints, which, value, ACTIVEPARAM_KIND_Int32); }
int ActiveParams::SetValue(UInt32 value, ActiveUInt32Params which) { return set(store().uints, which, value, ACTIVEPARAM_KIND_UInt32); }
int ActiveParams::SetValue(DPoint3d const& value, ActiveDPoint3dParams which) {
  return set(store().points, which, value, ACTIVEPARAM_KIND_Point);
}
int ActiveParams::SetValue(LineStyleParams const& value, ActiveLineStyleParams which) {
  return set(store().lineStyles, which, value, ACTIVEPARAM_KIND_LineStyle);
}

// No change event is raised here, so code that keeps copies of parameters has to read them again
// after a reset.
void ActiveParams::Reset() { store() = Store(); }

int ActiveParams::GetSetCount() { return static_cast<int>(store().sets.size()); }
// Returns false and leaves out unchanged when the index is outside the record.
bool ActiveParams::GetSet(int index, SetEntry& out) {
  if (index < 0 || static_cast<size_t>(index) >= store().sets.size()) return false;
  out = store().sets[static_cast<size_t>(index)];
  return true;
}
// Forgets only the history; the parameters keep their values.
void ActiveParams::ClearSetRecord() { store().sets.clear(); }
