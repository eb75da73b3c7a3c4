// VbaProjects: loading and unloading VBA projects by name (VbaProjects.h).
//
// State: the loaded projects in loading order (name as given, the file found) and the record of
// calls. load: blank name -> NoName; loaded already -> AlreadyLoaded; no file -> NotFound; else the
// project joins the list. unload: blank name -> NoName; not in the list -> NotLoaded; else it
// leaves the list. The list is empty after dgnHost_resetSession.
#include "host/app/VbaProjects.h"

#include "host/app/AppTexts.h"

#include <string>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/file/mdlFile.h"
#include "host/input/Keyins.h"
#include "host/output/MessageCenter.h"
#include "host/system/HostTasks.h"
#include "host/text/TextFill.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"

namespace {

namespace T = appText;

// Keeps a list of the VBA projects found by name and a record with one line for each recorded load
// or unload. The key-in handlers take blanks and an outer pair of quotes off their text and then
// go through the same extern "C" calls as other code, so both routes share the checks, the
// message-centre text and the record. Names are trimmed first, looked up in the list next and
// searched for on disk last. All state sits in one static object, which the session reset
// replaces.
struct Project {
  std::u16string name, file;
};

struct State {
  std::vector<Project> loaded;
  std::vector<std::string> record;
};

// Built on first use, so it is ready whatever order the static objects of different files are set
// up in.
State& state() {
  static State s;
  return s;
}

// A null name becomes an empty one, so callers need to test only for empty.
std::u16string trimmedName(WCharCP name) { return name ? std::u16string(rt::trimmed(std::u16string(name))) : u""; }

// The iterator is good only until the list next grows or shrinks; unload erases through it at
// once.
std::vector<Project>::iterator find(std::u16string const& name) {
  auto& v = state().loaded;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (rt_wcsicmp(it->name.c_str(), name.c_str()) == 0) return it;
  return v.end();
}

// Hands the code back unchanged, so a caller records and returns in one expression: a second load
// of "kerbs" adds "load kerbs 3" and returns 3.
int note(char const* verb, std::u16string const& name, int code) {
  state().record.push_back(std::string(verb) + " " + rt::toUtf8(name) + " " + std::to_string(code));
  return code;
}

// The failure text of a key-in (the dispatcher keeps the pointer until it records it).
int keyinOutcome(int code, std::u16string const& name, CharCP* message) {
  // Static, because *message points into it after the return; the next failing key-in overwrites
  // it. Success leaves *message untouched.
  static std::string text;
  switch (code) {
    case VBA_SUCCESS: return KEYIN_Done;
    case VBA_ERROR_NoName: text = T::kVbaNoName; break;
    case VBA_ERROR_NotFound: text = hostText::fill(T::kVbaNotFound, {rt::toUtf8(name)}); break;
    case VBA_ERROR_AlreadyLoaded: text = hostText::fill(T::kVbaAlreadyLoaded, {rt::toUtf8(name)}); break;
    default: text = hostText::fill(T::kVbaNotLoaded, {rt::toUtf8(name)}); break;
  }
  *message = text.c_str();
  return KEYIN_Failed;
}

// A name in double quotes may hold blanks.
std::u16string keyinName(WCharCP unparsed) {
  std::u16string name = trimmedName(unparsed);
  // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
  // Blanks just inside the quotes survive here, but the load and unload calls trim them again.
  if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') name = name.substr(1, name.size() - 2);
  return name;
}

int loadKeyin(WCharCP unparsed, CharCP* message) {
  const std::u16string name = keyinName(unparsed);
  return keyinOutcome(mdlVBA_loadProject(name.c_str()), name, message);
}

int unloadKeyin(WCharCP unparsed, CharCP* message) {
  const std::u16string name = keyinName(unparsed);
  return keyinOutcome(mdlVBA_unloadProject(name.c_str()), name, message);
}

dgnSession::ResetHook gReset(&vbaHost_reset);

}  // namespace

extern "C" {

int mdlVBA_loadProject(WCharCP projectName) {
  return rt::guarded<int>(VBA_ERROR_NotFound, [&] {
    const std::u16string name = trimmedName(projectName);
    if (name.empty()) return note("load", name, VBA_ERROR_NoName);
    // Tested before the file search, so a loaded project gives AlreadyLoaded even when its file
    // has since gone. The match is on the name's text, not on the file found.
    if (find(name) != state().loaded.end()) return note("load", name, VBA_ERROR_AlreadyLoaded);
    WChar found[MAXFILELENGTH] = {};
    if (mdlFile_find(found, name.c_str(), T::kVbaSearchPathVar, T::kVbaExtension, 0) != 0) return note("load", name, VBA_ERROR_NotFound);
    state().loaded.push_back({name, found});
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, rt::fromUtf8(hostText::fill(T::kVbaLoaded, {rt::toUtf8(name), rt::toUtf8(found)})).c_str(), nullptr, OUTPUT_ALERT_None);
    return note("load", name, VBA_SUCCESS);
  });
}

int mdlVBA_unloadProject(WCharCP projectName) {
  return rt::guarded<int>(VBA_ERROR_NotLoaded, [&] {
    const std::u16string name = trimmedName(projectName);
    if (name.empty()) return note("unload", name, VBA_ERROR_NoName);
    auto it = find(name);
    if (it == state().loaded.end()) return note("unload", name, VBA_ERROR_NotLoaded);
    // Copied before the erase destroys the entry. The message shows the spelling used at the load,
    // the record the caller's: unloading "KERBS" tells of "Kerbs" but records "unload KERBS 0".
    const std::u16string shown = it->name;
    state().loaded.erase(it);
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, rt::fromUtf8(hostText::fill(T::kVbaUnloaded, {rt::toUtf8(shown)})).c_str(), nullptr, OUTPUT_ALERT_None);
    return note("unload", name, VBA_SUCCESS);
  });
}

BoolInt mdlVBA_isProjectLoaded(WCharCP projectName) {
  return rt::guarded<BoolInt>(false, [&] {
    const std::u16string name = trimmedName(projectName);
    return !name.empty() && find(name) != state().loaded.end();
  });
}

WCharCP vbaHost_loadedProject(int index) {
  auto const& v = state().loaded;
  return index >= 0 && size_t(index) < v.size() ? v[size_t(index)].name.c_str() : nullptr;
}

int vbaHost_recordCount(void) { return int(state().record.size()); }

CharCP vbaHost_record(int index) {
  auto const& r = state().record;
  return index >= 0 && size_t(index) < r.size() ? r[size_t(index)].c_str() : nullptr;
}

// Replaces the whole object, so a field added to State later is reset without a change here.
void vbaHost_reset(void) { state() = State{}; }

void vbaHost_installKeyins(void) {
  // Makes the host's task current while the key-ins are added, so they are the host's whichever
  // task was current before.
  hostTask::Scope scope(HOSTTASK_Host);
  keyinHost_addHostKeyin(T::kVbaLoadWords, &loadKeyin);
  keyinHost_addHostKeyin(T::kVbaUnloadWords, &unloadKeyin);
}

}  // extern "C"
